// Program entry: the application starts, runs its event loop and shuts down.
#include <QApplication>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "app/ui/FirstPaintReport.h"
#include "app/ui/VantraApp.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("Vantra3");
    QApplication::setOrganizationName("Fennimer");

    std::vector<std::string> args;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
    const bool shiftHeld = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;

    vantra::FirstPaintReport::InstallIfAsked();
    vantra::VantraApp app({});
    if (!app.InitInstance(args, shiftHeld)) return app.ExitInstance();
    QApplication::exec();
    return app.ExitInstance();
}
