// The Note Properties sheet in the program: a note is clicked, the sheet
// opened with its key, one value changed on every page with real clicks
// and keys, OK; the score and the undo list show the change, and one Undo
// takes it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "controls/EditSpin.h"
#include "controls/NoteShapeCombo.h"
#include "prefs/NotePropertiesPageWidget.h"
#include "prefs/NotePropertiesSheet.h"
#include "prefs/NoteSettingsPageWidget.h"
#include "prefs/NoteSymbolsPageWidget.h"
#include "prefs/NoteTupletPageWidget.h"
#include "prefs/NoteVariationPageWidget.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/UndoActions.h"
#include "view/ui/ScoreViewWidget.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;
using testing::Key;

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, widget->height() / 2));
    Settle();
}

CNote* NoteAt(CVantraDoc& doc, int index) {
    const CBar* bar = doc.m_staffs.GetHead()->GetFirstBar();
    return bar->m_notes.GetAt(bar->m_notes.FindIndex(static_cast<size_t>(index)));
}

QPoint Centre(ScoreViewWidget& view, const CNote* note) {
    const Rect device = view.View().LogicalToDevice(note->m_rect).Normalized();
    return QPoint((device.left + device.right) / 2, (device.top + device.bottom) / 2);
}

// Clicks the tree's entry of a page.
void ShowPage(NotePropertiesSheet& sheet, const QString& caption) {
    QTreeWidget* tree = sheet.Tree();
    const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found[0]).center());
    Settle();
}

struct ScoreWindow {
    ScoreWindow() {
        started = h.Start({});
        if (!started) return;
        window = h.App().Frame();
        view = testing::NewScoreView(h);
        testing::WhenNextDialogShows();  // the new staff's Staff Properties sheet: OK
        h.App().Router().Action(appcmd::kInsertStaff)->trigger();
        Settle();
        keys = view->viewport();
        // Three quavers: D, E, F.
        Key(keys, Qt::Key_8, Qt::ControlModifier);
        for (Qt::Key key : {Qt::Key_D, Qt::Key_E, Qt::Key_F}) Key(keys, key);
        window->repaint();
        Settle();
    }
    CVantraDoc& Doc() { return view->View().GetDocument(); }
    // Runs the sheet on the note with the Properties key while work acts
    // on it; false when no sheet came up.
    bool RunSheet(const std::function<void(NotePropertiesSheet&)>& work) {
        bool shown = false;
        // The key reaches the view through the key dispatch, so the sheet
        // comes up a little later: look for it until it is there.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* sheet = qobject_cast<NotePropertiesSheet*>(QApplication::activeModalWidget());
            if (sheet == nullptr || !sheet->isVisible()) return;
            poll.stop();
            shown = true;
            work(*sheet);
        });
        poll.start();
        Key(keys, Qt::Key_Return, Qt::AltModifier);
        static_cast<void>(QTest::qWaitFor([&] { return shown; }, testing::kPatienceMs));
        poll.stop();
        return shown;
    }
    AppHarness h;
    bool started = false;
    MainFrame* window = nullptr;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
};

