// Program entry: the application starts, runs its event loop and shuts down.
#include <QApplication>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "app/ui/FirstPaintReport.h"
#include "app/ui/LazyIconStyle.h"
#include "app/ui/VantraApp.h"
#include "platform/AtomicFile.h"
#include "platform/qt/FontConfiguration.h"
#include "platform/qt/NumericLocale.h"

int main(int argc, char** argv) {
    // Before anything is written (the font configuration may write its cache).
    vantra::LetWritesFailPastTheSizeLimit();
    vantra::LoadFontConfiguration();
    QApplication qtApp(argc, argv);
    vantra::KeepCNumbers();
    QApplication::setApplicationName("Vantra3");
    QApplication::setOrganizationName("Fennimer");
    // The platform's style (or the one asked for), its standard icons read
    // when first drawn.
    QApplication::setStyle(new vantra::LazyIconStyle(QApplication::style()->name()));

    // The arguments as the system gave them (QApplication took its own out):
    // a file name is bytes and stays so, also when it is not UTF-8.
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool shiftHeld = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;

    vantra::FirstPaintReport::InstallIfAsked();
    vantra::VantraApp app({});
    if (!app.InitInstance(args, shiftHeld)) return app.ExitInstance();
    QApplication::exec();
    return app.ExitInstance();
}
