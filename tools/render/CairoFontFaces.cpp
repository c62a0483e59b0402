#include "CairoFontFaces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/qt/SymbolFont.h"

namespace vantra {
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
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    if (!style.isEmpty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    int index = 0;
    FT_Face ftFace = nullptr, outlines = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        const char* path = reinterpret_cast<const char*>(file);
        if (FT_New_Face(m_library, path, index, &ftFace) != 0) ftFace = nullptr;
        if (ftFace && font.familyName() == QLatin1String(kSymbolFontFamily) &&
            FT_New_Face(m_library, path, index, &outlines) != 0) {
            outlines = nullptr;
        }
    }
    if (match) FcPatternDestroy(match);
    if (!ftFace) return nullptr;
    return std::make_unique<CairoFace>(cairo_ft_font_face_create_for_ft_face(ftFace, FT_LOAD_NO_HINTING),
                                       outlines);
}

}  // namespace vantra
