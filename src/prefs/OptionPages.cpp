/*
 * Builds three property pages. FormatOptionsPage shows the key, sharps and flag boxes of a
 * FormatOptionsValues, with tips worded for Preferences or for a staff; given a score type it also
 * shows the Notations text and hides the application flags. SoundPage edits a SoundPageValues for
 * Preferences, a staff or a bar: handlers write the values, a guard flag keeps Refresh's own
 * updates from counting as edits, and Refresh reapplies the metronome and sample-kind rules.
 * GracenotesPage binds ten gracenote durations to number edits.
 */
#include "prefs/OptionPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QPainter>
#include <QPixmap>
#include <QApplication>
#include <QToolButton>
#include <QInputEvent>
#include <QVBoxLayout>

#include "controls/ContextIcons.h"
#include "controls/EditSpin.h"
#include "controls/SuperTooltip.h"
#include "prefs/logic/BarSheet.h"
#include "settings/SampleKind.h"

namespace vantra {

// ---------------------------------------------------------------- Format Options

namespace {

// Help ids of the two Format Options forms, passed to PropertyPage by the Preferences and the
// staff constructor respectively.
constexpr int kPreferencesTemplate = 800;
constexpr int kStaffSheetHelp = 821;

// A flag box's control id and its tips: the Preferences wording (the
// default for new staffs) and the staff sheet's (this staff).
struct FlagTip {
    // Matched against FormatOptionsValues::kFlagBoxes[i].bit by TipOf to find a box's id and
    // wording.
    std::uint32_t bit;
    int id;
    const char* title;
    const char* preferences;
    // The wording used when the page has a score type; the last three entries leave it empty.
    const char* staff;
};

// Each bit appears once, 0x1 through 0x2000, so TipOf finds at most one entry per bit.
constexpr FlagTip kFlagTips[] = {
    {0x1, 1571, "Alternate Beam Format",
     "Deprecated, use manual beam option. This option indicates that the alternate beaming format will be used where "
     "the cut note short beam will point to the dotted note and not join with the adjacent cut note",
     "Deprecated, use manual beam option. This staff will use the alternate beaming option if this parameter is set"},
    {0x2, 1576, "Alternate Accents", "This option alternative symbols used for drumming accents",
     "This allows this staff to use the alternate accents on a drum score."},
    {0x4, 1577, "Five Line Staff", "Turn this option on to use a five line staff to represent drumming scores",
     "Turn this option on to use a five line staff to represent drumming scores"},
    {0x8, 1572, "Beam Rests", "Beams rests along with other notes", "Beams rests with other notes on this staff"},
    {0x10, 1575, "Bar Numbers", "Check this option to print bar numbers on the screen.",
     "Check this option to print the bar number of the first bar on this staff line"},
    {0x20, 1574, "Proportional Spacing",
     "Space the last note in a bar proportionally based on its shape otherwise place it as close to the bar line as "
     "practical.",
     "The last notes in each bar on this staff will be spaced proportionally based on its shape otherwise place it "
     "as close to the bar line as practical"},
    {0x40, 1581, "Musical Expression", "This option causes all notes to be written on the B staff line.",
     "This option causes all notes on this line to be written on the B staff line."},
    {0x80, 1578, "Show Percussion Clef",
     "This option, when set, ensures a percussion clef symbol is drawn on the staff line of a drumming score",
     "This option, when set, ensures a percussion clef symbol is drawn at the beginning of this staff line. Drumming "
     "only"},
    {0x100, 1580, "Draw Slurs",
     "Turn this option on to draw slur lines on the staff. It only applies to \"Other\" staff types, not \"Pipe\" or "
     "\"Drum\" scores",
     "Turn this option on to draw slur lines on this staff. It only applies to \"Other\" staff types, not \"Pipe\" "
     "or \"Drum\" scores"},
    {0x200, 1579, "Disable Overflow",
     "When too many notes are entered into a bar the extra are coloured red to indicate an error. If this feature is "
     "not required, set this option on to disable the error notification",
     "When too many notes are entered into a bar on this line, the extra are coloured red to indicate an error. If "
     "this feature is not required, set this option on to disable the error notification"},
    {0x400, 1573, "Horizontal Beams",
     "Turn this option on if you want the beams in pipe scores to be all at the same horizontal level below the "
     "staff line.",
     "Turn this option on if you want the beams on this staff line to be all at the same horizontal level below the "
     "staff line"},
    {0x800, 1590, "XML imports",
     "Use the default format settings in Vantra3 when importing MusicXML documents rather than using the settings "
     "contained in the XML file.",
     ""},
    {0x1000, 1592, "Default page view",
     "Open new documents in page view. This does not apply to Vantra3 documents (.vt3 and .vtm formats) because in "
     "this case the page view setting is saved with the file.",
     ""},
    {0x2000, 1610, "Allow embedding",
     "This option allows Vantra3 documents to be inserted into applications that support container documents. "
     "Linux desktops have no such embedding, so the option is kept for the file's sake only.",
     ""},
};

// The tips of the application-wide boxes, which only Preferences shows.
struct AppTip {
    int id;
    const char* title;
    const char* body;
};

constexpr AppTip kAppTips[] = {
    {1585, "Classic Tooltip", "The tool tip help messages will be displayed in classic style"},
    {1586, "Disable hot spots",
     "Turn this option on to disable the staff and bar hot spot handles from being drawn. It has been suggested that "
     "this facility causes too much \"noise\" when editing tune documents."},
    {1587, "Alternate Selection",
     "Turn this option on to enable the alternate method of selecting objects. The alternate selection selects "
     "objects as the mouse is dragged over them rather than the \"rubber banding\" method which is the default"},
    {1588, "Shade Selection", "If this option is on the selected area is shaded with a translucent blue background"},
    {1834, "Disable Beam Hot Spots",
     "Set this option on to disable the highlighting of the note beams on the score. With the beam highlights "
     "disabled changing of the beaming manually is not possible."},
};

// Linear search by control id; an unknown id falls back to the first entry, so the caller always
// gets a tip to show.
const AppTip& AppTipOf(int id) {
    for (const AppTip& tip : kAppTips) {
        if (tip.id == id) return tip;
    }
    return kAppTips[0];
}

// Same search by bit; a bit not in kFlagBoxes' table gets the first entry's id and wording.
const FlagTip& TipOf(std::uint32_t bit) {
    for (const FlagTip& tip : kFlagTips) {
        if (tip.bit == bit) return tip;
    }
    return kFlagTips[0];
}

}  // namespace

FormatOptionsPage::FormatOptionsPage(FormatOptionsValues& values, QWidget* parent)
    : PropertyPage(kPreferencesTemplate, QStringLiteral("Format::Options"), parent), m_values(values) {
    Build();
}

FormatOptionsPage::FormatOptionsPage(FormatOptionsValues& values, const int* scoreType, QWidget* parent)
    : PropertyPage(kStaffSheetHelp, QStringLiteral("Format Options"), parent), m_values(values), m_scoreType(scoreType) {
    Build();
    OnSetActive();
}

void FormatOptionsPage::Build() {
    // Only the staff constructor sets m_scoreType, so its presence is what selects the staff
    // wording and layout.
    const bool staff = m_scoreType != nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading(tr("Options")));
    auto* grid = new QGridLayout;
    int row = 0;
    // Boxes fill the grid two per row: the n-th added box goes to row n / 2, column n % 2; for
    // example n = 4 lands at row 2, column 0. Hidden boxes are never added, so they take no slot.
    auto addBox = [&](QCheckBox* box) {
        grid->addWidget(box, row / 2, row % 2);
        ++row;
    };
    m_showKey = BoundCheck(" Show key signature", m_values.showKeySignature, 1569);
    // "&&" shows a literal ampersand in the caption, since a single "&" marks a mnemonic.
    m_sharps = BoundCheck(" Show C && F sharp on pipe score", m_values.showCAndFSharp, 1570);
    Tooltip()->AddControlTooltip(
        m_showKey, 1569,
        staff ? QStringLiteral("This option turns on the key signature display. The key signature is indicated by a "
                               "number of sharp symbols at the beginning of the staff line.")
              : QStringLiteral("This default setting will be copied to the staff properties whenever a staff line "
                               "is added to a new music document"),
        staff ? QStringLiteral("Show Key Signature") : QStringLiteral("Display Key Signature"));
    Tooltip()->AddControlTooltip(
        m_sharps, 1570,
        staff ? QStringLiteral("This option enables the printing of the sharp accidental on notes C and F in a pipe "
                               "score")
              : QStringLiteral("This default option will be copied to the staff properties when a new staff is "
                               "added. It specifies that the sharp accidental will be shown for notes C and F on "
                               "pipe scores"),
        QStringLiteral("Display Accidentals"));
    // The C and F sharps are a choice only while the key signature is hidden.
    connect(m_showKey, &QCheckBox::toggled, this, [this] { UpdateControlStates(); });
    addBox(m_showKey);
    addBox(m_sharps);
    // Box i is bound to m_values.flags[i] and stored at m_flagBoxes[i], so one index ties the box,
    // its value and kFlagBoxes[i] together for ShowValues, UpdateControlStates and FlagBox.
    for (size_t i = 0; i < FormatOptionsValues::kFlagBoxes.size(); ++i) {
        const auto& flag = FormatOptionsValues::kFlagBoxes[i];
        QCheckBox* box = Check(flag.label, m_values.flags[i]);
        const FlagTip& tip = TipOf(flag.bit);
        AddControl(box, tip.id);
        Tooltip()->AddControlTooltip(box, tip.id, QString::fromUtf8(staff ? tip.staff : tip.preferences),
                                     QString::fromUtf8(tip.title));
        // The retired flag's box is unchecked and disabled before its toggled handler is
        // connected, so this does not write flags[i] or mark the page modified; on a staff sheet
        // UpdateControlStates later sets its enabled state from FlagEnabledFor like any other box.
        if (flag.bit == FormatOptionsValues::kRetiredBit) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        // Any later toggle writes the flag at the same index and marks the page modified.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            m_values.flags[i] = on;
            SetModified();
        });
        m_flagBoxes.push_back(box);
        // Application flags are still created and kept in m_flagBoxes on a staff sheet, which
        // keeps indices aligned with kFlagBoxes, but they are hidden and take no grid slot.
        if (staff && FormatOptionsValues::IsApplicationFlag(flag.bit)) {
            box->hide();
        } else {
            addBox(box);
        }
    }
    layout->addLayout(grid);
    // A staff sheet ends with the Notations section and skips the application boxes; its control
    // states are set by the OnSetActive call in the staff constructor.
    if (staff) {
        AddNotations(layout);
        return;
    }
    // Each entry binds a box to a bool member of FormatOptionsValues through a pointer to member;
    // m_values.*s.value names that member of this page's values.
    const struct {
        const char* label;
        bool FormatOptionsValues::*value;
        int id;
    } app[] = {{" Use classic tooltips", &FormatOptionsValues::classicTooltips, 1585},
               {" Use alternate selection method", &FormatOptionsValues::altSelection, 1587},
               {" Shade selection", &FormatOptionsValues::shadeSelection, 1588},
               {" Disable Staff && Bar hot spot handles", &FormatOptionsValues::noStaffBarHandles, 1586},
               {" Disable Manual Beam hot spot handles", &FormatOptionsValues::noBeamHandles, 1834}};
    for (const auto& s : app) {
        QCheckBox* box = BoundCheck(s.label, m_values.*s.value, s.id);
        const AppTip& tip = AppTipOf(s.id);
        Tip(box, s.id, tip.title, tip.body);
        addBox(box);
    }
    // Runs after every box exists, so on Preferences the sharps box starts disabled whenever the
    // key signature is shown.
    UpdateControlStates();
    layout->addStretch(1);
}

