/*
 * Shows the guide's Markdown pages in a browser beside a contents list, inside a top-level window
 * owned by the main window or by a running modal dialog. Every way to a page (the contents list,
 * the Contents button, links, ShowPlace) goes through Load, which sets the browser's source and
 * then scrolls to a heading found by ScrollToAnchor. The browser's sourceChanged signal keeps
 * m_page and the list's selection in step, Back and Forward included. OnLink decides whether a
 * clicked link stays in the window or goes to the desktop.
 */
#include "app/ui/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDialog>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>

#include "app/HelpGuide.h"
#include "app/ui/MainFrame.h"

namespace vantra {
namespace {

QString Qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

HelpWindow::HelpWindow(std::filesystem::path folder, QWidget* home)
    : QWidget(home, Qt::Window),
      m_folder(std::move(folder)),
      m_home(home),
      m_browser(new QTextBrowser(this)),
      m_contents(new QListWidget(this)) {
    setObjectName("HelpWindow");
    setWindowTitle(QString::fromUtf8(MainFrame::kAppName) + " Help");
    resize(960, 720);
    m_browser->setObjectName("HelpBrowser");
    // The browser opens no link itself; OnLink chooses where each one goes.
    m_browser->setOpenLinks(false);
    // Pictures named relative to a page are looked up in the guide's folder.
    m_browser->setSearchPaths({Qs(m_folder.string())});
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::OnLink);
    m_contents->setObjectName("HelpContents");
    for (const HelpGuide::Entry& entry : HelpGuide::Contents()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(entry.title), m_contents);
        // The item keeps its place ("page#anchor") for ShowPlace to split later.
        item->setData(Qt::UserRole, QString::fromUtf8(entry.place));
    }
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPlace(item->data(Qt::UserRole).toString().toStdString()); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPlace(item->data(Qt::UserRole).toString().toStdString()); });

    auto* tools = new QToolBar(this);
    QAction* back = tools->addAction(QIcon::fromTheme("go-previous"), "&Back", m_browser, &QTextBrowser::backward);
    QAction* forward = tools->addAction(QIcon::fromTheme("go-next"), "&Forward", m_browser, &QTextBrowser::forward);
    tools->addAction(QIcon::fromTheme("go-home"), "&Contents", this, [this] { ShowPlace(HelpGuide::kContents); });
    // Both start off; the browser's history signals turn them on once there is somewhere to go.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // Back and Forward change the source without passing through Load, so the page is read
        // back from the URL here.
        m_page = std::filesystem::path(url.toLocalFile().toStdString()).lexically_relative(m_folder).string();
        SelectInContents();
    });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 740});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(splitter, 1);
}

void HelpWindow::ShowPlace(const std::string& place) {
    // The owner is settled before the window is shown, so it shows above the window that has the
    // input.
    FollowModal();
    if (!isVisible() && !m_placed && m_home) {
        // The first time over the middle of the main window.
        m_placed = true;
        const QRect home = m_home->frameGeometry();
        move(home.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    const auto [page, anchor] = HelpGuide::Split(place);
    // A place with no page part opens the contents page.
    Load(page.empty() ? HelpGuide::kContents : page, anchor);
}

// A modal sheet blocks every window but its own: while one runs, the help
// window is one of its windows, and goes back to the main window after.
void HelpWindow::FollowModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this) return;
    // Only a QDialog takes the window over; any other modal widget, or none, leaves the main
    // window as owner.
    QWidget* owner = modal != nullptr && qobject_cast<QDialog*>(modal) != nullptr ? modal : m_home.data();
    if (parentWidget() == owner) return;
    // The geometry is kept across setParent, which hides the window and can move it.
    const QRect placed = geometry();
    setParent(owner, Qt::Window);
    setGeometry(placed);
    if (auto* dialog = qobject_cast<QDialog*>(owner)) {
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            // Every connection from this dialog is dropped, so the reparenting runs once however
            // often the dialog returns.
            disconnect(dialog, nullptr, this, nullptr);
            const bool shown = isVisible();
            const QRect where = geometry();
            setParent(m_home, Qt::Window);
            setGeometry(where);
            if (shown) show();
        });
    }
}

void HelpWindow::Load(const std::string& page, const std::string& anchor) {
    const std::filesystem::path file = m_folder / page;
    std::error_code ec;
    // The error_code form makes a missing or unreadable folder count as no file instead of
    // throwing.
    if (m_folder.empty() || !std::filesystem::is_regular_file(file, ec)) {
        // The missing page stays current, so the message names it and nothing in the contents list
        // matches it.
        m_page = page;
        m_heading.clear();
        m_browser->setHtml(QStringLiteral("<h2>The user guide was not found</h2><p>Vantra3 looks for its guide in "
                                          "the folder <tt>docs</tt> of its installation (share/vantra3/docs). "
                                          "The page <tt>%1</tt> is not there.</p>")
                               .arg(Qs(page).toHtmlEscaped()));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(Qs(file.string()));
    // The same page is not loaded again; a link within it only scrolls.
    if (m_browser->source() != url) m_browser->setSource(url, QTextDocument::MarkdownResource);
    m_page = page;
    ScrollToAnchor(anchor);
}

// Markdown headings carry no anchors of their own: the heading whose
// anchor (as the guide's links write it) matches is found and scrolled to
// the top.
void HelpWindow::ScrollToAnchor(const std::string& anchor) {
    m_heading.clear();
    if (anchor.empty()) {
        m_browser->verticalScrollBar()->setValue(0);
        return;
    }
    QTextDocument* document = m_browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Only heading blocks can match.
        if (block.blockFormat().headingLevel() == 0) continue;
        if (HelpGuide::Anchor(block.text().toStdString()) != anchor) continue;
        m_heading = block.text();
        m_browser->setTextCursor(QTextCursor(block));
        const QRectF shown = document->documentLayout()->blockBoundingRect(block);
        m_browser->verticalScrollBar()->setValue(static_cast<int>(shown.top()));
        // With no matching heading the view stays where it is and m_heading stays empty.
        return;
    }
}

void HelpWindow::OnLink(const QUrl& url) {
    if (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto") {
        QDesktopServices::openUrl(url);
        return;
    }
    const std::string anchor = url.fragment().toStdString();
    if (url.path().isEmpty()) {
        ScrollToAnchor(anchor);
        return;
    }
    // A page of the guide, named relative to the page shown.
    const std::filesystem::path target =
        (m_folder / std::filesystem::path(m_page).parent_path() / url.path().toStdString()).lexically_normal();
    const std::string page = target.lexically_relative(m_folder).string();
    if (target.extension() == ".md") {
        Load(page, anchor);
    } else {
        // Other files of the guide, such as pictures, open in the desktop's own program.
        QDesktopServices::openUrl(QUrl::fromLocalFile(Qs(target.string())));
    }
}

void HelpWindow::SelectInContents() {
    for (int i = 0; i < m_contents->count(); ++i) {
        QListWidgetItem* item = m_contents->item(i);
        const auto [page, anchor] = HelpGuide::Split(item->data(Qt::UserRole).toString().toStdString());
        // The first entry for the page is selected, whatever its anchor; with none, the selection
        // stays as it was.
        if (page == m_page) {
            // Blocked so that the change of selection sends no signals of the list.
            const QSignalBlocker block(m_contents);
            m_contents->setCurrentItem(item);
            return;
        }
    }
}

}  // namespace vantra
