#include "app/ui/MenuThemeSheet.h"

#include <QColor>
#include <QStringList>

namespace vantra {
namespace {

QString Hex(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)).name(); }

QString BarGradient(const MenuTheme& t) {
    return QString("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(Hex(t.barTop), Hex(t.barBottom));
}

// A bar on the left or right edge runs its gradient across, as its buttons stand.
QString SideBarGradient(const MenuTheme& t) {
    return QString("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)").arg(Hex(t.barTop), Hex(t.barBottom));
}

QStringList MenuBarRules(const MenuTheme& t) {
    QStringList rules;
    rules << QString("QMenuBar { background: %1; color: %2; border-bottom: 1px solid %3; }")
                 .arg(BarGradient(t), Hex(t.text), Hex(t.barLine));
    rules << QString("QMenuBar::item { background: transparent; padding: 3px 8px; border: 1px solid transparent; }");
    rules << QString("QMenuBar::item:selected, QMenuBar::item:pressed { background: %1; color: %2; border: 1px solid %3; }")
                 .arg(Hex(t.hotFill), Hex(t.hotText), Hex(t.hotLine));
    return rules;
}

QStringList MenuRules(const MenuTheme& t) {
    QStringList rules;
    rules << QString("QMenu { background: %1; color: %2; border: 1px solid %3; }")
                 .arg(Hex(t.menuBack), Hex(t.text), Hex(t.barLine));
    rules << QString("QMenu::item { padding: 3px 24px 3px 30px; border: 1px solid transparent; background: transparent; }");
    rules << QString("QMenu::item:selected { background: %1; color: %2; border: 1px solid %3; }")
                 .arg(Hex(t.hotFill), Hex(t.hotText), Hex(t.hotLine));
    rules << QString("QMenu::item:disabled { color: #8d8d8d; }");
    rules << QString("QMenu::icon { padding-left: 4px; }");
    rules << QString("QMenu::separator { height: 1px; background: %1; margin: 2px 2px 2px 30px; }").arg(Hex(t.barLine));
    return rules;
}

QStringList ToolBarRules(const MenuTheme& t) {
    QStringList rules;
    rules << QString("QToolBar { background: %1; border: none; border-bottom: 1px solid %2; spacing: 1px; padding: 1px; }")
                 .arg(BarGradient(t), Hex(t.barLine));
    rules << QString("QToolBar:left, QToolBar:right { background: %1; border-bottom: none; border-right: 1px solid %2; }")
                 .arg(SideBarGradient(t), Hex(t.barLine));
    rules << QString("QToolBar QToolButton:hover, QToolBar QToolButton:checked { background: %1; color: %2; "
                     "border: 1px solid %3; }")
                 .arg(Hex(t.hotFill), Hex(t.hotText), Hex(t.hotLine));
    return rules;
}

}  // namespace

QString MenuThemeSheet(const MenuTheme& t, ThemedPart part) {
    QStringList rules;
    switch (part) {
        case ThemedPart::MenuBar: rules = MenuBarRules(t); break;
        case ThemedPart::Menu: break;
        case ThemedPart::ToolBar: rules = ToolBarRules(t); break;
    }
    // Every part may hold menus: the menu bar's, a button's.
    rules << MenuRules(t);
    return rules.join('\n');
}

}  // namespace vantra
