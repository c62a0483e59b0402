/*
 * Extends a combo box so each item can carry a picture index, a caller value, extra text columns,
 * a colour and a font through item data roles; the open list draws these through
 * ComboBoxSuperDelegate. Pictures come either from a pixmap list given to SetImageList or from a
 * DrawnPictures fill. The combo shares that fill with every icon engine made from it, and each
 * engine draws its item's picture through Make rather than at fill time. The time-signature and
 * symbol fillers build their texts, then FillWithPictures clears the combo, installs the drawing
 * and adds one item per text with its picture index and row height. The delegate reads the combo's
 * mode and column widths as it paints, so changes show on the next repaint.
 */
#include "controls/ComboBoxSuper.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "controls/DeferredIconEngine.h"
#include "controls/SurfacePicture.h"
#include "controls/logic/MusicPictures.h"
#include "controls/logic/NoteShapeList.h"
#include "controls/logic/TimeSignatureList.h"
#include "platform/Surface.h"

namespace vantra {

namespace {

// These roles lie past Qt::UserRole, clear of Qt's own roles; column n above 0 is stored at
// kColumnRole + n, so column 2 is at Qt::UserRole + 5.
enum Role {
    kImageRole = Qt::UserRole + 1,
    kValueRole,
    kColumnRole,  // column n's text is at kColumnRole + n
};

constexpr int kDefaultColumnWidth = 50;
constexpr QSize kTimeSigPicture(21, 24);
constexpr QSize kSymbolPicture(21, 16);

}  // namespace

// The pictures of a fill, each drawn by the fill's own drawing when asked.
struct ComboBoxSuper::DrawnPictures {
    // size is every picture's size, count is the number of items that have a drawn picture, and
    // draw is called with a picture's index.
    QSize size;
    int count = 0;
    DrawPicture draw;

    // The cell starts at the origin and covers the whole picture.
    QPixmap Render(int index) const {
        const Rect cell(0, 0, size.width(), size.height());
        return SurfacePicture::Render(size, [&](Surface& surface) { draw(surface, cell, index); });
    }
};

namespace {

// One item's picture, drawn the first time the item is shown: a combo's
// list of time signatures or symbols costs nothing until it is opened.
class DrawnPictureEngine : public DeferredIconEngine {
public:
    using Pictures = std::shared_ptr<const ComboBoxSuper::DrawnPictures>;
    // The engine holds a shared pointer, so the drawing stays alive for icons from an earlier fill
    // after the combo refills or resets m_drawn.
    DrawnPictureEngine(Pictures pictures, int index) : m_pictures(std::move(pictures)), m_index(index) {}

    // A clone shares the same pictures and index.
    QIconEngine* clone() const override { return new DrawnPictureEngine(m_pictures, m_index); }
    QString key() const override { return QStringLiteral("vantra-combo-picture"); }
    // Reporting not-null lets the icon count as present before its picture has been made.
    bool isNull() override { return false; }

protected:
    QIcon Make() const override { return QIcon(m_pictures->Render(m_index)); }

private:
    Pictures m_pictures;
    int m_index;
};

}  // namespace

// Draws items with several text columns, and the face-preview mode.
class ComboBoxSuperDelegate : public QStyledItemDelegate {
public:
    explicit ComboBoxSuperDelegate(ComboBoxSuper* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    // With several columns, the base paint draws the background, selection and icon with the text
    // removed, and each column's text is then drawn by hand.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // In face-preview mode the item's text is a font family, so the item is drawn in that
        // font.
        if (m_combo->m_mode == ComboBoxSuper::kFacePreview) opt.font = QFont(opt.text);
        if (m_combo->ColumnCount() < 2) {
            QStyledItemDelegate::paint(painter, opt, index);
            return;
        }
        const QString own = opt.text;
        opt.text.clear();
        QStyledItemDelegate::paint(painter, opt, index);
        QRect cell = opt.rect.adjusted(2, 0, -2, 0);
        // The columns begin to the right of the icon, 3 pixels past it.
        if (!opt.icon.isNull()) cell.setLeft(cell.left() + opt.decorationSize.width() + 3);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color()
                                                             : opt.palette.text().color());
        int x = 0;
        const int columns = m_combo->ColumnCount();
        for (int i = 0; i < columns; ++i) {
            const bool last = i == columns - 1;
            const int width = m_combo->ColumnWidth(i);
            // Each column's text starts one pixel after its left edge and ends one pixel before
            // its separator; the last column takes all the width that is left. With widths 50 and
            // 50, column 0 starts at cell.left()+1 and is 49 pixels wide, its separator is at
            // cell.left()+50, and column 1 starts at cell.left()+51.
            const QRect text(cell.left() + x + 1, cell.top(), last ? cell.right() - cell.left() - x : width - 1,
                             cell.height());
            // Column 0 is the item's own text, saved before the base paint was given an empty
            // text.
            const QString content = i == 0 ? own : index.data(kColumnRole + i).toString();
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, content);
            if (!last && m_combo->ColumnLines()) {
                painter->save();
                painter->setPen(QColor(192, 192, 192));
                painter->drawLine(cell.left() + x + width, cell.top(), cell.left() + x + width, cell.bottom());
                painter->restore();
            }
            x += width;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_combo->m_mode == ComboBoxSuper::kFacePreview) {
            // Rows grow to fit the height of the previewed font plus 2 pixels.
            size.setHeight(std::max(size.height(), QFontMetrics(QFont(index.data().toString())).height() + 2));
        }
        const QVariant height = index.data(Qt::SizeHintRole);
        // The SizeHintRole height that FillWithPictures sets keeps picture rows at least the
        // picture's height plus 2.
        if (height.isValid()) size.setHeight(std::max(size.height(), height.toSize().height()));
        return size;
    }