// The staff's own text over the staff: free text, the tempo and the bar
// number codes, which the buttons put in at the cursor.
namespace {

constexpr int kNotationPictureSize = 18;

// The Notations buttons' pictures, drawn in the text colour: a crotchet
// with its stem for the tempo, a bar line with a small number before it
// for the bar number.
QIcon NotationPicture(bool barNumber) {
    // An 18 x 18 transparent picture; the drawing coordinates below assume that size.
    QPixmap picture(kNotationPictureSize, kNotationPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ink is read from the application palette when the picture is made, and the icon keeps
    // that colour.
    const QColor ink = QApplication::palette().color(QPalette::ButtonText);
    painter.setPen(QPen(ink, 1.4));
    if (barNumber) {
        // The bar line runs at x = 14.5 from y = 2 to 16, and the bold "1" is centred in the
        // 13-pixel-wide strip to its left.
        painter.drawLine(QPointF(14.5, 2), QPointF(14.5, 16));
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 1, 13, 16), Qt::AlignCenter, QStringLiteral("1"));
    } else {
        painter.setBrush(ink);
        painter.save();
        // The note head is a 7.2 x 5 ellipse centred on (7, 13) and tilted by 20 degrees; save and
        // restore confine that transform, so the stem is drawn in plain picture coordinates at x =
        // 10.2 from y = 12 up to 2.
        painter.translate(7, 13);
        painter.rotate(-20);
        painter.drawEllipse(QRectF(-3.6, -2.5, 7.2, 5));
        painter.restore();
        painter.drawLine(QPointF(10.2, 12), QPointF(10.2, 2));
    }
    return QIcon(picture);
}

}  // namespace

