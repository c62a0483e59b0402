#pragma once

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// What abcm2ps drew on a PostScript page: the brackets over endings and
// the bar lines under them, line by line of music.
namespace vantra::abctest {

// A bracket over an ending: its number, whether it is closed at its end
// (a hook down there), its width and the bar lines it reaches over (a bar
// line drawn within a few points after its end counts: the bracket stops
// just short of it). A bracket carried on over a line break is one: the
// bars of its segments add up, and its end is that of its last segment.
struct Bracket {
    std::string number;
    bool closed = false;
    double width = 0;
    int bars = 0;
};

namespace abcm2pspage {

// What the tool said of the file: the output without fontconfig's notes
// about its cache folders, which speak of the machine (tests beside each
// other building one cache), not of the music.
inline std::string SaidOfTheFile(const std::string& output) {
    std::string said;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.rfind("Fontconfig ", 0) != 0) said += line + '\n';
        start = end + 1;
    }
    return said;
}

// A line of the page that moves down to the next line of music ("0 -72.00 T").
inline bool MovesDown(const std::string& line) {
    return line.size() > 5 && line.compare(0, 3, "0 -") == 0 && line.compare(line.size() - 2, 2, " T") == 0;
}

// The x of every bar line drawn on the line ("24.0 113.6 -76.0 bar",
// "thbar" for a thick one), the strokes of one bar line taken as one.
inline void AddBarLines(const std::string& line, std::vector<double>& xs) {
    std::istringstream words(line);
    std::vector<std::string> seen;
    for (std::string word; words >> word;) {
        if ((word == "bar" || word == "thbar") && seen.size() >= 2) xs.push_back(std::atof(seen[seen.size() - 2].c_str()));
        seen.push_back(word);
    }
}

inline int BarLinesUnder(std::vector<double> xs, double from, double to) {
    std::sort(xs.begin(), xs.end());
    int count = 0;
    double last = -100;
    for (const double x : xs) {
        if (x - last >= 8 && x > from + 2 && x <= to + 9) ++count;
        last = x;
    }
    return count;
}

}  // namespace abcm2pspage

// The brackets of a page, in the order abcm2ps drew them
// ("(1)-11.4 3 291.0 177.9 50.0 yns0 repbra": number, offset, flags
// (2: closed), width, x, y).
inline std::vector<Bracket> BracketsOf(const std::string& page) {
    struct Segment {
        Bracket bracket;
        double x = 0;
    };
    std::vector<Bracket> brackets;
    std::vector<double> bars;
    std::vector<Segment> segments;  // of the current line of music
    const auto endLine = [&] {
        for (const Segment& segment : segments) {
            const int under = abcm2pspage::BarLinesUnder(bars, segment.x, segment.x + segment.bracket.width);
            if (segment.bracket.number.empty() && !brackets.empty()) {
                brackets.back().bars += under;
                brackets.back().closed = segment.bracket.closed;
            } else {
                brackets.push_back(segment.bracket);
                brackets.back().bars = under;
            }
        }
        segments.clear();
        bars.clear();
    };
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '/') continue;  // definitions
        if (abcm2pspage::MovesDown(line)) {
            if (!segments.empty()) endLine();
            bars.clear();
            continue;
        }
        abcm2pspage::AddBarLines(line, bars);
        const size_t open = line.find('(');
        if (line.find(" repbra") == std::string::npos || open == std::string::npos) continue;
        const size_t close = line.find(')', open);
        std::istringstream args(line.substr(close + 1));
        double dx = 0, width = 0, x = 0;
        int flags = 0;
        args >> dx >> flags >> width >> x;
        segments.push_back({{line.substr(open + 1, close - open - 1), (flags & 2) != 0, width, 0}, x});
    }
    endLine();
    return brackets;
}

}  // namespace vantra::abctest