private:
    ComboBoxSuper* m_combo;
};

// The combo starts with one text column of the default width.
ComboBoxSuper::ComboBoxSuper(QWidget* parent) : QComboBox(parent), m_columnWidths(1, kDefaultColumnWidth) {}

// The open list draws the items (their columns, pictures and faces) through
// the combo's delegate, given to the list as it first opens: a combo never
// opened makes no list.
void ComboBoxSuper::showPopup() {
    // The delegate is created only once, the first time the list opens.
    if (!m_delegateGiven) {
        m_delegateGiven = true;
        setItemDelegate(new ComboBoxSuperDelegate(this));
    }
    QComboBox::showPopup();
}

ComboBoxSuper::~ComboBoxSuper() = default;

void ComboBoxSuper::SetItemBold(int item, bool bold) {
    if (item < 0 || item >= count()) return;
    // Starts from the item's own font if it has one and from the combo's font otherwise, so
    // setting bold keeps an earlier italic, and the reverse.
    QFont font = itemData(item, Qt::FontRole).isValid() ? itemData(item, Qt::FontRole).value<QFont>() : this->font();
    font.setBold(bold);
    setItemData(item, font, Qt::FontRole);
}

void ComboBoxSuper::SetItemItalic(int item, bool italic) {
    if (item < 0 || item >= count()) return;
    QFont font = itemData(item, Qt::FontRole).isValid() ? itemData(item, Qt::FontRole).value<QFont>() : this->font();
    font.setItalic(italic);
    setItemData(item, font, Qt::FontRole);
}

void ComboBoxSuper::SetItemColour(int item, QColor colour) {
    if (item >= 0 && item < count()) setItemData(item, colour, Qt::ForegroundRole);
}

void ComboBoxSuper::SetItemImage(int item, int image) {
    if (item < 0 || item >= count()) return;
    setItemData(item, image, kImageRole);
    setItemIcon(item, PictureIcon(image));
}

// An image index first points into the pixmap list and then into the drawn pictures; after a fill
// the list is empty, so index 3 gives the fill's fourth picture. A negative or too-large index
// gives a null icon.
QIcon ComboBoxSuper::PictureIcon(int image) const {
    if (image < 0) return {};
    if (image < static_cast<int>(m_pictures.size())) return QIcon(m_pictures[image]);
    if (m_drawn && image < m_drawn->count) return QIcon(new DrawnPictureEngine(m_drawn, image));
    return {};
}

