#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QPixmap>

namespace vantra {

class Surface;
struct Rect;

// The owner-drawn combo of the dialogs and pages: each item may carry a
// picture from the combo's picture list, a text colour, bold and italic,
// further text columns and a caller value. The fillers build the pictures
// of the time-signature and music-symbol combos with the score's symbol
// font. A face-preview mode shows every item in the font it names (the
// font pages' face list).
class ComboBoxSuper : public QComboBox {
    Q_OBJECT
public:
    enum DrawMode { kFacePreview = 0, kText = 1 };

    explicit ComboBoxSuper(QWidget* parent = nullptr);
    ~ComboBoxSuper() override;

    // Item attributes; an index outside the list does nothing (getters give
    // -1 for the picture, 0 for the value, an empty text).
    void SetItemBold(int item, bool bold);
    void SetItemItalic(int item, bool italic);
    void SetItemColour(int item, QColor colour);
    void SetItemImage(int item, int image);
    int GetItemImage(int item) const;
    void SetItemColumnText(int item, int column, const QString& text);
    // Column 0 is the item's own text.
    QString GetItemColumnText(int item, int column) const;
    void SetItemValue(int item, int value);
    int GetItemValue(int item) const;

    // Text columns (one, until set), separator lines, pictures and mode.
    void SetColumnCount(int count);
    int ColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
    void SetColumnWidth(int column, int pixels);
    int ColumnWidth(int column) const;
    void SetColumnLines(bool on) { m_columnLines = on; }
    bool ColumnLines() const { return m_columnLines; }
    // The pictures SetImageList gave; a fill with music pictures makes each
    // picture when it is first drawn instead and leaves this list empty.
    void SetImageList(std::vector<QPixmap> pictures);
    const std::vector<QPixmap>& ImageList() const { return m_pictures; }
    void SetDrawMode(DrawMode mode);
    DrawMode GetDrawMode() const { return m_mode; }

    // Fills with the time signatures of list (setting 104's text) for the
    // current value; a later fill places a current value missing from the
    // list into it. Without showLast "Add new" is left out; with offerNone
    // "None" (no time signature shown) comes first.
    void FillTimeSignatures(std::string& list, const std::string& current, bool showLast, bool offerNone = false);
    // Puts a new signature into the list and refills with it selected.
    bool AddTimeSignature(std::string& list, const std::string& value);
    // Fills with tab-separated symbol names whose pictures are the symbol
    // font's characters from firstCode on ("None" has none); selects select.
    void FillSymbolList(const std::string& names, int select, int firstCode);
    int PictureCount() const { return m_pictureCount; }

    // A fill's pictures, drawn one by one when first shown.
    struct DrawnPictures;

    void showPopup() override;

protected:
    using DrawPicture = std::function<void(Surface& surface, const Rect& cell, int index)>;
    // Refills with one item a text, each with its picture of size drawn by
    // draw, in one text column of firstColumnWidth pixels. A picture is drawn
    // when it is first shown (the open list, or the current item), so draw
    // keeps what it needs with it.
    void FillWithPictures(const std::vector<QString>& texts, QSize size, DrawPicture draw, int firstColumnWidth);

private:
    friend class ComboBoxSuperDelegate;

    QIcon PictureIcon(int image) const;

    std::vector<int> m_columnWidths;
    bool m_columnLines = false;
    std::vector<QPixmap> m_pictures;
    std::shared_ptr<const DrawnPictures> m_drawn;
    DrawMode m_mode = kText;
    int m_pictureCount = -1;
    bool m_delegateGiven = false;
};

}  // namespace vantra
