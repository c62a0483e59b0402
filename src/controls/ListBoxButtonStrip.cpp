/*
 * Builds the strip's tool buttons from a bit mask, each with a painted picture and an object name,
 * places them right to left in the order they were made, and paints the heading at the left. A
 * click maps the button's id to an action on the attached ListBoxEx's current row; with no list
 * attached, clicks do nothing. Ids and buttons are kept in two parallel four-slot arrays filled up
 * to m_count.
 */
#include "controls/ListBoxButtonStrip.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "controls/ListBoxEx.h"
#include "controls/logic/ListBoxModel.h"

namespace vantra {

namespace {

constexpr int kButtonSize = 23;
constexpr int kPicture = 18;

// The 18 x 18 picture of a button: a plus, a cross, an arrow up or down.
QPixmap Picture(int id) {
    // Pictures are drawn at run time on a transparent pixmap: new row and delete as thick
    // round-capped strokes, the two moves as a filled triangle.
    QPixmap pixmap(kPicture, kPicture);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (id == kListNewRow || id == kListDeleted) {
        p.setPen(QPen(id == kListNewRow ? QColor(0, 128, 0) : QColor(192, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        if (id == kListNewRow) {
            p.drawLine(9, 3, 9, 15);
            p.drawLine(3, 9, 15, 9);
        } else {
            p.drawLine(4, 4, 14, 14);
            p.drawLine(14, 4, 4, 14);
        }
        return pixmap;
    }
    QPainterPath arrow;
    // Any id other than kListMovedUp gets the down arrow.
    if (id == kListMovedUp) {
        arrow.moveTo(9, 3);
        arrow.lineTo(16, 11);
        arrow.lineTo(2, 11);
    } else {
        arrow.moveTo(9, 15);
        arrow.lineTo(16, 7);
        arrow.lineTo(2, 7);
    }
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0, 70, 160));
    return pixmap;
}

const char* NameOf(int id) {
    switch (id) {
    case kListMovedDown: return "moveDownButton";
    case kListMovedUp: return "moveUpButton";
    case kListDeleted: return "deleteButton";
    default: return "newButton";
    }
}

}  // namespace

ListBoxButtonStrip::ListBoxButtonStrip(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void ListBoxButtonStrip::SetHeading(const QString& text) {
    m_heading = text;
    update();
}

void ListBoxButtonStrip::AddButtons(int mask) {
    // The loop order fixes creation order, so move down ends up rightmost and new leftmost.
    for (int id : {kListMovedDown, kListMovedUp, kListDeleted, kListNewRow}) {
        // An id is made only if all its bits are in mask, it has no button yet and a slot is free,
        // so calling AddButtons again with the same mask adds nothing.
        if ((mask & id) != id || GetButton(id) != nullptr || m_count == 4) continue;
        auto* button = new QToolButton(this);
        button->setObjectName(NameOf(id));
        button->setIcon(Picture(id));
        button->setIconSize(QSize(kPicture, kPicture));
        button->setAutoRaise(true);
        button->setFixedSize(kButtonSize, kButtonSize);
        connect(button, &QToolButton::clicked, this, [this, id] { Act(id); });
        m_ids[m_count] = id;
        m_buttons[m_count++] = button;
        button->show();
    }
    LayOut();
}

void ListBoxButtonStrip::EnableButton(int id, bool enable) {
    if (QToolButton* button = GetButton(id)) button->setEnabled(enable);
}

void ListBoxButtonStrip::SetRowNoun(const QString& noun) {
    const std::pair<int, const char*> tips[] = {{kListNewRow, "Insert new %1 into list"},
                                                {kListDeleted, "Delete %1 from list"},
                                                {kListMovedUp, "Move %1 up in the list"},
                                                {kListMovedDown, "Move %1 down in the list"}};
    for (const auto& [id, tip] : tips) {
        // Only buttons already made get a tip, so this must follow AddButtons.
        if (QToolButton* button = GetButton(id)) button->setToolTip(QString(tip).arg(noun));
    }
}

QToolButton* ListBoxButtonStrip::GetButton(int id) const {
    for (int i = 0; i < m_count; ++i) {
        if (m_ids[i] == id) return m_buttons[i];
    }
    return nullptr;
}

void ListBoxButtonStrip::Act(int id) {
    if (m_list == nullptr) return;
    const int current = m_list->CurrentRow();
    switch (id) {
    // Moves and deletes need a current row (-1 means none); a new row starts an in-place edit
    // either way.
    case kListMovedDown:
        if (current != -1) m_list->MoveItemDown(current);
        break;
    case kListMovedUp:
        if (current != -1) m_list->MoveItemUp(current);
        break;
    case kListDeleted:
        if (current != -1) m_list->RemoveItem(current);
        break;
    case kListNewRow:
        m_list->BeginEditNew();
        break;
    default:
        break;
    }
}

QSize ListBoxButtonStrip::sizeHint() const {
    // Room is kept for four buttons however many were made, plus the heading and 8 pixels: a
    // heading 60 pixels wide gives 4*23+60+8 = 160 by 25.
    return QSize(4 * kButtonSize + fontMetrics().horizontalAdvance(m_heading) + 8, kButtonSize + 2);
}

void ListBoxButtonStrip::LayOut() {
    // The first button made sits at the right end, the others leftwards.
    for (int i = 0; i < m_count; ++i) {
        // With width 200, slot 0 goes to x 175 and slot 1 to x 152, each 23 pixels further left,
        // all centred vertically.
        m_buttons[i]->move(width() - kButtonSize * i - kButtonSize - 2, (height() - kButtonSize) / 2);
    }
}

void ListBoxButtonStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void ListBoxButtonStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_heading);
}

}  // namespace vantra
