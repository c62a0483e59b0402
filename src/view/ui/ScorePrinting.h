#pragma once

#include <string>

#include <QString>

#include "view/PrintJob.h"

class QPrinter;
class QWidget;

namespace vantra {

class CVantraView;

// Printing a score view through Qt: to a printer chosen in the print dialog
// (or to a PDF file when the dialog prints to a file), straight to a PDF
// file, and the print preview. Each runs the view's own print loop.
class ScorePrinting {
public:
    // The printer takes the score's paper, with no margins of its own (the
    // score's margins are part of its layout).
    static void SetUpPrinter(QPrinter& printer, const CVantraView& view);

    // The file a print to a file proposes (a dialog offers it; a printer
    // chosen stays the printer), when pdf is not empty.
    static void ProposePdf(QPrinter& printer, const QString& pdf);

    // The print dialog, then the job with a progress dialog that can cancel.
    // Printing to a file proposes pdf. A PDF file that could not be written
    // fails the job, with error saying why.
    static PrintJob::Result PrintWithDialog(CVantraView& view, QWidget* parent,
                                            const QString& pdf = QString(), std::string* error = nullptr);
    // Print Direct: every page on a printer without the print dialog.
    static PrintJob::Result PrintDirect(CVantraView& view, const QString& printerName, QWidget* parent);
    // The printer Print Direct uses: the one chosen last in the print
    // dialog while it is still there, else the desktop's default printer,
    // else the first printer set up; empty when there is none.
    static QString DirectPrinter();
    // The pages from..to (all by default) into a PDF file.
    static PrintJob::Result PrintToPdf(CVantraView& view, const QString& path, PrintInfo info = PrintInfo(),
                                       std::string* error = nullptr);
    // Runs the job on a printer already set up (the preview's, a test's). A
    // PDF file replaces the file of that name only once every page printed
    // and the whole PDF is there; else the job fails, error naming the file
    // and the cause.
    static PrintJob::Result PrintOn(CVantraView& view, QPrinter& printer, PrintInfo& info,
                                    QWidget* progressParent, std::string* error = nullptr);
    static void Preview(CVantraView& view, QWidget* parent);
    // The last page the print dialog offers: the pages of the print layout
    // on this printer (at least 1), which the screen layout (one endless
    // page in continuous view) need not have.
    static int DialogPageCount(CVantraView& view, QPrinter& printer);

    // What the "Printing" progress dialog says: the document, the printer, its port
    // (the file's name when printing to a file) and the page printing now;
    // a line without a value is left out.
    static QString ProgressText(const QString& document, const QString& printer, const QString& port, int page);

private:
    // The printer the print dialog printed on last in this run.
    static QString s_lastPrinter;
    static PrintJob::Result PrintPages(CVantraView& view, QPrinter& printer, PrintInfo& info, QWidget* progressParent,
                                       const QString& port);
    static QString PrinterText(const QPrinter& printer);
    static QString PortText(const QPrinter& printer);
};

}  // namespace vantra
