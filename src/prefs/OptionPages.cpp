#include "prefs/OptionPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/EditSpin.h"

namespace vantra {

// ---------------------------------------------------------------- Format Options

FormatOptionsPage::FormatOptionsPage(FormatOptionsValues& values, QWidget* parent)
    : PropertyPage(800, QStringLiteral("Format::Options"), parent), m_values(values) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading(tr("Options")));
    struct Separate {
        const char* label;
        bool FormatOptionsValues::*value;
        int id;
    };
    const Separate keys[] = {{" Show key signature", &FormatOptionsValues::showKeySignature, 1569},
                             {" Show C && F sharp on pipe score", &FormatOptionsValues::showCAndFSharp, 1570}};
    auto* grid = new QGridLayout;
    int row = 0;
    auto addBox = [&](QCheckBox* box) {
        grid->addWidget(box, row / 2, row % 2);
        ++row;
    };
    QCheckBox* showKey = BoundCheck(keys[0].label, m_values.*keys[0].value, keys[0].id);
    QCheckBox* sharps = BoundCheck(keys[1].label, m_values.*keys[1].value, keys[1].id);
    // The C and F sharps are a choice only while the key signature is hidden.
    sharps->setEnabled(!showKey->isChecked());
    connect(showKey, &QCheckBox::toggled, sharps, [sharps](bool shown) { sharps->setEnabled(!shown); });
    addBox(showKey);
    addBox(sharps);
    for (size_t i = 0; i < FormatOptionsValues::kFlagBoxes.size(); ++i) {
        const auto& flag = FormatOptionsValues::kFlagBoxes[i];
        QCheckBox* box = Check(flag.label, m_values.flags[i]);
        if (flag.bit == FormatOptionsValues::kRetiredBit) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            m_values.flags[i] = on;
            SetModified();
        });
        m_flagBoxes.push_back(box);
        addBox(box);
    }
    const Separate app[] = {{" Use classic tooltips", &FormatOptionsValues::classicTooltips, 1585},
                            {" Use alternate selection method", &FormatOptionsValues::altSelection, 1587},
                            {" Shade selection", &FormatOptionsValues::shadeSelection, 1588},
                            {" Disable Staff && Bar hot spot handles", &FormatOptionsValues::noStaffBarHandles, 1586},
                            {" Disable Manual Beam hot spot handles", &FormatOptionsValues::noBeamHandles, 1834}};
    for (const Separate& s : app) addBox(BoundCheck(s.label, m_values.*s.value, s.id));
    layout->addLayout(grid);
    layout->addStretch(1);
}

