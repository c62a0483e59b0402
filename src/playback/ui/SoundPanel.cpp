/*
 * Builds the sound panel window and keeps its controls in step with a SoundPanelState. Sliders and
 * beat toggles write into the state and emit valuesChanged. Refresh pushes the state back into the
 * widgets with m_refreshing set, so the valueChanged signals this causes are ignored. The play,
 * stop, loop, close and mixer buttons only forward their clicks as signals. An application-wide
 * event filter claims keypad plus and minus for the tempo while the key goes to the panel or a
 * widget inside it.
 */
#include "playback/ui/SoundPanel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "controls/PanelSkin.h"

namespace vantra {
namespace {

// Builds one of the two readouts: a centred, bold 16-point monospace label on black in the given
// colour. SetPlayState later replaces the value readout's style sheet with the same text and
// another colour, so the two strings must stay alike apart from the colour.
QLabel* MakeReadout(const QString& text, const QString& colour, const QString& tip, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(tip);
    QFont font = label->font();
    font.setFamily("monospace");
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QString("QLabel { background: black; color: %1; padding: 2px 6px; }").arg(colour));
    return label;
}

// The panel's outline: corners cut by five steps, a rim of eight pixels.
constexpr int kCut = 5;
constexpr int kRim = 8;
// Contents margin on every side, in pixels; at 14 it is wider than the 8-pixel rim, so the
// controls stay clear of it.
constexpr int kMargin = 14;

}  // namespace

SoundPanel::SoundPanel(QWidget* parent) : QWidget(parent, kWindowFlags) {
    setObjectName("SoundPanel");
    setWindowTitle("Sound Panel");
    auto* top = new QHBoxLayout;
    // Creates a button owned by the panel and appends it to the top row; the lambda holds top by
    // reference and is used only while the constructor builds the row.
    auto addButton = [&](const QString& text, const QString& tip) {
        auto* button = new QPushButton(text, this);
        button->setToolTip(tip);
        top->addWidget(button);
        return button;
    };
    QPushButton* close = addButton("Close", "Close");
    // The stretch keeps Close at the left and pushes the play buttons to the right.
    top->addStretch();
    m_stop = addButton("Stop", "Stop");
    m_loop = addButton("Loop", "Play loop");
    m_play = addButton("Play", "Play");
    QPushButton* reset = addButton("Reset", "Reset");
    m_mixer = addButton("Mixer", "Open the system sound mixer");
    connect(close, &QPushButton::clicked, this, &SoundPanel::closeRequested);
    connect(m_stop, &QPushButton::clicked, this, &SoundPanel::stopRequested);
    connect(m_loop, &QPushButton::clicked, this, &SoundPanel::loopRequested);
    connect(m_play, &QPushButton::clicked, this, &SoundPanel::playRequested);
    connect(m_mixer, &QPushButton::clicked, this, &SoundPanel::mixerRequested);
    // Reset restores the state's values, then Refresh shows them with m_refreshing set, so
    // valuesChanged is emitted once here rather than once per slider moved.
    connect(reset, &QPushButton::clicked, this, [this] {
        m_state.Reset();
        Refresh();
        emit valuesChanged();
    });

    // Left to right: four volume sliders, the clock and value readouts, the four performance
    // sliders, then the beat toggles.
    auto* sliders = new QHBoxLayout;
    sliders->addWidget(MakeSlider(SoundPanelState::kSeconds, "Seconds Volume"));
    sliders->addWidget(MakeSlider(SoundPanelState::kMelody, "Melody Volume"));
    sliders->addWidget(MakeSlider(SoundPanelState::kDrones, "Drones Volume"));
    sliders->addWidget(MakeSlider(SoundPanelState::kMaster, "Master Volume"));
    auto* readouts = new QVBoxLayout;
    m_clock = MakeReadout("00:00", "cyan", "Elapsed Time", this);
    m_value = MakeReadout("100", "#ff8000", "Slider Value", this);
    readouts->addWidget(m_clock);
    readouts->addWidget(m_value);
    readouts->addStretch();
    sliders->addLayout(readouts);
    sliders->addWidget(MakeSlider(SoundPanelState::kTempo, "Tempo"));
    sliders->addWidget(MakeSlider(SoundPanelState::kGracing, "Gracing"));
    sliders->addWidget(MakeSlider(SoundPanelState::kPointing, "Pointing"));
    sliders->addWidget(MakeSlider(SoundPanelState::kBeating, "Beating"));
    auto* beats = new QVBoxLayout;
    const char* beatNames[] = {"First Beat", "Second Beat", "Third Beat", "Fourth Beat"};
    for (int i = 0; i < 4; ++i) {
        auto* toggle = new QToolButton(this);
        toggle->setText(QString::number(i + 1));
        toggle->setToolTip(beatNames[i]);
        toggle->setCheckable(true);
        // A click flips the beat in the state rather than reading the button, and Refresh later
        // sets each button's check from BeatOn.
        connect(toggle, &QToolButton::clicked, this, [this, i] {
            m_state.ToggleBeat(i);
            emit valuesChanged();
        });
        m_beats[static_cast<std::size_t>(i)] = toggle;
        beats->addWidget(toggle);
    }
    sliders->addLayout(beats);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // The window is as large as its controls need (larger with a larger
    // font); without a frame it is not resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addLayout(sliders);
    PanelSkin::Apply(this, kCut, kRim);
    // Both calls read m_play, m_value and every entry of m_sliders, so they must follow the
    // creation of all widgets.
    SetPlayState(false, false);
    Refresh();
    // The filter sits on the application, so eventFilter also sees ShortcutOverride before any
    // shortcut can take the key.
    qApp->installEventFilter(this);
}

