/*
 * Builds the General preferences page as one column: option check boxes, a form of delays, the
 * recent-tune count and the menu theme, then a colours form and the note-naming radio pair. Most
 * controls write into the shared GeneralPageValues held by reference and call SetModified
 * themselves. The check boxes and the tooltip and two-key spins are tied through the PropertyPage
 * helpers BoundCheck and BindNumber. The recent-tune count is not tied: TakeMru reads its text
 * back on a commit, on a step and again in OnApply. Each menu theme choice is also passed to the
 * callback given to the constructor.
 */
#include "prefs/GeneralPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/EditSpin.h"
#include "prefs/ColourButton.h"

namespace vantra {

GeneralPage::GeneralPage(GeneralPageValues& values, std::function<void(int)> menuStyleChosen, QWidget* parent)
    : PropertyPage(805, QStringLiteral("General"), parent),
      m_values(values),
      m_menuStyleChosen(std::move(menuStyleChosen)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading(tr("Options")));
    // One row of the options table: the check box label, a pointer to the bool member of
    // GeneralPageValues it edits, its help id, and its tip title and body.
    struct Box {
        const char* label;
        bool GeneralPageValues::*value;
        int id;
        const char* title;
        const char* body;
    };
    const Box boxes[] = {
        {" Continue playing next document", &GeneralPageValues::continuePlaying, 1543, "Continue Playing Mode",
         "The player will continue playing the next document (tune file) when it reaches the end of the current "
         "document."},
        {" Scroll screen display while playing", &GeneralPageValues::scrollWhilePlaying, 1545, "Scroll Music",
         "Scroll the music on the screen to keep the playing note in view"},
        {" Show warning for non supported ABC format", &GeneralPageValues::abcWarning, 1546, "Non Supported Format",
         "Display a warning message about the dropping of support for ABC format music files"},
        {" Auto-advance to next bar when composing", &GeneralPageValues::autoAdvance, 1547, "Auto-Advance",
         "When composing, position the cursor in the next bar when a bar \"fills up\""},
        {" Treat embellishments as a group", &GeneralPageValues::embellishmentGroup, 1548, "Group Embellishments",
         "Treat embellishments as a single entity when selecting,  deleting or moving"},
        {" Remember last note shape modifier", &GeneralPageValues::rememberShapeModifier, 1549, "Persistant Shape",
         "The last note shape modified will remain persistant if this option is set"},
        {" Load last project at startup", &GeneralPageValues::loadLastProject, 1833, "Load last project",
         "Set this option if you want the last project that was open, loaded again next time Vantra3 is started."},
    };
    // m_values.*b.value picks the row's member of this page's values object. For example, the
    // first row binds continuePlaying.
    for (const Box& b : boxes) {
        QCheckBox* box = BoundCheck(b.label, m_values.*b.value, b.id);
        Tip(box, b.id, b.title, b.body);
        layout->addWidget(box);
    }