QCheckBox* FormatOptionsPage::FlagBox(std::uint32_t bit) const {
    for (size_t i = 0; i < FormatOptionsValues::kFlagBoxes.size(); ++i) {
        if (FormatOptionsValues::kFlagBoxes[i].bit == bit) return m_flagBoxes[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------- Sound

namespace {

QString SampleName(const std::string& description) {
    const size_t tab = description.find('\t');
    return QString::fromStdString(tab == std::string::npos ? description : description.substr(tab + 1));
}

}  // namespace

SoundPage::SoundPage(SoundPageValues& values, std::vector<std::string> samples, std::vector<std::string> devices,
                     int* scoreKind, Context context, QWidget* parent)
    : PropertyPage(context == Context::Staff ? 820 : 817, QStringLiteral("Sound"), parent),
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
    for (const std::string& d : m_samples) {
        m_sample->addItem(SampleName(d));
        m_metronomeSample->addItem(SampleName(d));
    }
    const bool staff = context == Context::Staff;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading(tr("Attributes")));
    auto* form = new QFormLayout;
    Tip(m_sample, 1789, "Sound Sample", "Specify the default sound sample ");
    m_sample->setObjectName(QStringLiteral("SoundSample"));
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
    for (size_t i = 0; i < 4; ++i) {
        beatRow->addWidget(BoundCheck(kBeatLabels[i], m_values.beats[i], 1793 + static_cast<int>(i)));
    }
    layout->addLayout(beatRow);
    layout->addWidget(Heading(tr("Tempo (Beats/Minute)")));
    auto* tempoForm = new QFormLayout;
    EditSpin* tempo = Spin(kEditInteger, 20, 250, 1);
    Tip(tempo, 1797, "Tempo", "Set the tempo, in beats per minute, to be used when playing the tune");
    tempo->setObjectName(QStringLiteral("SoundTempo"));
    tempoForm->addRow(staff ? tr(" Tempo") : tr(" Default Tempo"), tempo);
    EditSpin* doubling = Spin(kEditInteger, 0, 250, 1);
    Tip(doubling, 1798, "Doubling Tempo", "Set the tempo to be used for the doubling variation in piobaireachd music");
    tempoForm->addRow(tr(" Doubling Tempo"), doubling);
    layout->addLayout(tempoForm);
    const Number numbers[] = {{&SoundPageValues::openness, m_openness, ""},
                              {&SoundPageValues::pointing, pointing, ""},
                              {&SoundPageValues::beatPercent, beat, ""},
                              {&SoundPageValues::tempo, tempo, ""},
                              {&SoundPageValues::doublingTempo, doubling, ""},
                              {&SoundPageValues::leadInBeats, m_leadIn, ""}};
    for (const Number& n : numbers) {
        connect(n.edit, &QLineEdit::textChanged, this, [this, value = n.value](const QString& t) {
            if (m_refreshing) return;
            m_values.*value = static_cast<int>(NumberOf(t));
            if (value == &SoundPageValues::openness) m_values.savedOpenness = m_values.openness;
            SetModified();
        });
        m_showers.push_back([this, value = n.value, edit = n.edit] { edit->setText(QString::number(m_values.*value)); });
    }

    struct Option {
        const char* label;
        bool SoundPageValues::*value;
        int id;
    };
    const Option options[] = {{" Play sound while composing tune", &SoundPageValues::playWhileComposing, 1542},
                              {" Gracenote length altered by tempo", &SoundPageValues::graceByTempo, 1799},
                              {" Play tabbed window groups as multiple parts", &SoundPageValues::groupsAsParts, 1800}};
    // The application's playback options; a staff sheet does not show them.
    auto* playback = new QWidget(this);
    auto* playLayout = new QVBoxLayout(playback);
    playLayout->setContentsMargins(0, 0, 0, 0);
    for (const Option& o : options) playLayout->addWidget(BoundCheck(o.label, m_values.*o.value, o.id));
    AddControl(m_strict, 1801);
    AddControl(m_metronome, 1803);
    playLayout->addWidget(m_strict);
    auto* device = new QComboBox(this);
    device->addItem(tr("Default Output Device"));
    for (const std::string& name : devices) device->addItem(QString::fromStdString(name));
    device->setCurrentIndex(m_values.outputDevice < device->count() ? m_values.outputDevice : -1);
    Tip(device, 1802, "Output Device",
        "Select the output device on which to play tunes or select the Default device to let the system choose for you");
    connect(device, &QComboBox::activated, this, [this](int index) {
        m_values.outputDevice = index;
        SetModified();
    });
    auto* playForm = new QFormLayout;
    playForm->addRow(tr(" Output Device"), device);
    playForm->addRow(m_metronome);
    playForm->addRow(tr(" Metronome sample"), m_metronomeSample);
    playForm->addRow(tr(" Lead-in beats"), m_leadIn);
    playLayout->addLayout(playForm);
    layout->addWidget(playback);
    playback->setVisible(!staff);
    layout->addStretch(1);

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
        SetModified();
    });
    Refresh();
}

void SoundPage::Refresh() {
    m_refreshing = true;
    m_values.FollowMetronomeRules();
    // A staff keeps its kind until a sample of another kind is chosen: a
    // drum staff read from a file without a sample stays a drum staff.
    const int kind = m_context == Context::Staff && m_scoreKind != nullptr
                         ? *m_scoreKind
                         : ScoreKindOfSample(m_samples, m_values.defaultSample);
    if (m_scoreKind) *m_scoreKind = kind;
    m_values.FollowSampleKind(kind == 1);
    m_sample->setCurrentIndex(m_values.defaultSample < m_sample->count() ? m_values.defaultSample : -1);
    for (const auto& show : m_showers) show();
    m_openness->setEnabled(kind != 1);
    m_metronome->setChecked(m_values.metronome);
    m_metronome->setEnabled(m_values.strictTempo);
    m_metronomeSample->setEnabled(m_values.metronome);
    m_metronomeSample->setCurrentIndex(m_values.metronomeSample < m_metronomeSample->count() ? m_values.metronomeSample
                                                                                             : -1);
    m_leadIn->setEnabled(m_values.metronome);
    m_refreshing = false;
}

void SoundPage::SampleChosen(int index) {
    m_values.defaultSample = index;
    if (m_scoreKind != nullptr) *m_scoreKind = ScoreKindOfSample(m_samples, index);
    SetModified();
    Refresh();
}

void SoundPage::OnSetActive() { Refresh(); }

// ---------------------------------------------------------------- Gracenotes

GracenotesPage::GracenotesPage(GracenotePageValues& values, QWidget* parent)
    : PropertyPage(819, QStringLiteral("Gracenotes"), parent), m_values(values) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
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
        for (int k = g.first; k <= g.last; ++k) add(k, QStringLiteral(" &%1").arg(k));
        layout->addLayout(form);
    }
    for (int k = 0; k < 10; ++k) {
        const std::string body = k == 0 ? "Set the duration, in milli seconds, for the playing of gracenotes "
                                        : "Set the duration, in milli seconds, for gracenotes that have been modified "
                                          "with the note shape modifier " + std::to_string(k);
        const std::string title = k == 0 ? "Gracenote Value" : "Shape " + std::to_string(k);
        Tip(m_edits[static_cast<size_t>(k)], k == 0 ? 1164 : 1033 + k, title.c_str(), body.c_str());
    }
    layout->addStretch(1);
}

}  // namespace vantra
