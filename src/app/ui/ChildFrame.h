#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ui/CommandMap.h"
#include "view/ui/PageDrawingPainter.h"

namespace vantra {

class AppDocument;
class PropertySheets;
class CollectionView;
class ScoreViewWidget;
struct ViewAppState;

// The window of one document inside a tab: its view, its tab colour (the
// next of the shared sequence when made; the tab menu's "Se&lection Color"
// changes it) and the icon of its file type. Document commands (Save,
// Close, Page Setup...) are offered to the active window first.
class ChildFrame : public QWidget {
    Q_OBJECT
public:
    // A score gets a score view over viewState (the application's values the
    // view reads; it must outlive the window), a collection its table. A
    // sibling is another window on the same score: the two share its undo
    // history.
    ChildFrame(AppDocument* document, ViewAppState& viewState, QWidget* parent = nullptr,
               const ChildFrame* sibling = nullptr);
    ~ChildFrame() override;

    AppDocument* Document() const { return m_document; }
    // The window's title: the document's, with ":n" while the document has
    // more than one window (n counted from 1; 0 for none).
    std::string Title() const;
    void SetWindowNumber(int number);
    uint32_t TabColor() const { return m_tabColor; }
    void SetTabColor(uint32_t color);
    int IconId() const { return m_iconId; }
    void SetIconId(int id);
    // The score view; null for a collection.
    ScoreViewWidget* ScoreView() const { return m_scoreView; }
    // The property sheets the score view opens; the window keeps them.
    void SetPropertySheets(std::unique_ptr<PropertySheets> sheets);
    // The collection's table view; null for a score.
    CollectionView* Collection() const { return m_collectionView; }
    // The zoom the score view reported last, in percent (0 before any).
    int ZoomPercent() const { return m_zoomPercent; }
    // The document's view widget (score view or collection table).
    QWidget* View() const { return m_view; }
    // Shows the document's state again (pages after a page-setup or zoom change).
    void RefreshView();

    CommandMap& Commands() { return m_commands; }
    const CommandMap& Commands() const { return m_commands; }

signals:
    // The tab should show new text, colour or icon.
    void TabChanged(ChildFrame* frame);

private:
    void AddTabColorCommands();

    AppDocument* m_document;
    uint32_t m_tabColor;
    int m_iconId;
    PageDrawingPainter m_painter;
    std::unique_ptr<PropertySheets> m_sheets;
    ScoreViewWidget* m_scoreView = nullptr;
    CollectionView* m_collectionView = nullptr;
    int m_zoomPercent = 0;
    int m_windowNumber = 0;
    QWidget* m_view = nullptr;
    CommandMap m_commands;
};

}  // namespace vantra
