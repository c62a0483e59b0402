#pragma once

#include <QLineEdit>
#include <QString>

#include "controls/ResizableBases.h"

class QCheckBox;
class QLabel;

namespace vantra {

class EditSpin;

// A page of a property sheet. The page stores nothing of its own: it edits
// values its opener owns and copies every change into them at once, so
// pages the user never looks at again are current too.
class PropertyPage : public ResizablePage {
    Q_OBJECT
public:
    // The captions' colour of section headings (RGB 153, 84, 10).
    static constexpr unsigned kHeadingColour = 0x99540A;

    // caption "branch::name" files the page under branch in the sheet's tree.
    PropertyPage(int helpId, const QString& caption, QWidget* parent = nullptr);

    const QString& Caption() const { return m_caption; }
    // The sheet shows the page.
    virtual void OnSetActive() {}
    // The sheet applies: values that are taken only when leaving a field
    // are taken now.
    virtual void OnApply() {}
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true);

signals:
    void changed();

protected:
    // The first showing gives every label the tip of the control it names.
    void showEvent(QShowEvent* event) override;
    QLabel* Heading(const QString& text);
    // The rich tip of a control (title and body) and the control's id.
    void Tip(QWidget* control, int controlId, const char* title, const char* body);
    // A number field with its spin; only the spin keeps to the limits.
    EditSpin* Spin(unsigned classes, float minimum, float maximum, float step);
    QCheckBox* Check(const char* label, bool checked);
    // A check box that writes its state into value (and marks the page) on every click.
    QCheckBox* BoundCheck(const char* label, bool& value, int controlId);
    // Shows value in edit and writes every change of the text back into it
    // (and marks the page); typed values are taken as they are.
    template <typename Number>
    void BindNumber(QLineEdit* edit, Number& value) {
        edit->setText(NumberText(static_cast<double>(value)));
        connect(edit, &QLineEdit::textChanged, this, [this, &value](const QString& text) {
            value = static_cast<Number>(NumberOf(text));
            SetModified();
        });
    }
    // Numbers as the fields show them: no trailing zeros.
    static QString NumberText(double value);
    static double NumberOf(const QString& text);

private:
    void ShareTipsWithLabels();

    QString m_caption;
    bool m_modified = false;
    bool m_labelTipsShared = false;
};

}  // namespace vantra
