#pragma once

#include <map>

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

private:
    std::map<int, QWidget*> m_controls;
};

}  // namespace vantra
