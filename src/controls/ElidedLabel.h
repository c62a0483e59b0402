#pragma once

#include <QLabel>

namespace vantra {

// A one-line label for text that may be longer than its room (the status
// bar's message pane): a text that does not fit ends in "…" where the room
// ends rather than being cut off mid-letter, and resting the mouse on it
// shows the whole text as its tip. The label's text stays whole.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as drawn in the room the label has now.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Where the text is drawn: the contents less the margin and indent.
    QRect TextRoom() const;
};

}  // namespace vantra
