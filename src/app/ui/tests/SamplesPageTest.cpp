// The Samples page's list as the user changes it with the mouse and keys:
// rows dragged and moved with Alt and the arrows, descriptions edited in
// place with the type chosen from the list of type names, new samples
// described and then given their wave file; the library behind the page
// and the file it saves follow.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/tests/AppTestSupport.h"
#include "controls/ComboBoxSuper.h"
#include "controls/ListBoxButtonStrip.h"
#include "controls/ListBoxEx.h"
#include "platform/qt/tests/EventWaits.h"
#include "playback/SampleLibraryEdit.h"
#include "playback/WavWriter.h"
#include "playback/ui/SamplesPage.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

class SamplesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "program");
        testing::CopyAsOwnFile(fs::path(VANTRA_SOURCE_DIR) / "resources" / "Vantra3.mpl", folder / "program" / "Vantra3.mpl");
        SamplesPage::Context context;
        context.libraryPath = folder / "program" / "Vantra3.mpl";
        context.programFolder = folder / "program";
        context.userFolder = folder / "user";
        context.defaultSample = 0;
        context.chooseWave = [this]() -> std::optional<std::string> {
            ++waveAsked;
            return wave;
        };
        page = std::make_unique<SamplesPage>(context);
        QObject::connect(page.get(), &SamplesPage::edited, [this] { ++edits; });
        page->resize(480, 320);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get(), testing::kPatienceMs));
        list = page->List();
        ASSERT_EQ(list->Model().Count(), 3);
        original = Descriptions(page->Library());
    }

    static std::vector<std::string> Descriptions(const SampleLibraryEdit& library) {
        std::vector<std::string> texts;
        for (const SampleLibraryEdit::Item& item : library.Items())
            texts.push_back(item.type + '|' + item.description);
        return texts;
    }
    // The list as drawn: type and description of each row.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list->Model().Count(); ++i) {
            texts.push_back((list->GetItemText(i, 0) + '|' + list->GetItemText(i, 1)).toStdString());
        }
        return texts;
    }
    // The library file the page saved, read back.
    std::vector<std::string> Saved() const {
        SampleLibraryEdit saved(folder / "other", folder / "other");
        std::string error;
        EXPECT_TRUE(saved.Load(page->Library().Path(), &error)) << error;
        return Descriptions(saved);
    }
    void Drag(int from, QPoint to) {
        const QPoint start = list->RowRect(from).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(list->viewport(), (start + to) / 2);
        QTest::mouseMove(list->viewport(), to);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    }
    void WriteWave(const fs::path& path) {
        WavWriter writer(path, page->Library().Format());
        const std::vector<unsigned char> data(800, 9);
        writer.Write(data.data(), data.size());
        writer.Close();
    }

    testing::TestFolder folder;
    std::unique_ptr<SamplesPage> page;
    ListBoxEx* list = nullptr;
    std::vector<std::string> original;
    std::optional<std::string> wave;
    int waveAsked = 0;
    int edits = 0;
};

// The first sample dragged below the last, then moved back up one place
// with Alt+Up: the library, the default sample's bold mark and the saved
// file all take the new order.
TEST_F(SamplesPageTest, ADragAndAltUpReorderTheSamplesAndTheSavedFileFollows) {
    ASSERT_TRUE(list->Model().GetItemBold(0));
    Drag(0, QPoint(list->RowRect(2).center().x(), list->RowRect(2).bottom() - 1));
    const std::vector<std::string> dragged = {original[1], original[2], original[0]};
    EXPECT_EQ(Descriptions(page->Library()), dragged);
    EXPECT_EQ(Shown(), dragged);
    EXPECT_EQ(page->Library().DefaultSample(), 2) << "the default sample moves with its row";
    EXPECT_TRUE(list->Model().GetItemBold(2));
    EXPECT_FALSE(list->Model().GetItemBold(0));
    EXPECT_TRUE(page->StatusLine()->text().endsWith('*'));
    EXPECT_EQ(edits, 1);

    ASSERT_EQ(list->CurrentRow(), 2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    const std::vector<std::string> moved = {original[1], original[0], original[2]};
    EXPECT_EQ(Descriptions(page->Library()), moved);
    EXPECT_EQ(Shown(), moved);
    EXPECT_EQ(page->Library().DefaultSample(), 1);
    EXPECT_EQ(list->CurrentRow(), 1);

    // Alt+Up on the first row changes nothing.
    list->SetCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Descriptions(page->Library()), moved);
    EXPECT_EQ(edits, 2);

    ASSERT_TRUE(page->Save());
    EXPECT_EQ(Saved(), moved);
}

