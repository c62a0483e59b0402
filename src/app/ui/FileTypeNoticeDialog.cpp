#include "app/ui/FileTypeNoticeDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantra {
namespace {

QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QLabel* MakeLabel(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(ToQString(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

}  // namespace

FileTypeNoticeDialog::FileTypeNoticeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQString(FileTypeNotice::kCaption));
    setModal(true);
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_doNotTell = new QCheckBox(ToQString(FileTypeNotice::kCheckBox), this);
    m_doNotTell->setChecked(false);
    m_ok = new QPushButton("OK", this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0);
    grid->addWidget(MakeTexts(), 0, 1, 1, 2);
    grid->addWidget(m_doNotTell, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_ok, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(440);
    m_ok->setFocus();
}

QWidget* FileTypeNoticeDialog::MakeTexts() {
    auto* texts = new QWidget(this);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(MakeLabel(FileTypeNotice::kMessage, texts));
    column->addWidget(MakeLabel(FileTypeNotice::kRecommendation, texts));
    column->addWidget(MakeLabel(FileTypeNotice::kReadingNote, texts));
    return texts;
}

FileTypeNoticeAnswer FileTypeNoticeDialog::Answer() const {
    return {result() == QDialog::Accepted, m_doNotTell->isChecked()};
}

FileTypeNoticeAnswer FileTypeNoticeDialog::Ask(QWidget* parent) {
    FileTypeNoticeDialog dialog(parent);
    dialog.exec();
    return dialog.Answer();
}

}  // namespace vantra
