#include "CairoFontFaces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/qt/SymbolFont.h"

namespace vantra {
namespace {

struct FaceFile {
    std::string path;
    int index = 0;
};

std::optional<FaceFile> FileOf(FcPattern* face) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FaceFile found{reinterpret_cast<const char*>(file), 0};
    FcPatternGetInteger(face, FC_INDEX, 0, &found.index);
    return found;
}

FcPattern* Named(const QByteArray& family, const QByteArray& style) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    if (!style.isEmpty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
    return pattern;
}

// The file of the one installed face of that family and style, looked up by
// name; none when no face or more than one has those names. A lookup is a
// small part of a match, which runs every rule of the configuration and
// costs more than opening the face.
std::optional<FaceFile> OnlyFaceNamed(const QByteArray& family, const QByteArray& style) {
    if (style.isEmpty()) return std::nullopt;
    FcPattern* pattern = Named(family, style);
    FcObjectSet* wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* faces = FcFontList(nullptr, pattern, wanted);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    std::optional<FaceFile> found;
    if (faces && faces->nfont == 1) found = FileOf(faces->fonts[0]);
    if (faces) FcFontSetDestroy(faces);
    return found;
}

// The file fontconfig matches for that family and style.
std::optional<FaceFile> MatchedFace(const QByteArray& family, const QByteArray& style) {
    FcPattern* pattern = Named(family, style);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::optional<FaceFile> found;
    if (match) {
        found = FileOf(match);
        FcPatternDestroy(match);
    }
    return found;
}

}  // namespace

std::optional<QRectF> CairoFace::InkBox(unsigned glyph) {
    if (!m_outlines) return std::nullopt;
    std::lock_guard lock(m_mutex);
    const auto found = m_boxes.find(glyph);
    if (found != m_boxes.end()) return found->second;
    std::optional<QRectF> box;
    if (FT_Load_Glyph(m_outlines, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        m_outlines->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox cbox;
        FT_Outline_Get_CBox(&m_outlines->glyph->outline, &cbox);
        box = QRectF(cbox.xMin, cbox.yMin, cbox.xMax - cbox.xMin, cbox.yMax - cbox.yMin);
    }
    return m_boxes.emplace(glyph, box).first->second;
}

double CairoFace::UnitsPerEm() const {
    return m_outlines ? m_outlines->units_per_EM : 1.0;
}

CairoFontFaces& CairoFontFaces::Instance() {
    static CairoFontFaces* faces = new CairoFontFaces;  // outlives every surface
    return *faces;
}

CairoFontFaces::CairoFontFaces() {
    FT_Init_FreeType(&m_library);
}

CairoFace* CairoFontFaces::For(const QRawFont& font) {
    const std::string key = (font.familyName() + '\x1F' + font.styleName()).toStdString();
    std::lock_guard lock(m_mutex);
    const auto found = m_faces.find(key);
    if (found != m_faces.end()) return found->second.get();
    return m_faces.emplace(key, Open(font)).first->second.get();
}

// The music-symbol face gets a second FreeType face of its own for reading
// glyph outlines, so that cairo's use of its face is never disturbed.
std::unique_ptr<CairoFace> CairoFontFaces::Open(const QRawFont& font) {
    const QByteArray family = font.familyName().toUtf8();
    const QByteArray style = font.styleName().toUtf8();
    std::optional<FaceFile> file = OnlyFaceNamed(family, style);
    if (!file) file = MatchedFace(family, style);
    FT_Face ftFace = nullptr, outlines = nullptr;
    if (file) {
        const char* path = file->path.c_str();
        if (FT_New_Face(m_library, path, file->index, &ftFace) != 0) ftFace = nullptr;
        if (ftFace && font.familyName() == QLatin1String(kSymbolFontFamily) &&
            FT_New_Face(m_library, path, file->index, &outlines) != 0) {
            outlines = nullptr;
        }
    }
    if (!ftFace) return nullptr;
    return std::make_unique<CairoFace>(cairo_ft_font_face_create_for_ft_face(ftFace, FT_LOAD_NO_HINTING),
                                       outlines);
}

}  // namespace vantra
