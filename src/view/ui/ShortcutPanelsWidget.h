#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "view/ShortcutPanels.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace vantra {

class ComboBoxSuper;
class CVantraView;
class EditSpin;
class NoteShapeCombo;
class SuperTooltip;

// The shortcut pane's content: the staff, bar and note panels in three
// collapsible groups. They show the current staff, bar and note of the
// active score view and change them with one click; every change goes to
// the view as one undo step, so Undo takes it back.
class ShortcutPanelsWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStaffGroup = 0x1;
    static constexpr int kBarGroup = 0x2;
    static constexpr int kNoteGroup = 0x4;

    explicit ShortcutPanelsWidget(QWidget* parent = nullptr);

    // The list of time signatures the combos offer (the user's setting); a
    // fill may add the current value to it.
    void SetTimeSignatureList(std::string* list) { m_timeSignatures = list; }
    // The sample library's descriptions for the staff panel's sample list;
    // the list is filled again when they changed.
    void SetSampleDescriptions(const std::vector<std::string>& descriptions);
    // The text a chip set from the note panel carries (the user's chip text).
    void SetUserChipText(const std::string& text) { m_userChipText = text; }
    // The active score view (null: none); the panels refill when what they
    // show may have changed.
    void SetView(CVantraView* view);
    // Refills from the view whatever it shows.
    void Refresh();

    // The user's tooltip delay (ms, 0: none) and style (0 rich, 1 plain,
    // other: none), as the property sheets take them.
    void SetupTooltips(int delayMs, int style);
    SuperTooltip* Tooltip() const { return m_tooltip; }
    SuperTooltip* PlainTooltip() const { return m_plainTooltip; }

    // The help id of the panel that holds the enabled control under the
    // mouse pointer (kNotePanelHelp, kBarPanelHelp, kStaffPanelHelp), or 0
    // when the pointer is over no such control: F1 there asks for it.
    static constexpr int kNotePanelHelp = 0x20000 + 1065;
    static constexpr int kBarPanelHelp = 0x20000 + 1066;
    static constexpr int kStaffPanelHelp = 0x20000 + 1067;
    int HelpIdUnderCursor() const;
    // The same for a control of the panels (0 for a widget of none).
    int PanelHelpIdOf(const QWidget* control) const;

    // Bit i set when group i is expanded.
    int ExpandedGroups() const;
    void SetExpandedGroups(int word);

    StaffPanel& Staff() { return m_staff; }
    BarPanel& Bar() { return m_bar; }
    NotePanel& Note() { return m_note; }

signals:
    // A panel changed the score (the view has recorded and laid it out).
    void scoreEdited();
    // An arrow moved the view's current position.
    void positionMoved();

private:
    // A control's tip: rich with a title, or plain (the arrows and the
    // group headers); kept so that a change of the settings adds it again.
    struct PanelTip {
        QPointer<QWidget> control;
        int controlId = 0;
        QString title;
        QString body;
        bool plain = false;
    };

    void TakeOverTips();
    void AddTip(const PanelTip& tip);
    void SetTip(QWidget* control, const QString& title, const QString& body);

    using ViewKey = std::tuple<CVantraView*, void*, void*, void*, int, void*, int, int, int, uint64_t>;

    QWidget* AddGroup(QVBoxLayout* layout, const QString& caption, const QString& description, QWidget* content);
    QWidget* BuildStaffPanel();
    QWidget* BuildBarPanel();
    QWidget* BuildNotePanel();
    QWidget* ArrowRow(const QString& previousTip, const QString& nextTip, int previous, int next);
    ViewKey KeyOf(CVantraView* view) const;

    void ShowStaff();
    void ShowBar();
    void ShowNote();
    void FillTimeCombo(ComboBoxSuper* combo, const std::string& entryText);
    void FillKeyCombo(QComboBox* combo, int staffKind, int index);

    bool Synced();
    void SendStaff(std::unique_ptr<CStaff> snapshot, int flags);
    void SendBar(std::unique_ptr<CBar> snapshot);
    void SendNote(std::unique_ptr<CNote> snapshot);
    QWidget* BuildMarks(QWidget* panel);
    NotePanel::Marks ShownMarks() const;
    void ShowMarks();
    void AfterEdit();
    void Move(int which);

    CVantraView* m_view = nullptr;
    SuperTooltip* m_tooltip = nullptr;
    SuperTooltip* m_plainTooltip = nullptr;
    std::vector<PanelTip> m_tips;
    ViewKey m_shown{};
    bool m_filling = false;
    std::string m_ownTimeSignatures = "C|\xC2\xB8" "C \xC2\xB8" "2/2\xC2\xB8" "2/4\xC2\xB8" "3/4\xC2\xB8" "4/4\xC2\xB8"
                                      "6/8\xC2\xB8" "9/8\xC2\xB8" "12/8\xC2\xB8" "Add new";
    std::string* m_timeSignatures = &m_ownTimeSignatures;
    std::vector<QToolButton*> m_headers;
    std::vector<QWidget*> m_bodies;

    StaffPanel m_staff;
    ComboBoxSuper* m_staffTime = nullptr;
    QComboBox* m_staffKey = nullptr;
    QCheckBox* m_staffAuto = nullptr;
    QCheckBox* m_staffAlign = nullptr;
    QCheckBox* m_staffParts = nullptr;
    QCheckBox* m_staffShowKey = nullptr;
    QCheckBox* m_staffPageBreak = nullptr;
    QCheckBox* m_staffProportional = nullptr;
    EditSpin* m_staffTempo = nullptr;
    QComboBox* m_staffSample = nullptr;
    QWidget* m_staffBody = nullptr;

    BarPanel m_bar;
    ComboBoxSuper* m_barTime = nullptr;
    QComboBox* m_barKey = nullptr;
    QCheckBox* m_barAutoSize = nullptr;
    QCheckBox* m_barClef = nullptr;
    QCheckBox* m_barShowTime = nullptr;
    QCheckBox* m_barShowKey = nullptr;
    QComboBox* m_barEnding = nullptr;
    QWidget* m_barBody = nullptr;

    NotePanel m_note;
    QComboBox* m_noteValue = nullptr;
    NoteShapeCombo* m_noteShape = nullptr;
    QCheckBox* m_noteManualDuration = nullptr;
    QCheckBox* m_noteManualBeam = nullptr;
    QCheckBox* m_noteManualHead = nullptr;
    QCheckBox* m_noteManualTail = nullptr;
    QLineEdit* m_noteBeatDuration = nullptr;
    std::string m_userChipText;
    QRadioButton* m_noteBeat[3] = {};
    QRadioButton* m_noteVariation[2] = {};
    QCheckBox* m_noteRepeat[2] = {};
    QCheckBox* m_noteParts[4] = {};
    QLabel* m_notePartsLabel = nullptr;
    QWidget* m_noteMarks = nullptr;
    QWidget* m_noteBody = nullptr;
    int m_noteValueKind = -2;
};

}  // namespace vantra
