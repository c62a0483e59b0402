#pragma once

#include <QTableWidget>

namespace vantra {

class CCollectionDoc;

// The rows of a music collection, one tune a row.
class CollectionView : public QTableWidget {
    Q_OBJECT
public:
    explicit CollectionView(CCollectionDoc* doc, QWidget* parent = nullptr);
    // Shows the collection's rows again.
    void Refresh();

private:
    CCollectionDoc* m_doc;
};

}  // namespace vantra