void FormatOptionsPage::AddNotations(QVBoxLayout* layout) {
    layout->addWidget(Heading(tr("Notations")));
    auto* buttons = new QHBoxLayout;
    m_tempo = new QToolButton(this);
    m_tempo->setText(tr("&Tempo"));
    m_tempo->setObjectName(QStringLiteral("TempoButton"));
    m_barNumber = new QToolButton(this);
    m_barNumber->setText(tr("&Bar number"));
    m_barNumber->setObjectName(QStringLiteral("BarNumberButton"));
    Tip(m_tempo, 1582, "Tempo Notation",
        "Display the tempo setting notation. Hold the Alt key and click to get the formatted text string which can be "
        "manually altered.");
    Tip(m_barNumber, 1583, "Bar Numbers",
        "Use this button to specify user formatting for bar numbers. Hold the Alt key and click to get the formatted "
        "text string which can be manually altered.");
    m_tempo->setIcon(NotationPicture(false));
    m_barNumber->setIcon(NotationPicture(true));
    for (QToolButton* button : {m_tempo, m_barNumber}) {
        // Flat buttons with an 18 x 18 picture beside their words.
        button->setIconSize(QSize(kNotationPictureSize, kNotationPictureSize));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        // The page watches these buttons' events so eventFilter can record whether Alt was held.
        button->installEventFilter(this);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_notations = new QPlainTextEdit(this);
    m_notations->setObjectName(QStringLiteral("NotationsEdit"));
    m_notations->setTabChangesFocus(true);
    // The edit is filled before its textChanged handler is connected, so loading the stored
    // notations does not mark the page modified; each later change is converted back with
    // NotationsFromEdit.
    m_notations->setPlainText(QString::fromStdString(FormatOptionsValues::NotationsToEdit(m_values.notations)));
    Tip(m_notations, 1584, "Notations",
        "This field can be used to supply any text to print in the staff space. Used primarily for tempo notation on "
        "the first staff, and user formatted bar numbers.");
    layout->addWidget(m_notations, 1);
    connect(m_notations, &QPlainTextEdit::textChanged, this, [this] {
        m_values.notations = FormatOptionsValues::NotationsFromEdit(m_notations->toPlainText().toStdString());
        SetModified();
    });
    // Each lambda reads m_altClick when clicked is emitted, which follows the release that
    // eventFilter has just inspected.
    connect(m_tempo, &QToolButton::clicked, this,
            [this] { InsertCode(FormatOptionsValues::TempoCode(m_altClick)); });
    connect(m_barNumber, &QToolButton::clicked, this,
            [this] { InsertCode(FormatOptionsValues::BarNumberCode(m_altClick)); });
}

// Alt held while a button is clicked asks for the long form of its code.
bool FormatOptionsPage::eventFilter(QObject* watched, QEvent* event) {
    // Mouse press, release and key press on either button record the Alt state; those three event
    // types are all QInputEvent subclasses, which makes the cast valid.
    if ((watched == m_tempo || watched == m_barNumber) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::KeyPress)) {
        m_altClick = (static_cast<QInputEvent*>(event)->modifiers() & Qt::AltModifier) != 0;
    }
    // The event is never consumed here; it always goes on to the base filter.
    return PropertyPage::eventFilter(watched, event);
}

