// Long MusicXML scores for the tests and benchmarks of the cost of big
// inputs: one part of bars of crotchets, as long as asked, plain or gzip
// compressed as a score named .xml may be.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>

namespace vantra::testing {

// A part-wise score of one pipe part whose bars each hold notesPerBar
// crotchets over the chanter's range: one bar, and more until the document
// holds at least `bytes` bytes.
inline std::string MusicXmlOfBars(std::size_t bytes, int notesPerBar) {
    static const char* const kSteps[] = {"G", "A", "B", "C", "D", "E", "F", "G", "A"};
    static const int kOctaves[] = {4, 4, 4, 5, 5, 5, 5, 5, 5};
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Pipes</part-name>"
        "</score-part></part-list>\n<part id=\"P1\">\n";
    const std::string end = "</part></score-partwise>\n";
    xml.reserve(bytes + 1024);
    for (int bar = 1; bar == 1 || xml.size() + end.size() < bytes; ++bar) {
        xml += "<measure number=\"" + std::to_string(bar) + "\">";
        if (bar == 1) {
            xml += "<attributes><divisions>1</divisions><key><fifths>2</fifths></key><time><beats>" +
                   std::to_string(notesPerBar) +
                   "</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></"
                   "attributes>";
        }
        for (int n = 0; n < notesPerBar; ++n) {
            const int step = (bar * notesPerBar + n) % 9;
            xml += std::string("<note><pitch><step>") + kSteps[step] + "</step><octave>" +
                   std::to_string(kOctaves[step]) +
                   "</octave></pitch><duration>1</duration><type>quarter</type></note>";
        }
        xml += "</measure>\n";
    }
    return xml + end;
}

// The bytes deflated at that zlib level, in the wrapper windowBits asks
// for (negative: a raw stream, as a zip entry holds it; 16 more: gzip).
inline std::string Deflate(const std::string& bytes, int level, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The bytes as a gzip file, compressed at that zlib level (as well as it
// can unless told).
inline std::string Gzip(const std::string& bytes, int level = Z_BEST_COMPRESSION) {
    return Deflate(bytes, level, 16 + MAX_WBITS);
}

}  // namespace vantra::testing
