#pragma once

#include <string>

#include "platform/Rect.h"

namespace vantra {

class CVantraView;
class Surface;

// The print record of one job: the page range the user chose, the pages
// the document has, the page being printed and the area drawn on.
struct PrintInfo {
    static constexpr int kAllPages = 0xFFFF;

    int minPage = 1;
    int maxPage = kAllPages;
    int fromPage = 1;
    int toPage = kAllPages;
    bool rangeChosen = false;  // the user chose pages from..to
    int currentPage = 1;
    Rect drawRect;             // logical units
};

// A printer, or a PDF file when printing to a file, as the print loop uses
// it: a document of pages, each drawn on the page surface, and the progress
// dialog's Cancel.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    // The device's printable area in logical units (0.1 mm, y up).
    virtual Rect PrintableLogical() const = 0;
    virtual bool StartDoc(const std::string& jobName) = 0;
    // The author a PDF file names in its properties (a printer has none).
    virtual void SetAuthor(const std::string& author) { (void)author; }
    virtual bool StartPage() = 0;
    virtual bool EndPage() = 0;
    virtual void EndDoc() = 0;
    // Discards the job (a printer drops it, a file is not left half written).
    virtual void AbortDoc() = 0;
    // The surface of the page in progress, in the metric mapping.
    virtual Surface& PageSurface() = 0;
    // The progress display shows the page about to print.
    virtual void ShowPage(int page) = 0;
    // False once the progress display's Cancel was pressed.
    virtual bool ContinuePrinting() = 0;
};

// The view's own print loop: lays the score out on the paper, prints the
// pages of the chosen range in order (backwards when the range runs
// backwards), and restores the screen layout whatever happened.
class PrintJob {
public:
    enum class Result { Printed, Cancelled, Failed };

    PrintJob(CVantraView& view, PrintDevice& device) : m_view(view), m_device(device) {}

    // info holds the chosen range; its maximum page becomes the document's
    // page count at print layout unless a range was chosen.
    Result Run(PrintInfo& info);

    // The title a job prints under: the modified mark "* " removed.
    static std::string JobTitle(const std::string& title);

private:
    Result PrintPages(PrintInfo& info);
    bool PrintOnePage(PrintInfo& info, int page);

    CVantraView& m_view;
    PrintDevice& m_device;
};

}  // namespace vantra
