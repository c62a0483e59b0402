// Program entry. The main window grows with the application layer; until
// then this opens an empty main window so the build can be started and
// checked on the desktop.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantra3");
    QApplication::setOrganizationName("Fennimer");

    QMainWindow window;
    window.setWindowTitle("Vantra 3");
    auto* label = new QLabel(QObject::tr("Bagpipe Music and Drum Score Engraver"));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
