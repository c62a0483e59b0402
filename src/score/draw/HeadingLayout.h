#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Rect.h"
#include "platform/Size.h"
#include "score/draw/HeadingRunStyle.h"
#include "score/draw/HtmlHeadingParser.h"

namespace vantra {

class Surface;
class HeadingTable;
struct Image;

// Horizontal and vertical placement of a heading's lines in its rectangle.
enum class HeadingHAlign { Left, Centre, Right };
enum class HeadingVAlign { Top, Middle, Bottom };

// Lays a heading's tokens out in lines on a surface and draws them.
//
// Text flows in runs of one style; <br> ends a line and <t> moves on to the
// next tab stop, every kTabStopChars average character widths of the body
// font from the line's start. With a maximum width, a line breaks before a
// word that would pass it (a word wider than the whole width stands alone
// on its line). A line is as high as its tallest run (ascent + descent); an
// empty line as high as the style in force. All sizes are positive logical
// units of the surface.
//
// Pictures (<bmp>, <icon>, <ilst>, see HeadingImageRef) stand on the
// baseline like a word, one pixel being 1/96 inch at the layout's scale; a
// picture that cannot be read takes the room its width and height ask for,
// or none, and draws nothing. A <table> stands on lines of its own (see
// HeadingTable); tables nest up to kMaxTableDepth deep, deeper table tags
// are ignored and their text flows on.
class HeadingLayout {
public:
    static constexpr int kTabStopChars = 8;
    static constexpr int kMaxTableDepth = 4;
    static constexpr double kPixelsPerInch = 96.0;

    enum class RunKind { Text, Tab, Picture, Table };
    struct Run {
        HeadingRunStyle style;
        std::string text;
        int x = 0;  // from the line's start
        int width = 0;
        RunKind kind = RunKind::Text;
        int height = 0;  // of a picture or table, standing on the baseline
        std::shared_ptr<const Image> image;
        std::shared_ptr<const HeadingTable> table;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
        int ascent = 0;
        int descent = 0;
        int Height() const { return ascent + descent; }
    };

    // areaWidth: the width percentages of tables refer to (0: none).
    HeadingLayout(Surface& surface, const HeadingRunStyle& body, double scale, int maxWidth, int areaWidth = 0,
                  int depth = 0);
    ~HeadingLayout();

    void Build(const std::vector<HtmlToken>& tokens);
    const std::vector<Line>& Lines() const { return m_lines; }
    // (widest line, sum of line heights)
    Size Extent() const;
    // Draws the lines into bounds (either orientation), each line placed
    // across by hAlign and the block placed down by vAlign.
    void Draw(const Rect& bounds, HeadingHAlign hAlign, HeadingVAlign vAlign) const;

    // Logical units of a length in pixels at this layout's scale.
    int PixelsToUnits(double pixels) const;
    // The problems met with pictures while building, one a picture.
    const std::vector<std::string>& ImageProblems() const { return m_imageProblems; }

private:
    struct Piece {
        HeadingRunStyle style;
        std::string text;
        RunKind kind = RunKind::Text;
        int width = 0;
        int height = 0;
        std::shared_ptr<const Image> image;
        std::shared_ptr<const HeadingTable> table;
    };
    struct Metrics {
        int ascent = 0;
        int descent = 0;
    };

    void AddText(const std::string& text, const HeadingRunStyle& style);
    void AddWord(const std::string& word, const HeadingRunStyle& style);
    void AddTab(const HeadingRunStyle& style);
    void AddPicture(const HtmlToken& tag, const HeadingRunStyle& style);
    size_t AddTable(const std::vector<HtmlToken>& tokens, size_t start, const HeadingRunStyle& style);
    void AddBox(Piece piece);
    void DrawLine(const Line& line, int x, int baseline) const;
    void EndLine(const HeadingRunStyle& style, bool wrapped = false);
    void DropTrailingBlanks();
    void PlaceRuns(Line& line) const;
    void SetLineHeight(Line& line, const HeadingRunStyle& style) const;
    int Measure(const std::string& text, const HeadingRunStyle& style) const;
    Metrics MeasureFont(const HeadingRunStyle& style) const;
    void SelectStyle(const HeadingRunStyle& style) const;
    int TabStop() const;

    Surface& m_surface;
    HeadingRunStyle m_body;
    double m_scale;
    int m_maxWidth;
    int m_areaWidth;
    int m_depth;
    std::vector<std::string> m_imageProblems;
    std::vector<Piece> m_pending;  // the line being filled
    int m_pendingWidth = 0;
    bool m_pendingHasText = false;
    std::vector<Line> m_lines;
};

}  // namespace vantra
