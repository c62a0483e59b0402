#pragma once

#include <QProxyStyle>

namespace vantra {

// The program's style: the platform's own in every respect, except that its
// standard icons (the toolbars' overflow arrows, the menu bar's, ...) are
// read from their files only when first drawn. Reading the first icon file
// makes the toolkit load every image-format plugin; most of these icons are
// never drawn, and the first window needs none of them.
class LazyIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace vantra
