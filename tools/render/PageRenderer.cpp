#include "PageRenderer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPdfWriter>
#include <QPainter>
#include <QSvgGenerator>

#include "CairoPdfSurface.h"
#include "CairoShortcuts.h"
#include "platform/PdfInfoEntry.h"
#include "platform/SurfaceMapping.h"
#include "platform/qt/AtomicFileDevice.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/document/PrintedTitle.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CStaff.h"

#include <cstdio>

namespace vantra {

namespace {

constexpr double kScreenDpi = 96.0;
constexpr int kPdfResolution = 1200;
constexpr double kUnitsPerInch = 254.0;

// Qt's PNG writer turns quality 80 into zlib's fastest level (1; 90 and more
// would store the pixels uncompressed): score pages are mostly white, so the
// files stay small while encoding is faster than at the default level.
constexpr int kPngQuality = 80;

// Whether every pixel is grey (red, green and blue equal): then the page is
// stored as 8-bit greyscale, a quarter of the bytes of RGBA to encode.
bool IsGrey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return false;
        }
    }
    return true;
}

// Finishes a safe-save output: its bytes replace the target only when the
// writer reported no failure.
bool Finish(AtomicFileDevice& device, bool written, const std::filesystem::path& path, std::string& error) {
    if (!written) {
        error = device.Error().empty() ? "Cannot write " + path.string() : device.Error();
        return false;
    }
    if (!device.Commit()) {
        error = device.Error();
        return false;
    }
    return true;
}

}  // namespace

PageRenderer::PageRenderer(CVantraDoc& doc, int zoomPercent)
    : m_doc(doc), m_drawing(doc), m_zoomPercent(zoomPercent) {
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface measuring(painter, SurfaceMapping::Metric(kScreenDpi, kScreenDpi), true);
    m_pages = PrintPreparation(m_doc).Prepare(measuring);
    if (qEnvironmentVariableIsSet("VANTRA_RENDER_DEBUG")) DumpLayout();
}

void PageRenderer::DumpLayout() const {
    std::fprintf(stderr, "pages %d, print rect %d %d %d %d\n", m_pages, m_doc.m_printRect.left,
                 m_doc.m_printRect.top, m_doc.m_printRect.right, m_doc.m_printRect.bottom);
    for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
        const CStaff* staff = m_doc.m_staffs.GetNext(pos);
        const Rect& r = staff->m_rect;
        const LogFont& font = staff->m_fonts[CStaff::kFontStaff].logFont;
        std::fprintf(stderr, "staff flags %#x kind %d page %d rect %d %d %d %d font '%s' %d bars %zu\n",
                     staff->m_flags, staff->m_kind, staff->GetPageNumber(), r.left, r.top, r.right, r.bottom,
                     font.faceName.c_str(), font.height, staff->m_bars.GetCount());
        for (auto bars = staff->m_bars.GetHeadPosition(); bars;) {
            const CBar* bar = staff->m_bars.GetNext(bars);
            std::fprintf(stderr, "  bar %d..%d tightest %d natural %d first note %d\n", bar->m_rect.left,
                         bar->m_rect.right, bar->m_spacing.Minimum(), bar->m_spacing.Natural(),
                         bar->m_firstNoteX);
            for (auto notes = bar->m_notes.GetHeadPosition(); notes;) {
                const CNote* note = bar->m_notes.GetNext(notes);
                if (note->m_markWord != 0) {
                    std::fprintf(stderr, "  note pitch %d marks %#x text '%s'\n", note->m_pitch,
                                 note->m_markWord, note->m_text.c_str());
                }
            }
        }
    }
}

PageRenderer::~PageRenderer() = default;

double PageRenderer::RasterDpi() const {
    return kScreenDpi * m_zoomPercent / 100.0;
}

std::filesystem::path PageRenderer::NumberedPath(const std::filesystem::path& path, int page) {
    std::filesystem::path numbered = path;
    numbered.replace_filename(path.stem().string() + "-" + std::to_string(page) + path.extension().string());
    return numbered;
}

