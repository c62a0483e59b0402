#pragma once

#include <string>

namespace vantra {

class CVantraDoc;

// What a PDF of the score names as its title and author: the first tune's
// title and composer as the page prints them, in plain text. A score
// without a titled tune is named by its file.
class PrintedTitle {
public:
    static std::string Title(const CVantraDoc& doc);
    static std::string Composer(const CVantraDoc& doc);

private:
    static std::string Plain(const std::string& heading);
};

}  // namespace vantra
