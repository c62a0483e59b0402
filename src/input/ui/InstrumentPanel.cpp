#include "input/ui/InstrumentPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantra {
namespace {

constexpr int kWhiteWidth = 30;
constexpr int kWhiteHeight = 110;
constexpr int kBlackWidth = 20;
constexpr int kBlackHeight = 68;

const char* const kToggleNames[] = {"Semibreve", "Minim", "Crochet", "Quaver", "Semiquaver", "Demisemiquaver",
                                    "Gracenote"};

}  // namespace

InstrumentPanel::InstrumentPanel(std::function<void(int)> commands, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_commands(std::move(commands)) {
    setObjectName("InstrumentPanel");
    setWindowTitle("Instrument panel");
    auto* layout = new QVBoxLayout(this);
    auto* piano = new QWidget(this);
    piano->setFixedSize(kWhiteWidth * InstrumentKeys::kWhiteCount, kWhiteHeight);
    AddKeys(piano);
    layout->addWidget(piano);

    auto* toggles = new QHBoxLayout;
    for (size_t i = 0; i < InstrumentKeys::kDurationToggles.size(); ++i) {
        const int id = InstrumentKeys::kDurationToggles[i];
        auto* b = new QToolButton(this);
        b->setObjectName(QString("Duration%1").arg(id));
        b->setText(kToggleNames[i]);
        b->setToolTip(QString("Enter a %1 (Ctrl: keep it for the next notes)").arg(QString(kToggleNames[i]).toLower()));
        connect(b, &QToolButton::clicked, this, [this, id] {
            const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
            m_commands(ctrl ? (id | 0x100) : id);
        });
        toggles->addWidget(b);
    }
    layout->addLayout(toggles);

    auto* bottom = new QHBoxLayout;
    m_duration = new QLabel(this);
    m_duration->setObjectName("InstrumentDuration");
    auto* rest = new QPushButton("Rest", this);
    rest->setObjectName("InstrumentRest");
    auto* undo = new QPushButton("Undo", this);
    undo->setObjectName("InstrumentUndo");
    undo->setToolTip("Undo the last change (Shift: Redo)");
    auto* exit = new QPushButton("Exit", this);
    exit->setObjectName("InstrumentExit");
    bottom->addWidget(m_duration, 1);
    bottom->addWidget(rest);
    bottom->addWidget(undo);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    connect(rest, &QPushButton::clicked, this, [this] { Click(InstrumentKeys::kRest); });
    connect(undo, &QPushButton::clicked, this, [this] {
        const bool shift = (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
        m_commands(shift ? 57644 : 57643);
    });
    connect(exit, &QPushButton::clicked, this, &InstrumentPanel::exitRequested);
    SetMode(InstrumentKeys::kPipes);
}

// White keys side by side; each black key over the gap after its white key.
void InstrumentPanel::AddKeys(QWidget* piano) {
    for (int i = 0; i < InstrumentKeys::kWhiteCount; ++i) {
        const int id = InstrumentKeys::WhiteKey(i);
        auto* key = new QToolButton(piano);
        key->setObjectName(QString("Key%1").arg(id));
        key->setGeometry(i * kWhiteWidth, 0, kWhiteWidth, kWhiteHeight);
        key->setStyleSheet("QToolButton { background: white; border: 1px solid #555; }"
                           "QToolButton:disabled { background: #ddd; }"
                           "QToolButton:pressed { background: #9cf; }");
        connect(key, &QToolButton::clicked, this, [this, id] { Click(id); });
        m_keys.push_back(key);
    }
    for (int i = 0; i < InstrumentKeys::kWhiteCount; ++i) {
        if (!InstrumentKeys::HasBlackKeyAfter(i)) continue;
        const int id = InstrumentKeys::WhiteKey(i) + InstrumentKeys::kBlackOffset;
        auto* key = new QToolButton(piano);
        key->setObjectName(QString("Key%1").arg(id));
        key->setGeometry((i + 1) * kWhiteWidth - kBlackWidth / 2, 0, kBlackWidth, kBlackHeight);
        key->setStyleSheet("QToolButton { background: #222; border: 1px solid #000; }"
                           "QToolButton:disabled { background: #888; }"
                           "QToolButton:pressed { background: #36c; }");
        key->raise();
        connect(key, &QToolButton::clicked, this, [this, id] { Click(id); });
        m_keys.push_back(key);
    }
}

QToolButton* InstrumentPanel::Key(int keyId) const { return findChild<QToolButton*>(QString("Key%1").arg(keyId)); }

void InstrumentPanel::SetMode(InstrumentKeys::Mode mode) {
    m_mode = mode;
    for (QToolButton* key : m_keys) {
        const int id = key->objectName().mid(3).toInt();
        key->setEnabled(InstrumentKeys::IsEnabled(id, mode));
    }
}

void InstrumentPanel::SetDuration(int duration, bool americanNames) {
    m_duration->setText(QString::fromStdString(InstrumentKeys::DurationName(duration, americanNames)));
}

void InstrumentPanel::Click(int keyId) {
    const Qt::KeyboardModifiers held = QApplication::keyboardModifiers();
    const int id = InstrumentKeys::Command(keyId, m_mode, held & Qt::ShiftModifier, held & Qt::ControlModifier,
                                           held & Qt::AltModifier);
    if (id != 0) m_commands(id);
}

}  // namespace vantra