// Logical (paper left, paper top) of the first page lands on the device's corner.
SurfaceMapping PageRenderer::PageMapping(double dpi) const {
    const Rect paper = m_doc.m_pageSettings.PageRect();
    SurfaceMapping mapping = SurfaceMapping::Metric(dpi, dpi);
    const Point corner = mapping.LogicalToDevice(Point{paper.left, paper.top});
    mapping.SetDeviceOrigin({-corner.x, -corner.y});
    return mapping;
}

void PageRenderer::DrawPage(QPainter& painter, const QPaintDevice&, double dpi, int page) {
    QtSurface surface(painter, PageMapping(dpi), true);
    m_drawing.PrintPage(surface, page);
}

// PDF pages are drawn with cairo: measured like every other device, with
// fonts opened once a process and embedded once a document (see
// CairoPdfSurface). The device units are those of the toolkit's PDF writer
// at kPdfResolution, scaled to the PDF's points. Should a font not open for
// cairo, the toolkit's writer draws the document instead.
bool PageRenderer::WritePdf(const std::filesystem::path& path, std::string& error) {
    bool written = true;
    {
        AtomicFileDevice file(path);
        if (!file.IsReady()) {
            error = file.Error();
            return false;
        }
        if (DrawPdfWithCairo(file, written)) return Finish(file, written, path, error);
    }  // the file cairo could not draw whole is given up
    return WritePdfWithToolkit(path, error);
}

namespace {

// What cairo writes, gathered into stretches of a megabyte that go to the
// file as they fill.
class PdfStream {
public:
    explicit PdfStream(AtomicFileDevice& file) : m_file(file) { m_buffer.reserve(kStretch); }

    static cairo_status_t Write(void* stream, const unsigned char* data, unsigned int length) {
        auto& self = *static_cast<PdfStream*>(stream);
        self.m_buffer.append(reinterpret_cast<const char*>(data), length);
        if (self.m_buffer.size() >= kStretch && !self.Flush()) return CAIRO_STATUS_WRITE_ERROR;
        return CAIRO_STATUS_SUCCESS;
    }
    bool Flush() {
        const auto size = static_cast<qint64>(m_buffer.size());
        m_written = m_written && m_file.write(m_buffer.data(), size) == size;
        m_buffer.clear();
        return m_written;
    }

private:
    static constexpr std::size_t kStretch = std::size_t{1} << 20;
    AtomicFileDevice& m_file;
    std::string m_buffer;
    bool m_written = true;
};

}  // namespace

bool PageRenderer::DrawPdfWithCairo(AtomicFileDevice& file, bool& written) {
    const Size paper = m_doc.m_pageSettings.paperSize;
    const double widthPoints = paper.cx / kUnitsPerInch * 72.0,
                 heightPoints = paper.cy / kUnitsPerInch * 72.0;
    PdfStream pdf(file);
    const auto write = &PdfStream::Write;
    // cairo compresses the pages and fonts at zlib's fastest level and
    // writes its numbers by the fast routines (see CairoShortcuts.h).
    const CairoShortcutScope shortcuts;
    cairo_surface_t* document = cairo_pdf_surface_create_for_stream(write, &pdf, widthPoints, heightPoints);
    cairo_pdf_surface_set_metadata(document, CAIRO_PDF_METADATA_TITLE, PrintedTitle::Title(m_doc).c_str());
    cairo_pdf_surface_set_metadata(document, CAIRO_PDF_METADATA_CREATOR, "vantra3-render");
    // No creation date: the same score gives the same bytes every time it
    // is printed, for diffs, caches and reproducible songbooks (an empty
    // date makes cairo leave the entry out).
    cairo_pdf_surface_set_metadata(document, CAIRO_PDF_METADATA_CREATE_DATE, "");
    const std::string author = PrintedTitle::Composer(m_doc);
    if (!author.empty()) cairo_pdf_surface_set_metadata(document, CAIRO_PDF_METADATA_AUTHOR, author.c_str());
    cairo_t* cairo = cairo_create(document);
    const double scale = 72.0 / kPdfResolution;
    bool complete = true;
    for (int page = 1; page <= m_pages && complete; ++page) {
        cairo_save(cairo);
        cairo_scale(cairo, scale, scale);
        {
            CairoPdfSurface surface(cairo, PageMapping(kPdfResolution), widthPoints / scale,
                                    heightPoints / scale);
            m_drawing.PrintPage(surface, page);
            complete = !surface.MissedFont();
        }
        cairo_restore(cairo);
        cairo_show_page(cairo);
    }
    cairo_destroy(cairo);
    cairo_surface_finish(document);
    const cairo_status_t status = cairo_surface_status(document);
    cairo_surface_destroy(document);
    written = pdf.Flush();
    // A write the file refused is its own failure, not cairo's.
    return complete && (status == CAIRO_STATUS_SUCCESS || !written);
}

