#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantra {

class CVantraDoc;
class Surface;

// What the MusicXML export takes from the application: default colours of
// the texts (a text in its default colour carries no colour), the staff
// spacing, the heading offset, the page view, the day written into the
// file and the surface texts are measured on. Colours are colour references (red in the low byte).
struct MusicXmlExportOptions {
    uint32_t headerColour = 0;     // setting 67
    uint32_t footerColour = 0;     // setting 76
    uint32_t titleColour = 0;      // setting 22
    uint32_t categoryColour = 0;   // setting 31
    uint32_t composerColour = 0;   // setting 40
    uint32_t noteTextColour = 0;   // setting 58
    uint32_t staffColour = 0;      // setting 85
    float staffSpacing = 0.0f;     // setting 93, 0.1 mm
    int headingOffset = 100;       // "Settings"/"XMLHeadingOffset", 0.1 mm
    bool pageView = false;         // the score was shown in the page view
    std::string encodingDate;      // "YYYY-MM-DD"; empty: today
    // The instrument's name for an instrument number (the description of
    // the sample library without its leading field); unset or empty: the
    // staff kind's name.
    std::function<std::string(int instrument)> instrumentName;
    // What texts are measured with: the surface the layout measures on, so
    // that positions written match what is drawn. Unset: a surface of fixed
    // simple metrics.
    Surface* measuring = nullptr;

    // The options of the document's own defaults: the colours of its
    // default fonts, its default staff spacing and its view.
    static MusicXmlExportOptions ForDocument(const CVantraDoc& doc);
};

}  // namespace vantra
