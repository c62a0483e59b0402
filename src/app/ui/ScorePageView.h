#pragma once

#include <QWidget>

class QPainter;

namespace vantra {

class CVantraDoc;

// The pages of a score at its zoom: each page drawn as paper of the score's
// size on the grey page-view background, with its printable area marked.
// The page header and footer are drawn by the score's drawing code; the
// staffs follow when the page drawing is there.
class ScorePageView : public QWidget {
    Q_OBJECT
public:
    explicit ScorePageView(CVantraDoc* doc, QWidget* parent = nullptr);

    // The zoom in percent taken from the document's zoom word (100 when none).
    int ZoomPercent() const;
    // Pixels of one page at the current zoom.
    QSize PageSizePixels() const;
    // Recomputes the size after a change of page settings or zoom.
    void UpdateGeometry();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double PixelsPerUnit() const;  // pixels per 0.1 mm
    void DrawHeadings(QPainter& painter, QPoint paperTopLeft, int page);
    int GapPixels() const;

    CVantraDoc* m_doc;
};

}  // namespace vantra
