#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/CommandMap.h"

class QAction;
class QMenu;
class QWidget;

namespace vantra {

// Routes command ids to the targets that handle them and keeps one QAction
// per id, shared by the menus, the toolbars and the key bindings. A command
// goes to the first target of the chain that handles it (the active
// document window, then the main frame, then the application); a command no
// target handles is disabled. The enabled and checked states are asked for
// just before a menu opens, on a short idle timer for the toolbars, and once
// more when a command is about to run, so that a stale state never runs a
// command that is off.
class CommandRouter : public QObject {
    Q_OBJECT
public:
    using Chain = std::function<std::vector<const CommandMap*>()>;

    explicit CommandRouter(QObject* parent = nullptr);

    void SetChain(Chain chain) { m_chain = std::move(chain); }
    // What every command runs inside (one user action on the score in
    // front): it is given the command to run.
    using Around = std::function<void(const std::function<void()>& run)>;
    void SetAround(Around around) { m_around = std::move(around); }

    // The action of id, made on first use with text (menu text; a "\t"
    // followed by the key text shows the key in menus).
    QAction* Action(int id, const QString& text = QString());
    bool HasAction(int id) const { return m_actions.count(id) != 0; }
    // The base text of the action (without the state's replacement text).
    void SetBaseText(int id, const QString& text);

    CommandState Query(int id) const;
    // Whether a target of the chain as it stands now has a handler for the
    // command (enabled or not).
    bool Handles(int id) const;
    // Runs the command when it is enabled; false when it is off or unhandled.
    bool Execute(int id);
    // The same for a command a key chose (a key of the keyboard map).
    bool ExecuteByKey(int id);
    // Whether the command running now was chosen with a key (an action's
    // shortcut or a key of the keyboard map), not with the mouse: a
    // modifier that a choice with the mouse asks for means nothing then,
    // the key holds it anyway (Ctrl of Ctrl+Shift+S).
    bool ChosenByKey() const { return m_byKey; }

    // Brings the actions of a menu (and its submenus) up to date; connects
    // the menu so that it updates itself whenever it is about to show.
    void AttachMenu(QMenu* menu);
    void UpdateMenu(QMenu* menu);
    // Updates every action (the toolbars' idle update).
    void UpdateAll();
    // Why a command is off, where there is something to say (empty when
    // not): an action that is off for such a reason shows it as its status
    // line text and tooltip, so hovering its greyed menu item or button
    // tells the user, and gets its own back once it is on again.
    void SetRefusalText(std::function<std::string(int id)> refusal) { m_refusal = std::move(refusal); }

signals:
    // After any command ran.
    void CommandExecuted(int id);

protected:
    // An action's shortcut runs its command as chosen by key.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Targets = std::vector<const CommandMap*>;
    // The state of a command as the targets of the chain give it.
    static CommandState QueryIn(const Targets& targets, int id);
    void Apply(int id, QAction* action, const Targets& targets) const;
    void ShowRefusal(int id, QAction* action, const std::string& why) const;

    Chain m_chain;
    std::map<int, QAction*> m_actions;
    std::map<int, QString> m_baseTexts;
    std::function<std::string(int id)> m_refusal;
    // The status text and tooltip of the actions that show a refusal now.
    mutable std::map<int, std::pair<QString, QString>> m_ownTips;
    bool m_byKey = false;
    Around m_around;
};

}  // namespace vantra