bool PageRenderer::WritePdfWithToolkit(const std::filesystem::path& path, std::string& error) {
    AtomicFileDevice file(path);
    if (!file.IsReady()) {
        error = file.Error();
        return false;
    }
    // Written in memory first: the toolkit's writer has no author, which
    // goes into the document after.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const Size paper = m_doc.m_pageSettings.paperSize;
    writer.setPageSize(QPageSize(QSizeF(paper.cx / 10.0, paper.cy / 10.0), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kPdfResolution);
    writer.setCreator("vantra3-render");
    writer.setTitle(QString::fromStdString(PrintedTitle::Title(m_doc)));
    QPainter painter;
    if (!painter.begin(&writer)) return Finish(file, false, path, error);
    for (int page = 1; page <= m_pages; ++page) {
        if (page > 1) writer.newPage();
        DrawPage(painter, writer, kPdfResolution, page);
    }
    if (!painter.end()) return Finish(file, false, path, error);
    std::string pdf = bytes.toStdString();
    PdfInfoEntry::Add(pdf, "Author", PrintedTitle::Composer(m_doc));
    // The same score gives the same bytes every time, as the cairo document does.
    PdfInfoEntry::Blank(pdf, "CreationDate");
    const bool written =
        file.write(pdf.data(), static_cast<qint64>(pdf.size())) == static_cast<qint64>(pdf.size());
    return Finish(file, written, path, error);
}

bool PageRenderer::WritePngs(const std::filesystem::path& path, std::vector<std::filesystem::path>& written,
                             std::string& error) {
    const double dpi = RasterDpi();
    const Size paper = m_doc.m_pageSettings.paperSize;
    const QSize pixels(static_cast<int>(paper.cx * dpi / kUnitsPerInch + 0.5),
                       static_cast<int>(paper.cy * dpi / kUnitsPerInch + 0.5));
    for (int page = 1; page <= m_pages; ++page) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMetre = static_cast<int>(dpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            DrawPage(painter, image, dpi, page);
        }
        // The page is opaque: grey pages as one byte a pixel, coloured ones
        // as three (no alpha channel to encode).
        image = image.convertToFormat(IsGrey(image) ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        const std::filesystem::path out = NumberedPath(path, page);
        AtomicFileDevice file(out);
        if (!file.IsReady()) {
            error = file.Error();
            return false;
        }
        QImageWriter writer(&file, "png");
        writer.setQuality(kPngQuality);
        if (!Finish(file, writer.write(image), out, error)) return false;
        written.push_back(out);
    }
    return true;
}

bool PageRenderer::WriteSvgs(const std::filesystem::path& path, std::vector<std::filesystem::path>& written,
                             std::string& error) {
    const double dpi = RasterDpi();
    const Size paper = m_doc.m_pageSettings.paperSize;
    const QSize pixels(static_cast<int>(paper.cx * dpi / kUnitsPerInch + 0.5),
                       static_cast<int>(paper.cy * dpi / kUnitsPerInch + 0.5));
    for (int page = 1; page <= m_pages; ++page) {
        const std::filesystem::path out = NumberedPath(path, page);
        AtomicFileDevice file(out);
        if (!file.IsReady()) {
            error = file.Error();
            return false;
        }
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(pixels);
        generator.setViewBox(QRect(QPoint(0, 0), pixels));
        generator.setResolution(static_cast<int>(dpi + 0.5));
        generator.setTitle(QString::fromStdString(PrintedTitle::Title(m_doc)));
        QPainter painter;
        if (!painter.begin(&generator)) return Finish(file, false, out, error);
        painter.fillRect(QRect(QPoint(0, 0), pixels), Qt::white);
        DrawPage(painter, generator, dpi, page);
        if (!Finish(file, painter.end(), out, error)) return false;
        written.push_back(out);
    }
    return true;
}

}  // namespace vantra
