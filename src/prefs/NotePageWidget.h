#pragma once

#include <map>
#include <string>
#include <vector>
#include <type_traits>

#include <QString>

#include "prefs/PropertyPage.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QGroupBox;
class QVBoxLayout;

namespace vantra {

class NotePageState;
class PreviewControl;
struct NoteSheetData;

// The common part of the Note Properties pages: the preview of the note's
// bar at the top (repainted on every edit), controls registered by id with
// their tips, and the enabled and hidden states of the page's rules shown
// on them. A page changes its rules' values and then refreshes its controls
// from them (signals held back, so a refresh never edits). OnSetActive
// re-applies the page's rules each time it is shown; OnApply writes its
// final values when the sheet closes with OK.
class NotePageWidget : public PropertyPage {
    Q_OBJECT
public:
    NotePageWidget(int helpId, const QString& caption, NoteSheetData& data, QWidget* parent = nullptr);

    // The control with the given id, or null.
    QWidget* Control(int id) const;
    PreviewControl* Preview() const { return m_preview; }

signals:
    // The working note changed: the preview repaints.
    void edited();

protected:
    // The page's column, under the preview.
    QVBoxLayout* PageLayout() const { return m_layout; }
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
    QVBoxLayout* m_layout;
    PreviewControl* m_preview;
};

}  // namespace vantra