TEST(NotePropertiesSheetTest, AValueChangedOnEveryPageIsOneUndoStep) {
    ScoreWindow w;
    ASSERT_TRUE(w.started);
    CNote* e = NoteAt(w.Doc(), 1);
    ASSERT_EQ(e->m_duration, 8);
    QTest::mouseClick(w.keys, Qt::LeftButton, Qt::NoModifier, Centre(*w.view, e));
    Settle();
    ASSERT_EQ(w.view->View().Selection().kind, CVantraView::kKindNotes);
    const bool shown = w.RunSheet([](NotePropertiesSheet& sheet) {
        ASSERT_NE(sheet.VariationPage(), nullptr) << "a plain melody note gets the Variation page";
        const QList<QTreeWidgetItem*> fonts = sheet.Tree()->findItems("Fonts", Qt::MatchExactly);
        ASSERT_EQ(fonts.size(), 1);
        ASSERT_EQ(fonts[0]->childCount(), 2) << "the staff's annotation and chord fonts";
        EXPECT_EQ(fonts[0]->child(0)->text(0), "Annotation");
        // Properties: a quarter instead of the quaver, and tied.
        NotePropertiesPageWidget* properties = sheet.PropertiesPage();
        properties->ShapeCombo()->setFocus();
        Key(properties->ShapeCombo(), Qt::Key_Up);
        Click(properties->OptionBox(NotePropertiesPage::kTie));
        EXPECT_EQ(properties->UnitsEdit()->text(), "1000");
        // Variation: on the first repeat.
        ShowPage(sheet, "Variation");
        Click(sheet.VariationPage()->Box(NoteVariationPage::kRepeat1));
        // Settings: dotted.
        ShowPage(sheet, "Settings");
        Click(sheet.SettingsPage()->DotsRadio(1));
        // Tuplet/Dynamics: a crescendo.
        ShowPage(sheet, "Tuplet/Dynamics");
        Click(sheet.TupletPage()->KindRadio(1));
        // Symbols: the first abbreviation.
        ShowPage(sheet, "Symbols");
        ComboBoxSuper* abbreviation = sheet.SymbolsPage()->AbbreviationCombo();
        abbreviation->setFocus();
        Key(abbreviation, Qt::Key_Down);
        auto* buttons = sheet.findChild<QDialogButtonBox*>();
        Click(buttons->button(QDialogButtonBox::Ok));
    });
    ASSERT_TRUE(shown);
    Settle();
    e = NoteAt(w.Doc(), 1);
    EXPECT_EQ(e->m_duration, 24) << "a dotted quarter";
    EXPECT_TRUE(e->IsTied());
    EXPECT_EQ(e->m_markWord, 0x0801u);
    EXPECT_EQ(e->GetDynamicsKind(), 1);
    EXPECT_EQ(e->GetAbbreviation(), 1);
    EXPECT_EQ(NoteAt(w.Doc(), 0)->m_duration, 8) << "the note before is left alone";
    const std::vector<std::string> history = w.view->View().HistoryNames(CVantraView::kUndo);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), UndoActions::Name(UndoActions::kModifyNote));
    const size_t steps = history.size();
    Key(w.keys, Qt::Key_Z, Qt::ControlModifier);
    e = NoteAt(w.Doc(), 1);
    EXPECT_EQ(e->m_duration, 8);
    EXPECT_FALSE(e->IsTied());
    EXPECT_EQ(e->m_markWord, 0u);
    EXPECT_EQ(e->GetAbbreviation(), 0);
    EXPECT_EQ(w.view->View().HistoryNames(CVantraView::kUndo).size(), steps - 1);
}

// The staff remembers the side its last crescendo or diminuendo was put on
// and offers it for the next one, on another note.
TEST(NotePropertiesSheetTest, ANewHairpinGoesOnTheSideTheStaffsLastOneWasPutOn) {
    ScoreWindow w;
    ASSERT_TRUE(w.started);
    auto hairpinOn = [&](int index, bool chooseAbove, bool& offeredAbove) {
        QTest::mouseClick(w.keys, Qt::LeftButton, Qt::NoModifier, Centre(*w.view, NoteAt(w.Doc(), index)));
        Settle();
        return w.RunSheet([&](NotePropertiesSheet& sheet) {
            ShowPage(sheet, "Tuplet/Dynamics");
            Click(sheet.TupletPage()->KindRadio(2));
            offeredAbove = sheet.TupletPage()->SideRadio(1)->isChecked();
            if (chooseAbove) Click(sheet.TupletPage()->SideRadio(1));
            Click(sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        });
    };
    bool offeredAbove = true;
    ASSERT_TRUE(hairpinOn(0, true, offeredAbove));
    Settle();
    EXPECT_FALSE(offeredAbove) << "a staff starts with its hairpins below";
    EXPECT_EQ(NoteAt(w.Doc(), 0)->GetDynamicsKind(), 2);
    EXPECT_EQ(NoteAt(w.Doc(), 0)->IsDynamicsAbove(), 1);
    ASSERT_TRUE(hairpinOn(2, false, offeredAbove));
    Settle();
    EXPECT_TRUE(offeredAbove) << "the side chosen last is offered";
    EXPECT_EQ(NoteAt(w.Doc(), 2)->GetDynamicsKind(), 2);
    EXPECT_EQ(NoteAt(w.Doc(), 2)->IsDynamicsAbove(), 1);
}

// The controls of a page's group that overlap another, are squeezed below
// their own height or stick out of the group, one a line.
std::string CrowdedRows(QWidget* page, const QString& title) {
    QGroupBox* group = nullptr;
    for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
        if (box->title().trimmed() == title) group = box;
    }
    if (group == nullptr) return "no group " + title.toStdString();
    std::vector<QWidget*> controls;
    for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible()) controls.push_back(w);
    }
    std::string faults;
    const auto name = [](const QWidget* w) {
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const auto* label = qobject_cast<const QLabel*>(w);
        const QString text = button ? button->text() : label ? label->text() : QString(w->metaObject()->className());
        return text.trimmed().toStdString();
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        const QRect a = controls[i]->geometry();
        if (a.height() < controls[i]->minimumSizeHint().height()) faults += name(controls[i]) + " squeezed\n";
        if (!group->rect().contains(a)) faults += name(controls[i]) + " outside its group\n";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (a.intersects(controls[j]->geometry())) faults += name(controls[i]) + " over " + name(controls[j]) + "\n";
        }
    }
    return faults;
}