int ComboBoxSuper::GetItemImage(int item) const {
    // Gives -1 when the item is out of range or has no picture index.
    const QVariant image = item >= 0 && item < count() ? itemData(item, kImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

void ComboBoxSuper::SetItemColumnText(int item, int column, const QString& text) {
    if (item >= 0 && item < count() && column >= 0) setItemData(item, text, kColumnRole + column);
}

QString ComboBoxSuper::GetItemColumnText(int item, int column) const {
    if (item < 0 || item >= count()) return {};
    if (column == 0) return itemText(item);
    // A column that was never set gives an empty string.
    return itemData(item, kColumnRole + column).toString();
}

void ComboBoxSuper::SetItemValue(int item, int value) {
    if (item >= 0 && item < count()) setItemData(item, value, kValueRole);
}

int ComboBoxSuper::GetItemValue(int item) const {
    return item >= 0 && item < count() ? itemData(item, kValueRole).toInt() : 0;
}

void ComboBoxSuper::SetColumnCount(int columns) {
    // A count below one is raised to one; new columns get the default width and existing columns
    // keep theirs.
    m_columnWidths.resize(std::max(columns, 1), kDefaultColumnWidth);
    update();
}

void ComboBoxSuper::SetColumnWidth(int column, int pixels) {
    if (column >= 0 && column < ColumnCount()) m_columnWidths[column] = pixels;
    update();
}

int ComboBoxSuper::ColumnWidth(int column) const {
    return column >= 0 && column < ColumnCount() ? m_columnWidths[column] : 0;
}

void ComboBoxSuper::SetImageList(std::vector<QPixmap> pictures) {
    m_pictures = std::move(pictures);
    // A new list drops any drawn pictures, and each item's stored index is looked up again in the
    // new list, so an item loses its icon when the list is too short for it.
    m_drawn.reset();
    if (!m_pictures.empty()) setIconSize(m_pictures.front().size());
    for (int i = 0; i < count(); ++i) SetItemImage(i, GetItemImage(i));
}

void ComboBoxSuper::SetDrawMode(DrawMode mode) {
    m_mode = mode;
    if (mode == kFacePreview) {
        // Face-preview fonts are stored as item data; switching back to text mode leaves them in
        // place.
        for (int i = 0; i < count(); ++i) setItemData(i, QFont(itemText(i)), Qt::FontRole);
    }
    update();
}

void ComboBoxSuper::FillWithPictures(const std::vector<QString>& texts, QSize size, DrawPicture draw,
                                     int firstColumnWidth) {
    // The combo is cleared first so SetImageList's refresh loop has no items; SetImageList then
    // resets m_drawn, which is why the new drawing is stored only after that call.
    clear();
    SetImageList({});
    auto drawn = std::make_shared<DrawnPictures>();
    drawn->size = size;
    drawn->count = static_cast<int>(texts.size());
    drawn->draw = std::move(draw);
    m_drawn = std::move(drawn);
    // The icon size matches the picture size.
    setIconSize(size);
    m_columnWidths.assign(1, firstColumnWidth);
    for (size_t i = 0; i < texts.size(); ++i) {
        addItem(texts[i]);
        const int item = count() - 1;
        // A width of 0 leaves the width to the base hint; the height is the picture's height plus
        // 2.
        setItemData(item, QSize(0, size.height() + 2), Qt::SizeHintRole);
        SetItemImage(item, static_cast<int>(i));
    }
    // Counts every item; FillTimeSignatures then replaces this with the list's own count.
    m_pictureCount = static_cast<int>(texts.size());
    m_mode = kText;
}

void ComboBoxSuper::FillTimeSignatures(std::string& list, const std::string& current, bool showLast, bool offerNone) {
    // Prepare receives the previous fill's picture count and gives back the entries, the new
    // picture count and the selected index.
    const TimeSignatureList::Fill fill = TimeSignatureList::Prepare(list, current, showLast, m_pictureCount, offerNone);
    std::vector<QString> texts;
    for (const std::string& entry : fill.entries) texts.push_back(QString::fromStdString(entry));
    // The lambda keeps its own copy of the entries, because pictures are drawn after this function
    // has returned.
    FillWithPictures(texts, kTimeSigPicture, [entries = fill.entries](Surface& surface, const Rect& cell, int i) {
        MusicPictures::DrawTimeSignature(surface, cell, entries[i]);
    }, kDefaultColumnWidth);
    m_pictureCount = fill.pictureCount;  // the list's own entries, "None" not counted
    setCurrentIndex(fill.selected);
}

bool ComboBoxSuper::AddTimeSignature(std::string& list, const std::string& value) {
    // When Add refuses the value, the function returns false and the combo is not refilled.
    if (!TimeSignatureList::Add(list, value)) return false;
    m_pictureCount = -1;  // the value is in the list already
    // Refills with showLast set and the new value current.
    FillTimeSignatures(list, value, true);
    return true;
}

void ComboBoxSuper::FillSymbolList(const std::string& names, int select, int firstCode) {
    const std::vector<SymbolListEntry> entries = SymbolListEntries(names, firstCode);
    std::vector<QString> texts;
    for (const SymbolListEntry& entry : entries) texts.push_back(QString::fromStdString(entry.name));
    // The entries are captured by value so that later drawing still has each symbol's code.
    FillWithPictures(texts, kSymbolPicture, [entries](Surface& surface, const Rect& cell, int i) {
        MusicPictures::DrawSymbol(surface, cell, entries[i].code);
    }, 40);
    // A select outside the items leaves nothing selected.
    setCurrentIndex(select >= 0 && select < count() ? select : -1);
}

}  // namespace vantra
