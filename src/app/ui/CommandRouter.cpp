#include "app/ui/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QShortcutEvent>
#include <utility>

#include "input/CommandIds.h"

namespace vantra {
namespace {

// The short form of a menu text for a toolbar button: no key text, no
// accelerator mark, no trailing dots.
QString ButtonText(const QString& menuText) {
    QString text = menuText.section('\t', 0, 0);
    text.replace("&&", "\x01").remove('&').replace("\x01", "&");
    if (text.endsWith("...")) text.chop(3);
    return text;
}

// The prompt of a command ("Create a new document\nNew") gives the status
// line text and the tooltip.
void ApplyPrompt(QAction* action, int id) {
    const CommandInfo* info = FindCommandById(static_cast<uint32_t>(id));
    if (!info) return;
    const QString prompt = QString::fromUtf8(info->text);
    const qsizetype newline = prompt.indexOf('\n');
    if (newline < 0) return;
    action->setStatusTip(prompt.left(newline));
    action->setToolTip(prompt.mid(newline + 1));
}

}  // namespace

CommandRouter::CommandRouter(QObject* parent) : QObject(parent) {}

QAction* CommandRouter::Action(int id, const QString& text) {
    auto it = m_actions.find(id);
    if (it != m_actions.end()) return it->second;
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setIconText(ButtonText(text));
    ApplyPrompt(action, id);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    action->installEventFilter(this);
    m_actions[id] = action;
    m_baseTexts[id] = text;
    return action;
}

void CommandRouter::SetBaseText(int id, const QString& text) {
    m_baseTexts[id] = text;
    if (auto it = m_actions.find(id); it != m_actions.end()) {
        it->second->setText(text);
        it->second->setIconText(ButtonText(text));
    }
}

CommandState CommandRouter::Query(int id) const { return m_chain ? QueryIn(m_chain(), id) : Enabled(false); }

CommandState CommandRouter::QueryIn(const Targets& targets, int id) {
    for (const CommandMap* map : targets) {
        if (map && map->Handles(id)) return map->Query(id);
    }
    return Enabled(false);
}

bool CommandRouter::Handles(int id) const {
    if (!m_chain) return false;
    for (const CommandMap* map : m_chain()) {
        if (map && map->Handles(id)) return true;
    }
    return false;
}

bool CommandRouter::Execute(int id) {
    if (!m_chain) return false;
    for (const CommandMap* map : m_chain()) {
        if (!map || !map->Handles(id)) continue;
        if (!map->Query(id).enabled) return false;
        if (m_around) m_around([map, id] { map->Execute(id); });
        else map->Execute(id);
        emit CommandExecuted(id);
        return true;
    }
    return false;
}

bool CommandRouter::ExecuteByKey(int id) {
    const bool before = std::exchange(m_byKey, true);
    const bool ran = Execute(id);
    m_byKey = before;
    return ran;
}

// The shortcut triggers the action as the action itself would, with the
// command marked as chosen by key; an ambiguous one is left to the action.
bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
    auto* action = qobject_cast<QAction*>(watched);
    if (action == nullptr || event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        return QObject::eventFilter(watched, event);
    }
    const bool before = std::exchange(m_byKey, true);
    action->activate(QAction::Trigger);
    m_byKey = before;
    return true;
}

void CommandRouter::Apply(int id, QAction* action, const Targets& targets) const {
    const CommandState state = QueryIn(targets, id);
    action->setEnabled(state.enabled);
    if (action->isCheckable() || state.checked) {
        action->setCheckable(true);
        action->setChecked(state.checked);
    }
    ShowRefusal(id, action, state.enabled || !m_refusal ? std::string() : m_refusal(id));
    auto base = m_baseTexts.find(id);
    if (state.text) {
        action->setText(QString::fromStdString(*state.text));
    } else if (base != m_baseTexts.end() && action->text() != base->second) {
        action->setText(base->second);
    }
}

void CommandRouter::ShowRefusal(int id, QAction* action, const std::string& why) const {
    auto own = m_ownTips.find(id);
    if (!why.empty()) {
        if (own == m_ownTips.end()) m_ownTips[id] = {action->statusTip(), action->toolTip()};
        const QString text = QString::fromStdString(why);
        action->setStatusTip(text);
        action->setToolTip(text);
    } else if (own != m_ownTips.end()) {
        action->setStatusTip(own->second.first);
        action->setToolTip(own->second.second);
        m_ownTips.erase(own);
    }
}

void CommandRouter::AttachMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

// A pass over many commands asks the chain for its targets once: asking a
// command's state changes none of them.
void CommandRouter::UpdateMenu(QMenu* menu) {
    const Targets targets = m_chain ? m_chain() : Targets();
    for (QAction* action : menu->actions()) {
        if (action->menu()) continue;
        bool ok = false;
        const int id = action->data().toInt(&ok);
        if (ok && id != 0 && m_actions.count(id) && m_actions.at(id) == action) Apply(id, action, targets);
    }
}

void CommandRouter::UpdateAll() {
    const Targets targets = m_chain ? m_chain() : Targets();
    for (auto& [id, action] : m_actions) Apply(id, action, targets);
}

}  // namespace vantra