void FormatOptionsPage::InsertCode(const std::string& code) {
    // insertText replaces any selection; changing the document emits textChanged, which updates
    // m_values.notations and marks the page modified.
    m_notations->setFocus(Qt::OtherFocusReason);
    m_notations->textCursor().insertText(QString::fromStdString(code));
}

void FormatOptionsPage::OnSetActive() {
    // On a staff sheet *m_scoreType is read at each activation; the values follow that score type
    // and the boxes are shown again before states are updated.
    if (m_scoreType != nullptr) {
        m_values.FollowScoreType(*m_scoreType);
        ShowValues();
    }
    UpdateControlStates();
}

void FormatOptionsPage::ShowValues() {
    // The blockers stop toggled from firing while values are shown, so showing does not write back
    // or call SetModified; they release when the function returns.
    const QSignalBlocker blockKey(m_showKey);
    const QSignalBlocker blockSharps(m_sharps);
    m_showKey->setChecked(m_values.showKeySignature);
    m_sharps->setChecked(m_values.showCAndFSharp);
    for (size_t i = 0; i < m_flagBoxes.size(); ++i) {
        const QSignalBlocker block(m_flagBoxes[i]);
        m_flagBoxes[i]->setChecked(m_values.flags[i]);
    }
}

void FormatOptionsPage::UpdateControlStates() {
    // Preferences has only one rule: sharps are enabled just while the key signature is hidden. A
    // staff sheet instead asks FormatOptionsValues per score type for each box.
    if (m_scoreType == nullptr) {
        m_sharps->setEnabled(!m_showKey->isChecked());
        return;
    }
    const int type = *m_scoreType;
    m_showKey->setEnabled(FormatOptionsValues::ShowKeyEnabledFor(type));
    m_sharps->setEnabled(FormatOptionsValues::SharpsEnabledFor(type, m_showKey->isChecked()));
    for (size_t i = 0; i < m_flagBoxes.size(); ++i) {
        m_flagBoxes[i]->setEnabled(FormatOptionsValues::FlagEnabledFor(FormatOptionsValues::kFlagBoxes[i].bit, type));
    }
}

