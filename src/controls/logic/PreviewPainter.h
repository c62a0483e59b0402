#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Rect.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;
class CVantraDoc;
class Surface;

// What a preview shows, chosen by the control's id on its page.
enum class PreviewKind { Header, Footer, Title, Bar, Other };
PreviewKind PreviewKindForControl(int controlId);

// The reduced picture of the part of a printed page a property page edits:
// the page header or footer, the tune title block, or one bar of a staff,
// on pale paper with the page edges and margins as lines. It draws on a
// surface in the device mode (pixels, y down) with the control's client
// area at (0, 0). The pages feed it the page geometry (0.1 mm), font
// records and the objects being edited; it owns none of them.
class PreviewPainter {
public:
    static constexpr uint32_t kPaperColour = 0xEBFFFF;  // RGB 255,255,235
    static constexpr uint32_t kGreyColour = 0xC0C0C0;
    static constexpr uint32_t kLineStartFlag = 0x200;  // bar flags: the bar starts a line
    static constexpr uint32_t kLineEndFlag = 0x100;    // the bar ends a line

    explicit PreviewPainter(PreviewKind kind = PreviewKind::Other);
    ~PreviewPainter();
    PreviewPainter(const PreviewPainter&) = delete;
    PreviewPainter& operator=(const PreviewPainter&) = delete;

    PreviewKind Kind() const { return m_kind; }
    void SetKind(PreviewKind kind) { m_kind = kind; }
    void SetFonts(const FontSpec* first, const FontSpec* second, const FontSpec* third);
    // The flags word the bar preview reads (the bar's own, usually); null
    // goes back to the painter's own word.
    void SetFlagsRef(uint32_t* flags) { m_flags = flags != nullptr ? flags : &m_ownFlags; }
    uint32_t Flags() const { return *m_flags; }
    void SetMargins(int left, int top, int right, int bottom) { m_margins = {left, top, right, bottom}; }
    void SetExtent(int width, int height) { m_extentW = width; m_extentH = height; }
    void SetLineHeight(float height) { m_lineHeight = height; }
    void SetTitleAtPageTop(bool atTop) { m_titleAtTop = atTop; }
    // The header, footer or title text (field codes already expanded),
    // sections separated by U+00B8.
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& Text() const { return m_text; }

    // The bar preview's objects, owned by the page. The staff borrows a
    // working stack only while the bar is painted, so nothing is left
    // pointing at the preview when either goes away.
    void AttachObjects(CVantraDoc* doc, CStaff* staff, CBar* bar, int value);
    CStaff* Staff() const { return m_staff; }
    // The note a note sheet edits, one of the bar's: drawn pale among the
    // others, unless it has a colour of its own. Null for none.
    void SetEditedNote(CNote* note) { m_edited = note; }

    // The scale, line height and margins of a paint in a control of
    // width x height pixels on a screen of dpiX x dpiY.
    struct Geometry {
        double scale = 1.0;
        int line = 0;  // the previewed band's height in pixels
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Geometry Measure(int width, int height, double dpiX, double dpiY) const;

    void Paint(Surface& surface, int width, int height, double dpiX, double dpiY);

private:
    void DrawPageLines(Surface& surface, const Rect& r, const Geometry& g) const;
    void DrawBarLines(Surface& surface, const Rect& r, const Rect& band) const;
    void DrawTexts(Surface& surface, const Rect& r, const Geometry& g);
    void DrawBar(Surface& surface, const Rect& band, double scale, double dpiX, double dpiY);
    LogFont BarFont() const;
    int StaffMiddleShift(Surface& surface, const Rect& band, double scale, double dpiX, double dpiY, int height) const;

    PreviewKind m_kind;
    std::array<const FontSpec*, 3> m_fonts{};
    uint32_t m_ownFlags = 0x3002;
    uint32_t* m_flags = &m_ownFlags;
    std::array<int, 4> m_margins{};
    int m_extentW = 0;
    int m_extentH = 0;
    float m_lineHeight = 0.0f;
    bool m_titleAtTop = false;
    std::string m_text;
    CVantraDoc* m_doc = nullptr;
    CStaff* m_staff = nullptr;
    CBar* m_bar = nullptr;
    CNote* m_edited = nullptr;
    int m_value = 0;
    int m_nextBarKind = -1;
};

}  // namespace vantra
