#include "app/ui/LazyIconStyle.h"

#include "controls/DeferredIconEngine.h"

#include <optional>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QStyleOption>

namespace vantra {
namespace {

// A standard icon the common style reads from the toolkit's own images,
// read here as PNG by name: an image read without its format named makes
// the toolkit load every image plugin it has to ask each whether it reads
// it, and the first window shows the tab close button and a toolbar's
// overflow arrow. Empty for other icons, or should the images not be there
// (the base style's icon serves then).
QIcon ToolkitImages(QStyle::StandardPixmap which, Qt::LayoutDirection direction) {
    struct Part {
        const char* name;
        QIcon::Mode mode;
        QIcon::State state;
    };
    std::vector<Part> parts;
    std::vector<int> sizes;
    switch (which) {
        case QStyle::SP_TabCloseButton:
            parts = {{"standardbutton-closetab", QIcon::Normal, QIcon::Off},
                     {"standardbutton-closetab-down", QIcon::Normal, QIcon::On},
                     {"standardbutton-closetab-hover", QIcon::Active, QIcon::Off}};
            sizes = {16, 32};
            break;
        case QStyle::SP_ToolBarHorizontalExtensionButton:
            parts = {{direction == Qt::RightToLeft ? "toolbar-ext-h-rtl" : "toolbar-ext-h", QIcon::Normal, QIcon::Off}};
            sizes = {8, 16, 32};
            break;
        case QStyle::SP_ToolBarVerticalExtensionButton:
            parts = {{"toolbar-ext-v", QIcon::Normal, QIcon::Off}};
            sizes = {5, 10, 20};
            break;
        default: return {};
    }
    QIcon icon;
    for (const Part& part : parts) {
        for (int size : sizes) {
            QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                    .arg(QLatin1String(part.name))
                                    .arg(size),
                                "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (image.isNull()) return {};
            icon.addPixmap(QPixmap::fromImage(image), part.mode, part.state);
        }
    }
    return icon;
}

bool AlwaysThere(QStyle::StandardPixmap which) {
    return which == QStyle::SP_ToolBarHorizontalExtensionButton || which == QStyle::SP_ToolBarVerticalExtensionButton ||
           which == QStyle::SP_TabCloseButton;
}

// The base style's icon, asked for the first time the icon is drawn or
// measured, with the option it was asked with (its direction picks the
// arrows' way) and the widget while that still lives.
class StandardIconEngine : public DeferredIconEngine {
public:
    StandardIconEngine(QStyle* base, QStyle::StandardPixmap which, const QStyleOption* option, const QWidget* widget)
        : m_base(base), m_which(which), m_widget(const_cast<QWidget*>(widget)) {
        if (option != nullptr) m_option = *option;
    }

    QIconEngine* clone() const override { return new StandardIconEngine(*this); }
    QString key() const override { return QStringLiteral("vantra-standard"); }
    // Widgets ask whether an icon is empty to lay themselves out; the
    // toolbars' overflow arrows and the tab close button are never empty
    // and say so without reading their images.
    bool isNull() override { return !AlwaysThere(m_which) && Made().isNull(); }

protected:
    QIcon Make() const override {
        QIcon own = ToolkitImages(m_which, m_option ? m_option->direction : QGuiApplication::layoutDirection());
        if (!own.isNull()) return own;
        return m_base ? m_base->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget.data()) : QIcon();
    }

private:
    QPointer<QStyle> m_base;
    QStyle::StandardPixmap m_which;
    std::optional<QStyleOption> m_option;
    QPointer<QWidget> m_widget;
};

}  // namespace

QIcon LazyIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    return QIcon(new StandardIconEngine(baseStyle(), which, option, widget));
}

}  // namespace vantra
