#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPainter>

#include "view/PrintJob.h"

class QPrinter;

namespace vantra {

class QtSurface;

// A QPrinter as the print loop's device: a printer, a PDF file when printing
// to a file, or the pages of a print preview. Each page is drawn through a
// QtSurface in the metric mapping, (0, 0) at the printable area's top-left.
class QtPrintDevice : public PrintDevice {
public:
    explicit QtPrintDevice(QPrinter& printer);
    ~QtPrintDevice() override;

    // Called with each page number before it prints (a progress display);
    // the cancel test is asked between pages.
    void SetProgress(std::function<void(int)> show, std::function<bool()> cancelled);

    Rect PrintableLogical() const override;
    bool StartDoc(const std::string& jobName) override;
    void SetAuthor(const std::string& author) override { m_author = author; }
    bool StartPage() override;
    bool EndPage() override;
    void EndDoc() override;
    void AbortDoc() override;
    Surface& PageSurface() override;
    void ShowPage(int page) override;
    bool ContinuePrinting() override;

private:
    void AddAuthor();

    QPrinter& m_printer;
    QPainter m_painter;
    std::unique_ptr<QtSurface> m_surface;
    bool m_firstPage = true;
    std::string m_author;
    std::function<void(int)> m_show;
    std::function<bool()> m_cancelled;
};

}  // namespace vantra
