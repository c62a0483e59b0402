#pragma once

#include <QLineEdit>

#include "controls/logic/EditCharFilter.h"

namespace vantra {

// A line edit that refuses typed characters outside its classes (see
// EditCharFilter). Pasted text is not filtered. It tells its owner about
// every accepted character (so a page can mark itself modified or redraw
// a preview) and every refused one, and that the user left it (so the
// page takes the value into its data).
class EditSuper : public QLineEdit {
    Q_OBJECT
public:
    explicit EditSuper(QWidget* parent = nullptr, unsigned classes = kEditInteger);

    void SetCharClasses(unsigned classes) { m_filter.SetClasses(classes); }
    unsigned CharClasses() const { return m_filter.Classes(); }
    // A refused character beeps unless the owner asks for silence.
    void SetBeepOnReject(bool beep) { m_beep = beep; }

signals:
    void charAccepted();
    void charRejected(QChar c);
    // The edit lost the focus: the owner takes its value.
    void valueCommitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Whether the edit handled key itself (the spin edit steps on arrows).
    virtual bool HandleKey(QKeyEvent* event);

private:
    EditCharFilter m_filter;
    bool m_beep = true;
};

}  // namespace vantra