// A double click edits the description in place; the type is taken from
// the drop-down of type names over its column (with a click and with the
// keys), never typed.
TEST_F(SamplesPageTest, ADoubleClickEditsTheDescriptionAndTheTypeIsChosenFromItsList) {
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->ColumnRect(1, 1).center());
    ASSERT_TRUE(list->IsEditing());
    ASSERT_TRUE(list->Editor()->isVisible());
    EXPECT_EQ(list->Editor()->text().toStdString(), original[1].substr(original[1].find('|') + 1));
    QComboBox* types = list->EditorCombo();
    ASSERT_TRUE(types->isVisible());
    EXPECT_FALSE(types->isEditable());
    QStringList names;
    for (int i = 0; i < types->count(); ++i) names << types->itemText(i);
    EXPECT_EQ(names, (QStringList{"Pipes", "Drums", "Other"}));

    list->Editor()->selectAll();
    QTest::keyClicks(list->Editor(), "Tenor drum");
    testing::ChooseComboItem(types, 2);
    ASSERT_TRUE(list->IsEditing()) << "choosing a type keeps the edit open";
    QTest::keyClick(types, Qt::Key_Return);
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(page->Library().Items()[1].type, "Other");
    EXPECT_EQ(page->Library().Items()[1].description, "Tenor drum");
    EXPECT_EQ(list->Model().GetItemImage(1), 2) << "the row shows the picture of its new type";
    EXPECT_TRUE(page->StatusLine()->text().endsWith('*'));

    // F2 edits the same row again; Up in the list makes it Drums.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(list->IsEditing());
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Up);
    QTest::keyClick(types, Qt::Key_Return);
    EXPECT_EQ(page->Library().Items()[1].type, "Drums");
    EXPECT_EQ(page->Library().Items()[1].description, "Tenor drum");
    ASSERT_TRUE(page->Save());
    EXPECT_EQ(Saved()[1], "Drums|Tenor drum");
}

// A type word of the library's own (the metronome's) stays when only the
// description is edited, and goes when another type is chosen.
TEST_F(SamplesPageTest, EditingADescriptionKeepsATypeWordOfTheLibrarysOwn) {
    ASSERT_EQ(page->Library().Items()[2].type, "Metronome");
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->ColumnRect(2, 1).center());
    ASSERT_TRUE(list->IsEditing());
    list->Editor()->selectAll();
    QTest::keyClicks(list->Editor(), "Click track");
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(Descriptions(page->Library())[2], "Metronome|Click track");
    EXPECT_EQ(Shown()[2], "Metronome|Click track");

    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    list->EditorCombo()->setFocus();
    QTest::keyClick(list->EditorCombo(), Qt::Key_Up);  // Other to Drums
    QTest::keyClick(list->EditorCombo(), Qt::Key_Return);
    EXPECT_EQ(Descriptions(page->Library())[2], "Drums|Click track");
}

// The strip's new button starts an empty row; once it is described, the
// wave file is asked for. A wave file refused or not chosen takes the row
// away again.
TEST_F(SamplesPageTest, ANewSampleIsDescribedThenGivenItsWaveFile) {
    QToolButton* insert = page->Strip()->GetButton(kListNewRow);
    QTest::mouseClick(insert, Qt::LeftButton);
    ASSERT_TRUE(list->IsEditing());
    QTest::keyClicks(list->Editor(), "Cowbell");
    QTest::keyClick(list->Editor(), Qt::Key_Return);
    EXPECT_EQ(waveAsked, 1);
    EXPECT_EQ(list->Model().Count(), 3) << "no wave file chosen: no new row";
    EXPECT_EQ(Descriptions(page->Library()), original);

    wave = (folder / "cowbell.wav").string();
    WriteWave(*wave);
    QTest::mouseClick(insert, Qt::LeftButton);
    QTest::keyClicks(list->Editor(), "Cowbell");
    list->EditorCombo()->setFocus();
    QTest::keyClick(list->EditorCombo(), Qt::Key_Down);  // Pipes to Drums
    QTest::keyClick(list->EditorCombo(), Qt::Key_Return);
    EXPECT_EQ(waveAsked, 2);
    ASSERT_EQ(page->Library().Count(), 4);
    EXPECT_EQ(Descriptions(page->Library()).back(), "Drums|Cowbell");
    EXPECT_EQ(Shown().back(), "Drums|Cowbell");
    EXPECT_EQ(list->CurrentRow(), 3);
}

// Any library of the program's own folder, not only its default one, stays
// as shipped: the edited list is saved as the user's copy, which the page
// then works on. Before, a second library there was written over in place.
TEST_F(SamplesPageTest, AnEditedLibraryOfTheProgramsFolderIsSavedAsTheUsersCopy) {
    const fs::path shipped = folder / "program" / "Band.mpl";
    testing::CopyAsOwnFile(folder / "program" / "Vantra3.mpl", shipped);
    const std::string bytes = testing::ReadAll(shipped);
    const std::string defaultBytes = testing::ReadAll(folder / "program" / "Vantra3.mpl");
    SamplesPage::Context context;
    context.libraryPath = shipped;
    context.programFolder = folder / "program";
    context.userFolder = folder / "user";
    SamplesPage band(context);
    band.show();
    ListBoxEx* rows = band.List();
    ASSERT_EQ(rows->Model().Count(), 3);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->RowRect(0).center());
    QTest::mouseClick(band.Strip()->GetButton(kListMovedDown), Qt::LeftButton);
    const std::vector<std::string> moved = {original[1], original[0], original[2]};
    ASSERT_EQ(Descriptions(band.Library()), moved);
    ASSERT_TRUE(band.Save());
    EXPECT_EQ(testing::ReadAll(shipped), bytes) << "the program's library is untouched";
    EXPECT_EQ(testing::ReadAll(folder / "program" / "Vantra3.mpl"), defaultBytes);
    EXPECT_EQ(band.Library().Path(), folder / "user" / "Band.mpl");
    SampleLibraryEdit saved(folder / "program", folder / "user");
    ASSERT_TRUE(saved.Load(folder / "user" / "Band.mpl", nullptr));
    EXPECT_EQ(Descriptions(saved), moved);
}

}  // namespace
}  // namespace vantra