QWidget* SoundPanel::MakeSlider(SoundPanelState::Slider which, const QString& name) {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Vertical, box);
    const SoundPanelState::Range range = SoundPanelState::RangeOf(which);
    slider->setRange(range.minimum, range.maximum);
    // A page step and the tick marks both cover ten units of the state's range.
    slider->setPageStep(10);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setToolTip(name);
    slider->setAccessibleName(name);
    slider->setMinimumHeight(90);
    // valueChanged fires for a drag and also for Refresh's setValue; OnSliderMoved drops the
    // second kind through m_refreshing.
    connect(slider, &QSlider::valueChanged, this, [this, which](int value) { OnSliderMoved(which, value); });
    // A press without a move still marks the slider as touched, so the readout shows its value at
    // once.
    connect(slider, &QSlider::sliderPressed, this, [this, which] {
        m_state.Touch(which);
        ShowValue();
    });
    m_sliders[which] = slider;
    // The label under a slider is the first word of its name: "Seconds Volume" gives "Seconds",
    // "Tempo" stays "Tempo".
    auto* label = new QLabel(name.section(' ', 0, 0), box);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(slider, 1, Qt::AlignHCenter);
    column->addWidget(label);
    return box;
}

void SoundPanel::OnSliderMoved(SoundPanelState::Slider which, int value) {
    // Set while Refresh writes the state's own values back into the sliders.
    if (m_refreshing) return;
    m_state.SetValue(which, value);
    m_state.Touch(which);
    ShowValue();
    emit valuesChanged();
}

void SoundPanel::Refresh() {
    m_refreshing = true;
    for (int i = 0; i < SoundPanelState::kSliderCount; ++i) {
        const auto which = static_cast<SoundPanelState::Slider>(i);
        m_sliders[which]->setValue(m_state.Value(which));
    }
    for (int i = 0; i < 4; ++i) m_beats[static_cast<std::size_t>(i)]->setChecked(m_state.BeatOn(i));
    m_clock->setText(QString::fromStdString(m_state.ClockText()));
    // The flag is cleared before ShowValue, which each slider's guarded path skipped during the
    // refresh.
    m_refreshing = false;
    ShowValue();
}

void SoundPanel::ShowValue() { m_value->setText(QString::fromStdString(m_state.DisplayText())); }

void SoundPanel::SetPlayState(bool loopPossible, bool playing) {
    m_play->setEnabled(SoundPanelState::PlayEnabled(loopPossible, playing));
    m_loop->setEnabled(SoundPanelState::LoopEnabled(loopPossible, playing));
    m_stop->setEnabled(SoundPanelState::StopEnabled(loopPossible, playing));
    // The value display turns yellow while a playback runs. A style sheet
    // is parsed and the label polished each time one is set, and this runs
    // on every idle update: it is set only when the colour changes.
    const QString style =
        QString("QLabel { background: black; color: %1; padding: 2px 6px; }").arg(playing ? "yellow" : "#ff8000");
    if (m_value->styleSheet() != style) m_value->setStyleSheet(style);
    // Once playback stops, the tempo reported through ShowTempo is cleared to 0 in the state.
    if (!playing) m_state.SetPlayingTempo(0);
}

void SoundPanel::SetMixer(bool available, const QString& toolTip) {
    m_mixer->setEnabled(available);
    m_mixer->setToolTip(toolTip);
}

void SoundPanel::ShowClock(const std::string& glyphs) {
    // The glyphs are kept in the state, and the clock shows the text the state makes of them.
    m_state.SetClockGlyphs(glyphs);
    m_clock->setText(QString::fromStdString(m_state.ClockText()));
}

void SoundPanel::ShowTempo(int effectiveTempo) {
    m_state.SetPlayingTempo(effectiveTempo);
    ShowValue();
}

// Keypad + and - step the tempo; Shift, Ctrl and Alt alone do nothing;
// other keys go on to the main window's key handling. The filter sits on
// the application, so it sees the keys before the main window's bindings.
bool SoundPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses and their ShortcutOverride are examined; every other event passes on.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys aimed at widgets outside the panel are left to the rest of the program.
    if (!widget || (widget != this && !isAncestorOf(widget))) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool keypad = (key->modifiers() & Qt::KeypadModifier) != 0;
    const bool tempoKey = keypad && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus);
    // ShortcutOverride arrives before the KeyPress; accepting it keeps a menu shortcut from taking
    // the tempo key, so the KeyPress follows.
    if (event->type() == QEvent::ShortcutOverride) {
        // The key is the panel's, not a menu shortcut's.
        if (tempoKey) key->accept();
        return tempoKey;
    }
    if (tempoKey) {
        // Plus steps the tempo up by one, minus down by one; Refresh then moves the tempo slider
        // to the new value.
        m_state.StepTempo(key->key() == Qt::Key_Plus ? 1 : -1);
        Refresh();
        emit valuesChanged();
        return true;
    }
    // A lone Shift, Ctrl or Alt is swallowed; any other key returns false and goes on.
    return key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt;
}

}  // namespace vantra