// Returns the box of a kFlagBoxes bit, including hidden application boxes, or nullptr for a bit
// with no box.
QCheckBox* FormatOptionsPage::FlagBox(std::uint32_t bit) const {
    for (size_t i = 0; i < FormatOptionsValues::kFlagBoxes.size(); ++i) {
        if (FormatOptionsValues::kFlagBoxes[i].bit == bit) return m_flagBoxes[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------- Sound

namespace {

// A description's name is the text after its first tab, or the whole text when it has no tab; for
// "A\tB" the name is "B".
QString SampleName(const std::string& description) {
    const size_t tab = description.find('\t');
    return QString::fromStdString(tab == std::string::npos ? description : description.substr(tab + 1));
}

// The chosen item of a list is drawn bold, the others plain.
void MarkChosen(QComboBox* list, int chosen) {
    for (int i = 0; i < list->count(); ++i) {
        QFont font = list->font();
        font.setBold(i == chosen);
        list->setItemData(i, font, Qt::FontRole);
    }
    list->setCurrentIndex(chosen >= 0 && chosen < list->count() ? chosen : -1);
}

}  // namespace

// Preferences uses help id 817 and the staff and bar sheets 820; the openness edit takes 0 to 40
// and the lead-in 1 to 10.
SoundPage::SoundPage(SoundPageValues& values, std::vector<std::string> samples, std::vector<std::string> devices,
                     int* scoreKind, Context context, QWidget* parent)
    : PropertyPage(context == Context::Preferences ? 817 : 820, QStringLiteral("Sound"), parent),
      m_values(values),
      m_samples(std::move(samples)),
      m_scoreKind(scoreKind),
      m_context(context),
      m_sample(new QComboBox(this)),
      m_openness(Spin(kEditInteger, 0, 40, 5)),
      m_leadIn(Spin(kEditInteger, 1, 10, 1)),
      m_strict(Check(" Maintain strict tempo between beats", values.strictTempo)),
      m_metronome(Check(" Metronome enabled", values.metronome)),
      m_metronomeSample(new QComboBox(this)) {
    // The sample lists are filled before layout and before Refresh marks the chosen items in them.
    FillSampleLists();
    const bool staff = context != Context::Preferences;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading(tr("Attributes")));
    auto* form = new QFormLayout;
    Tip(m_sample, 1789, "Sound Sample", staff ? "Specify the sound sample " : "Specify the default sound sample ");
    m_sample->setObjectName(QStringLiteral("SoundSample"));
    // activated is emitted only for a user choice, so MarkChosen's setCurrentIndex in Refresh does
    // not call SampleChosen back.
    connect(m_sample, &QComboBox::activated, this, &SoundPage::SampleChosen);
    form->addRow(staff ? tr(" Sample") : tr(" Default sample"), m_sample);
    Tip(m_openness, 1790, "Open Gracing", "Specify the openness for playing embellishments");
    form->addRow(tr(" Openness of grace notes"), m_openness);
    // Numbers of the page: each edit writes its value and shows it again after a rule changed it.
    struct Number {
        int SoundPageValues::*value;
        EditSpin* edit;
        const char* label;
    };
    EditSpin* pointing = Spin(kEditInteger, -50, 50, 5);
    Tip(pointing, 1791, "Pointing",
        "Specify by what percentage the pointing (duration of dotted and cut notes) will be mdified.  Dotted notes are "
        "increased by this amount, cut notes are decreased");
    form->addRow(tr(" Emphasize pointing by (%)"), pointing);
    layout->addLayout(form);
    layout->addWidget(Heading(tr("Emphasize beats")));
    auto* beatRow = new QHBoxLayout;
    EditSpin* beat = Spin(kEditInteger, -50, 50, 5);
    Tip(beat, 1792, "Beating", "Specify by what percentage the duration of the beat note will be increased/decreased");
    beatRow->addWidget(new QLabel(tr("by (%)"), this));
    beatRow->addWidget(beat);
    static const char* const kBeatLabels[] = {"1", "2", "3", "4"};
    static const struct {
        const char* title;
        const char* body;
    } kBeatTips[] = {
        {"Beat One", "Set this option to apply the percent beating change to the 1st, 5th, 9th, etc beat in the bar"},
        {"Beat Two", "Set this option to apply the percent beating change to the 2nd, 6th, 10th, etc beat in the bar"},
        {"Beat Three", "Set this option to apply the percent beating change to the 3rd, 7th, 11th, etc beat in the bar"},
        {"Beat Four", "Set this option to apply the percent beating change to the 4th, 8th, 12th, etc beat in the bar"}};
    for (size_t i = 0; i < 4; ++i) {
        QCheckBox* box = Check(kBeatLabels[i], m_values.beats[i]);
        Tip(box, 1793 + static_cast<int>(i), kBeatTips[i].title, kBeatTips[i].body);
        // Returns while Refresh sets the boxes, so showing a value is not taken as a change.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            if (m_refreshing) return;
            m_values.beats[i] = on;
            SoundChanged();
        });
        m_beatBoxes.push_back(box);
        beatRow->addWidget(box);
    }
    layout->addLayout(beatRow);
    layout->addWidget(Heading(tr("Tempo (Beats/Minute)")));
    auto* tempoForm = new QFormLayout;
    EditSpin* tempo = m_tempo = Spin(kEditInteger, 20, 250, 1);
    Tip(tempo, 1797, "Tempo", "Set the tempo, in beats per minute, to be used when playing the tune");
    tempo->setObjectName(QStringLiteral("SoundTempo"));
    tempoForm->addRow(staff ? tr(" Tempo") : tr(" Default Tempo"), tempo);
    EditSpin* doubling = Spin(kEditInteger, 0, 250, 1);
    Tip(doubling, 1798, "Doubling Tempo", "Set the tempo to be used for the doubling variation in piobaireachd music");
    tempoForm->addRow(tr(" Doubling Tempo"), doubling);
    layout->addLayout(tempoForm);
    // Each row pairs a SoundPageValues int member with its edit; the loop below gives each one a
    // write handler and a shower.
    const Number numbers[] = {{&SoundPageValues::openness, m_openness, ""},
                              {&SoundPageValues::pointing, pointing, ""},
                              {&SoundPageValues::beatPercent, beat, ""},
                              {&SoundPageValues::tempo, tempo, ""},
                              {&SoundPageValues::doublingTempo, doubling, ""},
                              {&SoundPageValues::leadInBeats, m_leadIn, ""}};
    for (const Number& n : numbers) {
        // textChanged is also emitted by setText, which is why the handler returns while
        // m_refreshing is set; NumberOf's result is narrowed to int. An openness edit also copies
        // the value to savedOpenness.
        connect(n.edit, &QLineEdit::textChanged, this, [this, value = n.value](const QString& t) {
            if (m_refreshing) return;
            m_values.*value = static_cast<int>(NumberOf(t));
            if (value == &SoundPageValues::openness) m_values.savedOpenness = m_values.openness;
            SoundChanged();
        });
        // One closure per number rewrites its edit from m_values; Refresh runs them all, so values
        // changed by a rule are shown again.
        m_showers.push_back([this, value = n.value, edit = n.edit] { edit->setText(QString::number(m_values.*value)); });
    }

    struct Option {
        const char* label;
        bool SoundPageValues::*value;
        int id;
        const char* title;
        const char* body;
    };
    const Option options[] = {
        {" Play sound while composing tune", &SoundPageValues::playWhileComposing, 1542, "Play Sound",
         "Play the note entered on the staff while composing a tune"},
        {" Gracenote length altered by tempo", &SoundPageValues::graceByTempo, 1799, "Gracenote Tempo",
         "Set this option to alter the tempo of gracenote playing with changes in tempo"},
        {" Play tabbed window groups as multiple parts", &SoundPageValues::groupsAsParts, 1800, "Tab Groups",
         "Check this option if you want tune files in different tab groups to play as multiple part tunes."}};
    // The application's playback options; a staff sheet does not show them.
    auto* playback = new QWidget(this);
    auto* playLayout = new QVBoxLayout(playback);
    playLayout->setContentsMargins(0, 0, 0, 0);
    for (const Option& o : options) {
        // These boxes are bound with BoundCheck rather than given an m_refreshing-guarded handler,
        // and Refresh does not reset them.
        QCheckBox* box = BoundCheck(o.label, m_values.*o.value, o.id);
        Tip(box, o.id, o.title, o.body);
        playLayout->addWidget(box);
    }
    Tip(m_strict, 1801, "Strict Tempo",
        "Set this option to force strict tempo while playing.  This makes each beat exactly the same interval of time "
        "based on the time signature and tempo.");
    Tip(m_metronome, 1803, "Metronome", "Set this option to enable a metronome sound to be played on the beat");
    Tip(m_metronomeSample, 1804, "Metronome Sample",
        "Select the sound sample from which the metronome sound will be generated");
    Tip(m_leadIn, 1805, "Lead-in Beats", "Specify the number of beats to lead in to the tune");
    playLayout->addWidget(m_strict);
    auto* device = m_device = new QComboBox(this);
    device->setObjectName(QStringLiteral("OutputDevice"));
    device->addItem(tr("Default Output Device"));
    for (const std::string& name : devices) device->addItem(QString::fromStdString(name));
    // Index 0 is the default device, so named devices start at index 1 and outputDevice is stored
    // as that list index; for example 2 picks the second named device.
    MarkChosen(device, m_values.outputDevice);
    Tip(device, 1802, "Output Device",
        "Select the output device on which to play tunes or select the Default device to let the system choose for you");
    connect(device, &QComboBox::activated, this, [this](int index) {
        m_values.outputDevice = index;
        MarkChosen(m_device, index);
        SetModified();
    });
    auto* playForm = new QFormLayout;
    playForm->addRow(tr(" Output Device"), device);
    playForm->addRow(m_metronome);
    playForm->addRow(tr(" Metronome sample"), m_metronomeSample);
    playForm->addRow(tr(" Lead-in beats"), m_leadIn);
    playLayout->addLayout(playForm);
    layout->addWidget(playback);
    // The playback controls are built in every context but shown only in Preferences, so the
    // members Refresh uses exist on staff and bar sheets too.
    playback->setVisible(!staff);
    layout->addStretch(1);
    // Only a bar sheet gets the staff button; it starts disabled until SetStaffSound or a sound
    // change enables it.
    if (context == Context::Bar) {
        m_staffButton = new QPushButton(tr("Set to Staff Sound Settings"), this);
        m_staffButton->setObjectName(QStringLiteral("StaffSoundButton"));
        AddControl(m_staffButton, 1835);
        m_staffButton->setEnabled(false);
        connect(m_staffButton, &QPushButton::clicked, this, [this] { OnSetToStaffSettings(); });
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addStretch(1);
        buttonRow->addWidget(m_staffButton);
        layout->addLayout(buttonRow);
    }

    // Strict tempo and metronome changes run Refresh, because the metronome is enabled only with
    // strict tempo, and the lead-in and metronome sample only with the metronome.
    connect(m_strict, &QCheckBox::toggled, this, [this](bool on) {
        m_values.strictTempo = on;
        SetModified();
        Refresh();
    });
    connect(m_metronome, &QCheckBox::toggled, this, [this](bool on) {
        m_values.metronome = on;
        SetModified();
        Refresh();
    });
    connect(m_metronomeSample, &QComboBox::activated, this, [this](int index) {
        m_values.metronomeSample = index;
        MarkChosen(m_metronomeSample, index);
        SetModified();
    });
    Refresh();
}

