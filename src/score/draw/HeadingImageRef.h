#pragma once

#include <optional>
#include <string>

#include "score/draw/HtmlHeadingParser.h"

namespace vantra {

// What a picture tag of a heading asks for:
//   <bmp srcfile=NAME | idres=N  [width=] [height=] [mask[=COLOUR]]>
//   <icon srcfile=NAME | idres=N [width=] [height=]>
//   <ilst [srcfile=NAME | idres=N] index=I [cx=] [cy=] [width=] [height=] [mask[=COLOUR]]>
// "src" is taken for "srcfile". A bitmap or icon shows the whole picture;
// an image list is a strip of cells cx wide and cy high, of which cell I is
// shown (without a source: the program's own list of 16 x 16 cells with
// magenta as the see-through colour). Sizes are pixels ("16", "16px") or a
// percentage of the picture's own size ("50%"); mask makes the top-left
// pixel's colour (or the colour given) see-through.
struct HeadingImageRef {
    enum class Kind { Bitmap, Icon, ImageList };

    Kind kind = Kind::Bitmap;
    std::string file;    // as written, empty when none
    int resource = -1;   // idres, -1 when none
    int index = 0;       // image list cell
    std::string cellWidth, cellHeight;  // cx, cy as written
    std::string width, height;          // as written
    bool mask = false;
    std::string maskColour;  // empty: the top-left pixel's

    // The reference a start tag makes, nullopt for any other tag.
    static std::optional<HeadingImageRef> FromTag(const HtmlToken& tag);
    // The name a message shows: the file, "picture N" or "image list cell I".
    std::string Name() const;
    // A size attribute in pixels: "16", "16px", or a percentage of natural
    // ("50%"); nullopt when empty, unreadable, negative or absurd.
    static std::optional<double> Pixels(const std::string& text, double natural);
    bool UsesProgramList() const { return kind == Kind::ImageList && file.empty() && resource < 0; }
};

}  // namespace vantra
