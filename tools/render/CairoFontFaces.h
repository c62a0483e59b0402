#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <QRawFont>
#include <QRectF>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace vantra {

// A face as cairo draws it and, for the program's music-symbol face, the
// boxes its glyphs' outlines lie in.
class CairoFace {
public:
    CairoFace(cairo_font_face_t* face, FT_Face outlines) : m_face(face), m_outlines(outlines) {}

    cairo_font_face_t* Face() const { return m_face; }
    // The box the glyph's outline lies in (its control box: font units, y
    // up); none when the face is not the music-symbol face or the glyph has
    // no outline.
    std::optional<QRectF> InkBox(unsigned glyph);
    // Font units an em (1 without boxes).
    double UnitsPerEm() const;

private:
    cairo_font_face_t* m_face;
    FT_Face m_outlines;
    std::mutex m_mutex;
    std::unordered_map<unsigned, std::optional<QRectF>> m_boxes;
};

// The cairo faces of the fonts Qt shapes with, found through fontconfig
// (which also holds the program's own registered font) and opened once for
// the process: every document of a batch draws with the same faces.
class CairoFontFaces {
public:
    static CairoFontFaces& Instance();

    // The face of a font Qt shaped with; null when cairo cannot open it.
    CairoFace* For(const QRawFont& font);

private:
    CairoFontFaces();
    std::unique_ptr<CairoFace> Open(const QRawFont& font);

    std::mutex m_mutex;
    FT_Library m_library = nullptr;
    std::map<std::string, std::unique_ptr<CairoFace>> m_faces;
};

}  // namespace vantra
