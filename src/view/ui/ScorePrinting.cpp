#include "view/ui/ScorePrinting.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

#include "platform/FileError.h"
#include "platform/PrintedPdfFile.h"
#include "score/document/CVantraDoc.h"
#include "view/CVantraView.h"
#include "view/ui/QtPrintDevice.h"

namespace vantra {

QString ScorePrinting::s_lastPrinter;

QString ScorePrinting::ProgressText(const QString& document, const QString& printer, const QString& port, int page) {
    QString text = QStringLiteral("Printing");
    const std::pair<const char*, QString> lines[] = {
        {"Document : ", document}, {"Printer : ", printer}, {"Port : ", port}, {"Page : ", QString::number(page)}};
    for (const auto& [label, value] : lines) {
        if (!value.isEmpty()) text += QStringLiteral("\n") + QString::fromLatin1(label) + value;
    }
    return text;
}

QString ScorePrinting::PrinterText(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return QStringLiteral("PDF file");
    return printer.printerName();
}

// A print to a file shows the file's name where a printer shows its place.
QString ScorePrinting::PortText(const QPrinter& printer) {
    if (!printer.outputFileName().isEmpty()) return QFileInfo(printer.outputFileName()).fileName();
    return QPrinterInfo::printerInfo(printer.printerName()).location();
}

void ScorePrinting::SetUpPrinter(QPrinter& printer, const CVantraView& view) {
    const PageSettings& page = view.GetDocument().m_pageSettings;
    const QSizeF millimetres(page.paperSize.cx / 10.0, page.paperSize.cy / 10.0);
    const bool landscape = page.paperSize.cx > page.paperSize.cy;
    const QPageSize size(landscape ? millimetres.transposed() : millimetres, QPageSize::Millimeter);
    printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(false);
    // The print dialog proposes its PDF file after the document name: the
    // title without the window's modified mark. The print job names the PDF
    // itself by the tune's printed title when it starts.
    printer.setDocName(QString::fromStdString(PrintJob::JobTitle(view.GetDocument().GetTitle())));
}

// Printing to a PDF file goes through the safe-save file: the printer writes
// its temporary, which replaces the chosen file only when the whole job has
// printed and the PDF it wrote is whole (the toolkit's printer says nothing
// when its writes fail). A cancelled or failed job, a full disk or a crash
// leaves the file that was there as it was.
PrintJob::Result ScorePrinting::PrintOn(CVantraView& view, QPrinter& printer, PrintInfo& info,
                                        QWidget* progressParent, std::string* error) {
    const QString port = PortText(printer);
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return PrintPages(view, printer, info, progressParent, port);
    const QString target = printer.outputFileName();
    try {
        PrintedPdfFile file(std::filesystem::path(target.toStdString()));
        printer.setOutputFileName(QString::fromStdString(file.WritePath().string()));
        const PrintJob::Result result = PrintPages(view, printer, info, progressParent, port);
        printer.setOutputFileName(target);
        if (result == PrintJob::Result::Printed) file.Commit();
        return result;  // a job that did not print takes the temporary with it
    } catch (const FileError& e) {
        printer.setOutputFileName(target);
        if (error != nullptr) *error = e.what();
        return PrintJob::Result::Failed;
    }
}

PrintJob::Result ScorePrinting::PrintPages(CVantraView& view, QPrinter& printer, PrintInfo& info,
                                           QWidget* progressParent, const QString& port) {
    QtPrintDevice device(printer);
    std::unique_ptr<QProgressDialog> progress;
    if (progressParent != nullptr) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Printing"), QStringLiteral("Cancel"), 0, 0,
                                                     progressParent);
        progress->setWindowTitle(QStringLiteral("Vantra3"));
        progress->setWindowModality(Qt::WindowModal);
        progress->show();
    }
    QProgressDialog* dialog = progress.get();
    const QString document = QString::fromStdString(PrintJob::JobTitle(view.GetDocument().GetTitle()));
    const QString printerText = PrinterText(printer);
    device.SetProgress(
        [dialog, document, printerText, port](int page) {
            if (dialog == nullptr) return;
            dialog->setLabelText(ProgressText(document, printerText, port, page));
            QApplication::processEvents();
        },
        [dialog] {
            if (dialog == nullptr) return false;
            QApplication::processEvents();
            return dialog->wasCanceled();
        });
    return PrintJob(view, device).Run(info);
}

PrintJob::Result ScorePrinting::PrintToPdf(CVantraView& view, const QString& path, PrintInfo info,
                                           std::string* error) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, view);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return PrintOn(view, printer, info, nullptr, error);
}

int ScorePrinting::DialogPageCount(CVantraView& view, QPrinter& printer) {
    return std::max(1, view.PrintLayoutPageCount(QtPrintDevice(printer).PrintableLogical()));
}

// Naming the file turns the printer to PDF; a printer that was there is
// chosen again, and the dialog still offers the name for a print to a file.
void ScorePrinting::ProposePdf(QPrinter& printer, const QString& pdf) {
    if (pdf.isEmpty()) return;
    const bool native = printer.outputFormat() == QPrinter::NativeFormat;
    printer.setOutputFileName(pdf);
    if (native) printer.setOutputFormat(QPrinter::NativeFormat);
}

PrintJob::Result ScorePrinting::PrintWithDialog(CVantraView& view, QWidget* parent, const QString& pdf,
                                                std::string* error) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, view);
    ProposePdf(printer, pdf);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, DialogPageCount(view, printer));
    if (dialog.exec() != QDialog::Accepted) return PrintJob::Result::Cancelled;
    // A printer chosen prints on paper, never into the file proposed; it is
    // Print Direct's printer from now on.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        printer.setOutputFileName(QString());
        s_lastPrinter = printer.printerName();
    }
    PrintInfo info;
    if (printer.printRange() == QPrinter::PageRange) {
        info.fromPage = printer.fromPage();
        info.toPage = printer.toPage();
        info.rangeChosen = true;
    }
    return PrintOn(view, printer, info, parent, error);
}

QString ScorePrinting::DirectPrinter() {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (!s_lastPrinter.isEmpty() && printers.contains(s_lastPrinter)) return s_lastPrinter;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (!fallback.isEmpty()) return fallback;
    return printers.isEmpty() ? QString() : printers.front();
}

PrintJob::Result ScorePrinting::PrintDirect(CVantraView& view, const QString& printerName, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    SetUpPrinter(printer, view);
    PrintInfo info;
    return PrintOn(view, printer, info, parent);
}

void ScorePrinting::Preview(CVantraView& view, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, view);
    view.OnBeginPreview();
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&view](QPrinter* target) {
        PrintInfo info;
        PrintOn(view, *target, info, nullptr);
    });
    dialog.exec();
    view.OnEndPreview();
}

}  // namespace vantra