    auto* form = new QFormLayout;
    EditSpin* tooltip = Spin(kEditDecimal, 0, 6, 0.2f);
    // This spin is tied to its seconds field by BindNumber, unlike the recent-tune spin below,
    // which TakeMru reads back.
    BindNumber(tooltip, m_values.tooltipDelaySeconds);
    Tip(tooltip, 1531, "Tooltip Delay Time", "Enter the number of seconds to elapse before the tool tip help message appears");
    form->addRow(tr(" Tooltip help delay time"), tooltip);
    EditSpin* twoKey = Spin(kEditDecimal, 0, 2, 0.1f);
    BindNumber(twoKey, m_values.secondKeyDelaySeconds);
    Tip(twoKey, 1715, "Two Key Timer",
        "Specify the time in seconds the keyboard routine waits in between key presses before deciding what could "
        "be a possible two key command is to be executed as only the single key command. Six times this value is "
        "taken as the delay between shortcut command entries.");
    form->addRow(tr(" Two key command delay time"), twoKey);
    // The count is shown once as text here, and from then on TakeMru parses it back out of the
    // spin.
    m_mru = Spin(kEditInteger, 0, 15, 1);
    m_mru->setText(QString::number(m_values.recentTunesAtStart));
    Tip(m_mru, 1544, "Load Last Tunes",
        "When Vantra3 starts, automatically load this many of the Most Recently Used tunes that were opened in the "
        "previous session");
    // Both a committed edit and a spin step go through TakeMru. TakeMru marks the page modified
    // only when the number really changed.
    connect(m_mru, &EditSuper::valueCommitted, this, &GeneralPage::TakeMru);
    connect(m_mru, &EditSpin::stepped, this, &GeneralPage::TakeMru);
    form->addRow(tr(" MRU Tunes to load at startup"), m_mru);
    auto* menu = new QComboBox(this);
    for (const char* style : kMenuStyles) menu->addItem(QString::fromUtf8(style));
    // kMenuStyles holds six entries, so a stored style outside 0..5 falls back to entry 0 rather
    // than leaving the box without a selection.
    menu->setCurrentIndex(m_values.menuStyle >= 0 && m_values.menuStyle < menu->count() ? m_values.menuStyle : 0);
    Tip(menu, 1317, "Menu Theme", "Select one of the predefined themes for Vantra3");
    // The handler is connected after the initial setCurrentIndex, so showing the stored theme
    // neither marks the page modified nor fires the preview callback.
    connect(menu, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_values.menuStyle = index;
        SetModified();
        // The callback may be empty, and then only the stored value changes.
        if (m_menuStyleChosen) m_menuStyleChosen(index);
    });
    form->addRow(tr(" Menu display format"), menu);
    layout->addLayout(form);

    layout->addWidget(Heading(tr("Colours")));
    // One colour row: the uint32 member it edits and an optional bool member for its Print box
    // (nullptr means no box). It also holds the colour given to the button as its default, plus
    // its help id and tip texts.
    struct Colour {
        const char* label;
        std::uint32_t GeneralPageValues::*value;
        bool GeneralPageValues::*print;
        std::uint32_t fallback;
        int id;
        const char* title;
        const char* body;
    };
    const Colour colours[] = {
        {" Bouncing Note", &GeneralPageValues::bouncingNote, nullptr, 0x0000FF, 1466, "Play Colour",
         "Sets the colour to display a note that is currently playing"},
        {" Highlight beat", &GeneralPageValues::highlightBeat, &GeneralPageValues::printHighlightBeat, 0xFF0000, 1468,
         "Beat Colour", "Sets the colour to be used to highlight a beat note"},
        {" Modified position", &GeneralPageValues::modifiedPosition, &GeneralPageValues::printModifiedPosition,
         0x000080, 1469, "Modified Colour", "Sets the colour that identifies a note has had its position manually modified"},
    };
    auto* colourForm = new QFormLayout;
    for (const Colour& c : colours) {
        auto* row = new QHBoxLayout;
        auto* button = new ColourButton(this);
        button->SetColour(m_values.*c.value);
        button->SetDefaultColour(c.fallback);
        Tip(button, c.id, c.title, c.body);
        // The member pointer is captured by value, because c refers to a table entry that is gone
        // once the constructor returns.
        connect(button, &ColourButton::colourChosen, this, [this, value = c.value](std::uint32_t colour) {
            m_values.*value = colour;
            SetModified();
        });
        row->addWidget(button, 1);
        // Only rows with a print member get a Print box. Its help id is chosen from the row's id:
        // the row with id 1468 gets 1559, and the other row gets 1561.
        if (c.print) row->addWidget(BoundCheck("Print", m_values.*c.print, c.id == 1468 ? 1559 : 1561));
        colourForm->addRow(QString::fromUtf8(c.label), row);
    }
    layout->addLayout(colourForm);

    QLabel* language = Heading(tr("Language"));
    Tip(language, 1718, "Default Language", "Use these fields to set the language used to describe note values.");
    layout->addWidget(language);
    auto* names = new QHBoxLayout;
    auto* english = new QRadioButton(tr("English"), this);
    auto* american = new QRadioButton(tr("American"), this);
    (m_values.americanNames ? american : english)->setChecked(true);
    Tip(english, 1470, "English Names", "Notes will be named using the English naming convention of crochets, etc");
    Tip(american, 1471, "American Names",
        "Notes will be named using the American naming convention of quarter notes, etc");
    // Only the American button is watched: the pair is exclusive, so choosing either one toggles
    // it, and americanNames follows both. It is connected after the initial check, so the start
    // state does not mark the page modified.
    connect(american, &QRadioButton::toggled, this, [this](bool on) {
        m_values.americanNames = on;
        SetModified();
    });
    names->addWidget(english);
    names->addWidget(american);
    layout->addLayout(names);
    layout->addStretch(1);
}

// The text is parsed and truncated to int, so "3" gives 3. If the count equals the stored one,
// nothing is marked modified.
void GeneralPage::TakeMru() {
    const int count = static_cast<int>(NumberOf(m_mru->text()));
    if (count == m_values.recentTunesAtStart) return;
    m_values.recentTunesAtStart = count;
    SetModified();
}

// Picks up a count that was typed but never committed before the sheet applies.
void GeneralPage::OnApply() { TakeMru(); }

}  // namespace vantra
