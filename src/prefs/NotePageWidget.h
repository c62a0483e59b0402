#pragma once

#include <map>
#include <string>
#include <vector>
#include <type_traits>

#include <QString>

#include "controls/ResizableBases.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QGroupBox;

namespace vantra {

class NotePageState;

// The common part of the Note Properties pages: controls registered by id
// with their tips, and the enabled and hidden states of the page's rules
// shown on them. A page changes its rules' values and then refreshes its
// controls from them (signals held back, so a refresh never edits).
class NotePageWidget : public ResizablePage {
    Q_OBJECT
public:
    // Caption colour of the pages' sections.
    static constexpr unsigned kCaptionColour = 0x0A5499;

    explicit NotePageWidget(int helpId, QWidget* parent = nullptr);

    // The page is shown (each time): its rules are re-applied.
    virtual void Activate() = 0;
    // The sheet closes with OK: the page writes its final values.
    virtual void Accept() = 0;
    // The control with the given id, or null.
    QWidget* Control(int id) const;

signals:
    // The working note changed: the preview repaints.
    void edited();

protected:
    // Shows the rules' values and states on the controls.
    virtual void Refresh() = 0;
    // A control's signal changes the rules: the change, then the controls
    // shown again and the preview repainted.
    template <typename Sender, typename Owner, typename... Args, typename Change>
    void OnChange(Sender* sender, void (Owner::*signal)(Args...), Change change) {
        connect(sender, signal, this, [this, change](Args... args) {
            if constexpr (std::is_invocable_v<Change, Args...>) change(args...);
            else change();
            Refresh();
            emit edited();
        });
    }
    // Registers a control under its id with a tip of a title and a body.
    template <typename T>
    T* Add(T* control, int id, const QString& title = {}, const QString& body = {}) {
        m_controls[id] = control;
        AddControl(control, id, title.isEmpty() ? QString() : title + "\n" + body);
        return control;
    }
    QGroupBox* Section(const QString& caption);
    // Shows the states of the rules on every registered control.
    void ShowStates(const NotePageState& state);
    static void SetChecked(QAbstractButton* button, bool checked);
    static void SetIndex(QComboBox* combo, int index);
    static void SetText(QLineEdit* edit, const QString& text);
    // Names as a symbol list takes them: separated by tabs.
    static std::string TabJoined(const std::vector<std::string>& names);

private:
    std::map<int, QWidget*> m_controls;
};

}  // namespace vantra