void SoundPage::SetStaffSound(const SoundPageValues& staff, bool ownSettings) {
    // Keeps a copy of the staff's sound for SameSound comparisons and for OnSetToStaffSettings to
    // restore from.
    m_staffSound = staff;
    if (m_staffButton != nullptr) m_staffButton->setEnabled(ownSettings);
}

// Any change of the bar's sound: the staff's can be put back unless the
// bar now plays as its staff does.
void SoundPage::SoundChanged() {
    SetModified();
    // After any change the button is enabled exactly when the bar's sound differs from the stored
    // staff sound.
    if (m_staffButton != nullptr) m_staffButton->setEnabled(!BarSheet::SameSound(m_values, m_staffSound));
}

// Only the sample, tempos, openness, pointing and beat settings are copied; strict tempo,
// metronome, device and playback options stay as the bar has them.
void SoundPage::OnSetToStaffSettings() {
    const SoundPageValues& s = m_staffSound;
    m_values.defaultSample = s.defaultSample;
    m_values.tempo = s.tempo;
    m_values.doublingTempo = s.doublingTempo;
    m_values.openness = s.openness;
    m_values.savedOpenness = s.openness;
    m_values.pointing = s.pointing;
    m_values.beatPercent = s.beatPercent;
    m_values.beats = s.beats;
    // The score kind follows the staff's sample only when the page tracks a kind and the sample
    // index is non-negative.
    if (m_scoreKind != nullptr && s.defaultSample >= 0) *m_scoreKind = ScoreKindOfSample(m_samples, s.defaultSample);
    m_staffButton->setEnabled(false);
    SetModified();
    Refresh();
}

