#include "app/ui/CollectionView.h"

#include <QHeaderView>

#include "collection/CCollectionDoc.h"
#include "platform/Text.h"

namespace vantra {

CollectionView::CollectionView(CCollectionDoc* doc, QWidget* parent) : QTableWidget(parent), m_doc(doc) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setStretchLastSection(true);
    Refresh();
}

void CollectionView::Refresh() {
    const std::vector<std::string> lines = m_doc->Model().RecordsToLines(true);
    clear();
    if (lines.empty()) {
        setRowCount(0);
        setColumnCount(0);
        return;
    }
    const std::vector<std::string> header = text::Split(lines.front(), '\t');
    setColumnCount(static_cast<int>(header.size()));
    setRowCount(static_cast<int>(lines.size()) - 1);
    for (size_t c = 0; c < header.size(); ++c) {
        setHorizontalHeaderItem(static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(header[c])));
    }
    for (size_t r = 1; r < lines.size(); ++r) {
        const std::vector<std::string> fields = text::Split(lines[r], '\t');
        for (size_t c = 0; c < fields.size() && c < header.size(); ++c) {
            setItem(static_cast<int>(r) - 1, static_cast<int>(c), new QTableWidgetItem(QString::fromStdString(fields[c])));
        }
    }
}

}  // namespace vantra
