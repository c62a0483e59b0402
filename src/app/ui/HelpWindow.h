#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <string>

class QListWidget;
class QTextBrowser;
class QUrl;

namespace vantra {

// The user guide in a window of the program: the guide's pages in a
// contents list, the page shown (Markdown with its pictures) beside it,
// Back, Forward and Contents. Links to other pages of the guide open here,
// links to web pages in the desktop's browser.
//
// Opened from a modal sheet, the window belongs to that sheet while it
// runs, so that it can be read and scrolled beside it; it comes back to
// the main window when the sheet closes.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // folder: the guide's pages (empty when none was found); home: the
    // main window the help window belongs to.
    HelpWindow(std::filesystem::path folder, QWidget* home);

    // Shows a place of the guide ("property-sheets.md#sound") in front of
    // the window in use.
    void ShowPlace(const std::string& place);

    QTextBrowser* Browser() const { return m_browser; }
    QListWidget* Contents() const { return m_contents; }
    // The page shown ("property-sheets.md") and the heading it was opened
    // at (empty at a page's top).
    const std::string& CurrentPage() const { return m_page; }
    const QString& CurrentHeading() const { return m_heading; }

private:
    void Load(const std::string& page, const std::string& anchor);
    void ScrollToAnchor(const std::string& anchor);
    void OnLink(const QUrl& url);
    void FollowModal();
    void SelectInContents();

    std::filesystem::path m_folder;
    QPointer<QWidget> m_home;
    QTextBrowser* m_browser;
    QListWidget* m_contents;
    std::string m_page;
    QString m_heading;
    bool m_placed = false;
};

}  // namespace vantra