void SoundPage::Refresh() {
    m_refreshing = true;
    // The metronome rules run before anything is shown, so the boxes below reflect their outcome.
    m_values.FollowMetronomeRules();
    // A staff keeps its kind until a sample of another kind is chosen: a
    // drum staff read from a file without a sample stays a drum staff.
    const int kind = m_context != Context::Preferences && m_scoreKind != nullptr
                         ? *m_scoreKind
                         : ScoreKindOfSample(m_samples, m_values.defaultSample);
    // The kind is written back for every context, so on Preferences *m_scoreKind always matches
    // the chosen sample.
    if (m_scoreKind) *m_scoreKind = kind;
    // Kind 1 gets the sample-kind rule and, below, disables the openness edit.
    m_values.FollowSampleKind(kind == 1);
    MarkChosen(m_sample, m_values.defaultSample);
    for (const auto& show : m_showers) show();
    for (size_t i = 0; i < m_beatBoxes.size(); ++i) m_beatBoxes[i]->setChecked(m_values.beats[i]);
    m_openness->setEnabled(kind != 1);
    m_metronome->setChecked(m_values.metronome);
    m_metronome->setEnabled(m_values.strictTempo);
    m_metronomeSample->setEnabled(m_values.metronome);
    MarkChosen(m_metronomeSample, m_values.metronomeSample);
    m_leadIn->setEnabled(m_values.metronome);
    // Cleared only at the end, after every shower and box has been set, so none of the guarded
    // handlers treat those updates as edits.
    m_refreshing = false;
}

