#include "view/ui/QtPrintDevice.h"

#include <exception>
#include <filesystem>
#include <string>

#include <QFile>
#include <QPrinter>

#include "platform/AtomicFile.h"
#include "platform/PdfInfoEntry.h"
#include "platform/ReadFile.h"
#include "platform/qt/QtSurface.h"

namespace vantra {

QtPrintDevice::QtPrintDevice(QPrinter& printer) : m_printer(printer) {}

QtPrintDevice::~QtPrintDevice() {
    m_surface.reset();
    if (m_painter.isActive()) m_painter.end();
}

void QtPrintDevice::SetProgress(std::function<void(int)> show, std::function<bool()> cancelled) {
    m_show = std::move(show);
    m_cancelled = std::move(cancelled);
}

// The printable area in 0.1 mm, y up, from the printer's paint rectangle.
Rect QtPrintDevice::PrintableLogical() const {
    const QRect paint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    const double unitsX = SurfaceMapping::kMetricUnitsPerInch / m_printer.logicalDpiX();
    const double unitsY = SurfaceMapping::kMetricUnitsPerInch / m_printer.logicalDpiY();
    return Rect(0, 0, static_cast<int>(paint.width() * unitsX), -static_cast<int>(paint.height() * unitsY));
}

bool QtPrintDevice::StartDoc(const std::string& jobName) {
    m_printer.setDocName(QString::fromStdString(jobName));
    m_firstPage = true;
    return m_painter.isActive() || m_painter.begin(&m_printer);
}

bool QtPrintDevice::StartPage() {
    if (!m_firstPage && !m_printer.newPage()) return false;
    m_firstPage = false;
    m_surface = std::make_unique<QtSurface>(m_painter, QtSurface::MetricMapping(m_printer), true);
    return true;
}

bool QtPrintDevice::EndPage() {
    m_surface.reset();
    return m_painter.isActive();
}

void QtPrintDevice::EndDoc() {
    m_surface.reset();
    if (m_painter.isActive()) m_painter.end();
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()) AddAuthor();
}

// The toolkit writes a PDF's title but no author: it is added to the file
// written, which is replaced whole (a file that cannot be read back or
// changed keeps what was printed).
void QtPrintDevice::AddAuthor() {
    if (m_author.empty()) return;
    const std::filesystem::path path = m_printer.outputFileName().toStdString();
    try {
        std::string pdf = ReadWholeFile(path);
        if (PdfInfoEntry::Add(pdf, "Author", m_author)) WriteFileAtomically(path, pdf);
    } catch (const std::exception&) {
    }
}

// A printer drops the job; a PDF that was begun is not left half written.
void QtPrintDevice::AbortDoc() {
    m_surface.reset();
    m_printer.abort();
    if (m_painter.isActive()) m_painter.end();
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()) {
        QFile::remove(m_printer.outputFileName());
    }
}

Surface& QtPrintDevice::PageSurface() { return *m_surface; }

void QtPrintDevice::ShowPage(int page) {
    if (m_show) m_show(page);
}

bool QtPrintDevice::ContinuePrinting() { return !(m_cancelled && m_cancelled()); }

}  // namespace vantra
