#include "app/ui/QtUiServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "app/ui/MainFrame.h"
#include <QPushButton>

namespace vantra {
namespace {

QMessageBox::Icon IconOf(int type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
        case IDOK: return QMessageBox::Ok;
        case IDCANCEL: return QMessageBox::Cancel;
        case IDABORT: return QMessageBox::Abort;
        case IDRETRY: return QMessageBox::Retry;
        case IDIGNORE: return QMessageBox::Ignore;
        case IDYES: return QMessageBox::Yes;
        default: return QMessageBox::No;
    }
}

// A message box whose text can be selected and copied: an address or a path
// it gives can be taken into another program. The box sets its text's
// behaviour from the style again whenever the style changes (as it does
// when the box is polished for the screen), so it is set after that too.
class CopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    static constexpr Qt::TextInteractionFlags kFlags = Qt::TextSelectableByMouse;

protected:
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange) setTextInteractionFlags(kFlags);
    }
};

// A message as the box shows it: however long the text (a file's bytes
// quoted whole, a list of every problem found), the box fits the screen.
// A run of characters without a blank longer than a line can hold is given
// places to break (zero-width spaces); a text longer than maxLines lines
// of kLineChars characters is cut at a line's end and marked, the whole of
// it then under "Show Details...", where it scrolls.
struct FittedMessage {
    QString shown;
    QString whole;  // empty when nothing was cut
};

FittedMessage FitForScreen(const QString& text, int maxLines) {
    constexpr int kLineChars = 70;
    constexpr int kRunChars = 50;
    constexpr QChar kBreak(0x200B);
    FittedMessage fitted;
    int lines = 0;
    int run = 0;
    int lineChars = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || lineChars >= kLineChars) {
            ++lines;
            lineChars = 0;
        }
        if (lines >= maxLines) {
            fitted.shown += c == u'\n' ? QStringLiteral("\n\u2026") : QStringLiteral("\u2026");
            fitted.whole = text;
            return fitted;
        }
        if (c == u'\n') {
            run = 0;
            fitted.shown += c;
            continue;
        }
        run = c.isSpace() ? 0 : run + 1;
        if (run > kRunChars) {
            fitted.shown += kBreak;
            run = 1;
        }
        fitted.shown += c;
        ++lineChars;
    }
    return fitted;
}

}  // namespace

int QtUiServices::MessageBox(std::string_view text, int type) {
    // Over the program's window the user works in (the Samples window, a
    // sheet), which stays in front of the main window; else the main window.
    QWidget* over = QApplication::activeWindow();
    if (over == nullptr || !over->isVisible()) over = m_parent;
    const QString whole = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    CopyableMessageBox box(IconOf(type), QString::fromUtf8(MainFrame::kAppName), QString(), QMessageBox::NoButton,
                           over);
    box.setTextInteractionFlags(CopyableMessageBox::kFlags);
    const std::vector<int> answers = Buttons(type);
    for (int answer : answers) box.addButton(ButtonOf(answer));
    box.setDefaultButton(ButtonOf(DefaultAnswer(type)));
    // Twenty lines fit any screen in the usual fonts; a large font or a
    // small screen takes fewer.
    const QScreen* screen = over != nullptr ? over->screen() : QGuiApplication::primaryScreen();
    const int room = screen != nullptr ? screen->availableGeometry().height() * 9 / 10 : 600;
    for (int lines = 20;; lines /= 2) {
        const FittedMessage message = FitForScreen(whole, lines);
        box.setText(message.shown);
        box.setDetailedText(message.whole);
        if (lines <= 2 || box.sizeHint().height() <= room) break;
    }
    // A message that comes later (a helper program's answer, say) stands in
    // front of the window it belongs to and takes the keys, however long
    // ago the user last touched the program; while the user works in
    // another program the taskbar entry asks for attention instead.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.raise();
    box.activateWindow();
    if (QApplication::activeWindow() == nullptr && over != nullptr) QApplication::alert(over);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int answer : answers) {
        if (clicked && box.button(ButtonOf(answer)) == clicked) return answer;
    }
    return IsAnswerOf(type, IDCANCEL) ? IDCANCEL : DefaultAnswer(type);
}

void QtUiServices::Beep() { QApplication::beep(); }

void QtUiServices::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtUiServices::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace vantra
