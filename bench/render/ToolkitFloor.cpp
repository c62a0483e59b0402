// The toolkit's floor under one tune to PDF: a program that only starts a
// GUI application without a display and measures one string in a font, as
// the page renderer must before it lays out anything. What one tune costs
// above this is the renderer's own.
#include <cstdio>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QFontMetricsF metrics(QFont(QStringLiteral("Liberation Serif"), 12));
    std::printf("%.2f\n", metrics.horizontalAdvance(QStringLiteral("The Cock o' the North")));
    return 0;
}
