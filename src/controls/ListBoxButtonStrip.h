#pragma once

#include <array>

#include <QWidget>

class QToolButton;

namespace vantra {

class ListBoxEx;

// The strip above an editable list: the column heading at its left and up
// to four picture buttons at its right (from left to right: new, delete,
// move up, move down). A click acts on the list, and the list tells its
// owner (ListBoxEx::notice) with the button's id: kListNewRow,
// kListDeleted, kListMovedUp, kListMovedDown.
class ListBoxButtonStrip : public QWidget {
    Q_OBJECT
public:
    explicit ListBoxButtonStrip(QWidget* parent = nullptr);

    void SetListBox(ListBoxEx* list) { m_list = list; }
    void SetHeading(const QString& text);
    QString Heading() const { return m_heading; }
    // Makes the buttons of the ids in mask (ListBoxNoticeId bits) once each.
    void AddButtons(int mask);
    void EnableButton(int id, bool enable);
    // Gives the buttons their tooltips, naming what a row is ("sample":
    // "Insert new sample into list", "Delete sample from list", ...).
    void SetRowNoun(const QString& noun);
    QToolButton* GetButton(int id) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Act(int id);
    void LayOut();

    ListBoxEx* m_list = nullptr;
    QString m_heading;
    std::array<QToolButton*, 4> m_buttons{};
    std::array<int, 4> m_ids{};
    int m_count = 0;
};

}  // namespace vantra
