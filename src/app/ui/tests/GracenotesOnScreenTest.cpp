// The gracenotes of lines set at their tightest on paper keep their hair of
// white before the melody notes they lead into on the screen too, at every
// zoom typed into the zoom box: the screen measures its glyphs at the
// zoom's font sizes, in its own units, and a bar the paper sets at its
// tightest comes out a little too full there, so it closes its notes up.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <optional>
#include <string>

#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "engraving/PageChecks.h"
#include "engraving/TightLine.h"
#include "formats/common/tests/BuiltInDocumentServices.h"
#include "platform/qt/MeasuredRecording.h"
#include "platform/qt/QtSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PrintPreparation.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;

// The white a gracenote keeps before its melody note's head, in staff spaces.
constexpr double kHair = 0.1;

// Doublings, G and thumb strikes, grips, throws and taorluaths, each before
// every melody note: the endings of gracenote groups that came nearest
// their heads on the screen.
const char* const kEmbellishments[] = {"dbe", "dbb", "dbhg", "dbha", "gstb", "gste", "hvthrd", "tar", "gc", "htarlabrea"};
const char* const kZooms[] = {"50", "55", "60", "66", "70", "74", "80", "90", "100", "110", "125", "150", "200", "300"};

std::string EveryMelodyNoteAfter(const std::string& token) {
    const char* const melody[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};
    std::string music;
    for (size_t i = 0; i < std::size(melody); ++i) music += token + " " + melody[i] + "_8 " + (i % 3 == 2 && i < 8 ? "! " : "");
    return music;
}

// The tune's line set at its tightest on paper, saved in the program's own
// format (which keeps its page and its lines) for the window to open.
fs::path SaveAtItsTightest(const std::string& token, const fs::path& folder) {
    testing::BuiltInDocumentServices services;
    QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    QtSurface measuring(painter, SurfaceMapping::Metric(96.0, 96.0), true);
    const std::string source = corpus::OneLineTune(EveryMelodyNoteAfter(token));
    CVantraDoc doc(services.services);
    corpus::OpenNarrowed(doc, source, corpus::TightestCut(services.services, measuring, source));
    PrintPreparation::SetImportedOnPaper(doc, measuring);
    const fs::path saved = folder / (token + ".vt3");
    EXPECT_TRUE(doc.OnSaveDocument(saved));
    return saved;
}

std::string Contacts(const corpus::RecordedPage& page) { return corpus::GracenotesTouchingTheirMelodyHeads(page, kHair); }

TEST(GracenotesOnScreenTest, KeepTheirHairBeforeTheirMelodyNotesInATightestLineAtEveryZoom) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    MainFrame* frame = testing::ShowActiveMainWindow(h);
    ASSERT_NE(frame, nullptr);
    std::string faults;
    for (const char* token : kEmbellishments) {
        AppDocument* doc = h.App().OpenDocumentFile(SaveAtItsTightest(token, h.folder.Path()).string());
        ASSERT_NE(doc, nullptr) << token;
        ChildFrame* child = frame->Documents()->ActiveFrame();
        ASSERT_NE(child, nullptr);
        for (const char* zoom : kZooms) {
            testing::TypeZoom(h, zoom);
            // The box shows the zoom the view took (some it rounds to the nearest it sets fonts at).
            const std::string shown = frame->ZoomBox()->currentText().toStdString();
            testing::LookAtShownDrawing(*child->ScoreView(), [&](MeasuredRecording& screen) {
                const std::string own = Contacts(corpus::RecordedPage(screen));
                if (!own.empty()) faults += std::string(token) + " at " + shown + ":\n" + own;
            });
        }
        QImage probe(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&probe);
        QtSurface real(painter, SurfaceMapping::Metric(96.0, 96.0), true);
        const std::string printed = corpus::ForEachPrintedPage(*doc->Score(), real, Contacts);
        if (!printed.empty()) faults += std::string(token) + " printed:\n" + printed;
        h.App().CloseDocument(doc);
    }
    EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace vantra
