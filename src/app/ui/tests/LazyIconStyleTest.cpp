/*
 * Checks that LazyIconStyle, built from the name of the style the application runs with, hands out
 * standard icons identical to those of a separately created instance of that same style. Each case
 * fixes an icon, layout direction, pixel size, mode and state, renders both icons through one
 * helper and compares the images.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>

#include "app/ui/LazyIconStyle.h"

namespace vantra {
namespace {

// Renders the icon at a square size with device pixel ratio 1, converting to ARGB32 so both sides
// of a comparison share one pixel format.
QImage Drawn(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off) {
    return icon.pixmap(QSize(side, side), 1.0, mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The program's style draws every standard icon as the style it wraps
// does, also those it reads from the toolkit's images itself (the tab close
// button in each of its states, the toolbars' overflow arrows either way
// round) and those it leaves to the wrapped style.
TEST(LazyIconStyleTest, StandardIconsLookAsTheWrappedStylesDo) {
    const QString key = QApplication::style()->name();
    // The reference style is made from the same key, so it matches what LazyIconStyle wraps; the
    // assertion stops the test if the factory knows no such name.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(key));
    ASSERT_NE(plain, nullptr);
    LazyIconStyle lazy(key);
    struct Case {
        QStyle::StandardPixmap which;
        Qt::LayoutDirection direction;
        int side;
        QIcon::Mode mode;
        QIcon::State state;
    };
    const Case cases[] = {
        {QStyle::SP_TabCloseButton, Qt::LeftToRight, 16, QIcon::Normal, QIcon::Off},
        {QStyle::SP_TabCloseButton, Qt::LeftToRight, 16, QIcon::Normal, QIcon::On},
        {QStyle::SP_TabCloseButton, Qt::LeftToRight, 16, QIcon::Active, QIcon::Off},
        {QStyle::SP_TabCloseButton, Qt::LeftToRight, 32, QIcon::Normal, QIcon::Off},
        {QStyle::SP_TabCloseButton, Qt::LeftToRight, 16, QIcon::Disabled, QIcon::Off},
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight, 16, QIcon::Normal, QIcon::Off},
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft, 16, QIcon::Normal, QIcon::Off},
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight, 8, QIcon::Normal, QIcon::Off},
        {QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight, 10, QIcon::Normal, QIcon::Off},
        {QStyle::SP_DockWidgetCloseButton, Qt::LeftToRight, 16, QIcon::Normal, QIcon::Off},
        {QStyle::SP_MessageBoxWarning, Qt::LeftToRight, 32, QIcon::Normal, QIcon::Off},
        {QStyle::SP_ArrowBack, Qt::RightToLeft, 16, QIcon::Normal, QIcon::Off},
    };
    for (const Case& c : cases) {
        // The option carries only the layout direction, so the right-to-left cases check the
        // mirrored overflow and back arrows.
        QStyleOption option;
        option.direction = c.direction;
        const QImage expected = Drawn(plain->standardIcon(c.which, &option), c.side, c.mode, c.state);
        const QIcon icon = lazy.standardIcon(c.which, &option);
        EXPECT_FALSE(icon.isNull()) << c.which;
        EXPECT_EQ(Drawn(icon, c.side, c.mode, c.state), expected)
            << "icon " << c.which << " at " << c.side << " px, mode " << c.mode << ", state " << c.state
            << (c.direction == Qt::RightToLeft ? ", right to left" : "");
    }
    // Without any option the overflow arrow must still render to a non-null image.
    EXPECT_FALSE(Drawn(lazy.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16).isNull());
}

}  // namespace
}  // namespace vantra