// The kind follows the new sample before Refresh, which on a staff sheet keeps the stored kind;
// SoundChanged then marks the page modified and updates the staff button.
void SoundPage::SampleChosen(int index) {
    m_values.defaultSample = index;
    if (m_scoreKind != nullptr) *m_scoreKind = ScoreKindOfSample(m_samples, index);
    Refresh();
    SoundChanged();
}

// Each sample shows the picture of its kind (pipes, drums, other) before its name.
void SoundPage::FillSampleLists() {
    // The blockers keep clear and addItem from emitting index-change signals while both lists are
    // rebuilt.
    const QSignalBlocker blockSample(m_sample);
    const QSignalBlocker blockMetronome(m_metronomeSample);
    m_sample->clear();
    m_metronomeSample->clear();
    for (const std::string& d : m_samples) {
        // The kind is worked out from the full description, tab and all, while the list shows only
        // the name after the tab.
        const QIcon picture(ContextIcons::Picture(static_cast<int>(SampleKindOf(d))));
        m_sample->addItem(picture, SampleName(d));
        m_metronomeSample->addItem(picture, SampleName(d));
    }
}

void SoundPage::OnSetActive() {
    // When a sample source is set the samples are fetched again at each activation; otherwise the
    // list given to the constructor stays.
    if (m_sampleSource) {
        m_samples = m_sampleSource();
        FillSampleLists();
    }
    Refresh();
}

// ---------------------------------------------------------------- Gracenotes

GracenotesPage::GracenotesPage(GracenotePageValues& values, QWidget* parent)
    : PropertyPage(819, QStringLiteral("Gracenotes"), parent), m_values(values) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Each call makes a 1 to 2000 edit bound to durations[k], named "grace" followed by k, and
    // appends it to m_edits; calls run in order 0 to 9, so m_edits[k] is the edit for k.
    auto add = [&](int k, const QString& label) {
        EditSpin* edit = Spin(kEditInteger, 1, 2000, 5);
        BindNumber(edit, m_values.durations[static_cast<size_t>(k)]);
        edit->setObjectName(QStringLiteral("grace%1").arg(k));
        m_edits.push_back(edit);
        form->addRow(label, edit);
    };
    add(0, tr(" &Default gracenote value"));
    layout->addLayout(form);
    const struct {
        const char* heading;
        int first;
        int last;
    } groups[] = {{"1/32 Notes", 1, 3}, {"1/16 Notes", 4, 7}, {"1/8 Notes", 8, 9}};
    for (const auto& g : groups) {
        layout->addWidget(Heading(tr(g.heading)));
        form = new QFormLayout;
        // Labels read " &k", so for example " &4" makes 4 the mnemonic of that shape's edit.
        for (int k = g.first; k <= g.last; ++k) add(k, QStringLiteral(" &%1").arg(k));
        layout->addLayout(form);
    }
    for (int k = 0; k < 10; ++k) {
        const std::string body = k == 0 ? "Set the duration, in milli seconds, for the playing of gracenotes "
                                        : "Set the duration, in milli seconds, for gracenotes that have been modified "
                                          "with the note shape modifier " + std::to_string(k);
        const std::string title = k == 0 ? "Gracenote Value" : "Shape " + std::to_string(k);
        // The default gets tip id 1164 and shape k gets 1033 + k, for example 1037 for k = 4; the
        // strings live until the end of each iteration, so their c_str pointers are valid for the
        // Tip call.
        Tip(m_edits[static_cast<size_t>(k)], k == 0 ? 1164 : 1033 + k, title.c_str(), body.c_str());
    }
    layout->addStretch(1);
}

}  // namespace vantra
