// vantra-controls-gallery: every dialog control in one window, to look at
// and try by hand.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <string>

#include "controls-gallery/ControlsGallery.h"
#include "platform/qt/SymbolFont.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantra3 controls");
    std::string error;
    const QString resources = QDir(QCoreApplication::applicationDirPath()).filePath("../resources");
    // Registration is tried from the build-time resource folder first, then from resources beside
    // the executable; `error` keeps the message of the last failed attempt.
    if (!vantra::RegisterSymbolFont(VANTRA_RESOURCES_DIR, &error) &&
        !vantra::RegisterSymbolFont(resources.toStdString(), &error)) {
        // A missing symbol font only warns; the gallery still opens.
        QMessageBox::warning(nullptr, "Vantra3 controls", QString::fromStdString(error));
    }
    // Built after registration, so the font is already registered when the controls are made.
    vantra::ControlsGallery gallery;
    gallery.setWindowTitle("Vantra3 controls");
    gallery.show();
    return app.exec();
}