// However small the sheet is made (its size grip dragged as far as it
// goes) it draws its pages' rows whole, and it reopens at that size the
// same: on the Properties page's Note and Options groups and the Tuplet
// and Dynamics groups no control stands over another, none is squeezed
// below its height and none sticks out of its group.
TEST(NotePropertiesSheetTest, ThePagesRowsStandClearHoweverSmallTheSheetIsMade) {
    ScoreWindow w;
    ASSERT_TRUE(w.started);
    QTest::mouseClick(w.keys, Qt::LeftButton, Qt::NoModifier, Centre(*w.view, NoteAt(w.Doc(), 1)));
    Settle();
    const auto check = [](NotePropertiesSheet& sheet, const char* when) {
        SCOPED_TRACE(when);
        ShowPage(sheet, "Properties");
        EXPECT_EQ(CrowdedRows(sheet.PropertiesPage(), "Note"), "");
        EXPECT_EQ(CrowdedRows(sheet.PropertiesPage(), "Options"), "");
        ShowPage(sheet, "Tuplet/Dynamics");
        EXPECT_EQ(CrowdedRows(sheet.TupletPage(), "Tuplet"), "");
        EXPECT_EQ(CrowdedRows(sheet.TupletPage(), "Dynamics"), "");
    };
    ASSERT_TRUE(w.RunSheet([&](NotePropertiesSheet& sheet) {
        check(sheet, "as it opens");
        sheet.resize(sheet.minimumSize());
        Settle();
        check(sheet, "made as small as it goes");
        sheet.reject();
    }));
    Settle();
    ASSERT_TRUE(w.RunSheet([&](NotePropertiesSheet& sheet) {
        check(sheet, "reopened at the size it was left");
        sheet.reject();
    }));
}

TEST(NotePropertiesSheetTest, CancelKeepsTheScoreAndItsSavedStateAndTheSheetReopensWhereItWasLeft) {
    ScoreWindow w;
    ASSERT_TRUE(w.started);
    w.Doc().SetModifiedFlag(false);
    const std::string before = w.Doc().SaveNativeBytes(SaveType::Current);
    QTest::mouseClick(w.keys, Qt::LeftButton, Qt::NoModifier, Centre(*w.view, NoteAt(w.Doc(), 2)));
    Settle();
    const bool shown = w.RunSheet([](NotePropertiesSheet& sheet) {
        Click(sheet.PropertiesPage()->OptionBox(NotePropertiesPage::kFermata));
        ShowPage(sheet, "Settings");
        Click(sheet.SettingsPage()->DotsRadio(2));
        auto* buttons = sheet.findChild<QDialogButtonBox*>();
        Click(buttons->button(QDialogButtonBox::Cancel));
    });
    ASSERT_TRUE(shown);
    Settle();
    EXPECT_EQ(w.Doc().SaveNativeBytes(SaveType::Current), before);
    EXPECT_FALSE(w.Doc().IsModified());
    // The sheet comes back on the page it was closed on.
    QString reopened;
    ASSERT_TRUE(w.RunSheet([&](NotePropertiesSheet& sheet) {
        reopened = sheet.Tree()->currentItem()->text(0);
        sheet.reject();
    }));
    EXPECT_EQ(reopened, "Settings");
}

}  // namespace
}  // namespace vantra
