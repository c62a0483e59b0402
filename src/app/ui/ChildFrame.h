#pragma once

#include <QWidget>
#include <cstdint>

#include "app/ui/CommandMap.h"

class QScrollArea;

namespace vantra {

class AppDocument;
class ScorePageView;

// The window of one document inside a tab: its view, its tab colour (the
// next of the shared sequence when made; the tab menu's "Se&lection Color"
// changes it) and the icon of its file type. Document commands (Save,
// Close, Page Setup...) are offered to the active window first.
class ChildFrame : public QWidget {
    Q_OBJECT
public:
    ChildFrame(AppDocument* document, QWidget* parent = nullptr);

    AppDocument* Document() const { return m_document; }
    uint32_t TabColor() const { return m_tabColor; }
    void SetTabColor(uint32_t color);
    int IconId() const { return m_iconId; }
    void SetIconId(int id);
    ScorePageView* PageView() const { return m_pageView; }
    // The document's view widget (page view or collection table).
    QWidget* View() const { return m_view; }
    // Shows the document's state again (pages after a page-setup change).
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
    ScorePageView* m_pageView = nullptr;
    QWidget* m_view = nullptr;
    CommandMap m_commands;
};

}  // namespace vantra
