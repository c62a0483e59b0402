// Scores of one bar of many notes for the huge-bar benchmarks, each at
// least as many notes as asked for, in three formats: a BWW bar of a pipe
// phrase, an ABC chord, and a MusicXML bar of a snare drum part.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A 4/4 pipe tune of one bar: a phrase of eleven notes (a gracenote, a
// doubling, a triplet, a tie) again and again, 5 bytes a note, so that
// 100,000 fit under the size the program reads.
inline std::string HugeBwwBar(int notes) {
    const std::string phrase = "gg LA_8 ^3s D_16 E_16 F_16 ^3e ^ts E_4 E_4 ^te dbc C_8 ";
    std::string tune =
        "Bagpipe Reader:1.0\n"
        "\"Huge Bar\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n"
        "& sharpf sharpc 4_4 ";
    tune.reserve(tune.size() + phrase.size() * (static_cast<std::size_t>(notes) / 11 + 1) + 8);
    for (int written = 0; written < notes; written += 11) tune += phrase;
    return tune + "!t\n";
}

// An ABC tune of one chord (one byte a note).
inline std::string HugeAbcChord(int notes) {
    return "X:1\nT:Huge chord\nM:4/4\nL:1/4\nK:C\n[" + std::string(static_cast<std::size_t>(notes), 'C') + "]|\n";
}

// A MusicXML score of one bar of a snare drum part: a phrase of six notes
// (a flam, an accented roll tied into its accented release, an accented
// triplet) again and again.
inline std::string HugeDrumBar(int notes) {
    const std::string stroke = "<unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched>";
    const std::string accent = "<articulations><accent/></articulations>";
    std::string phrase = "<note><grace/>" + stroke + "<type>32nd</type></note>";
    phrase += "<note>" + stroke + "<duration>3</duration><tie type=\"start\"/><type>eighth</type><notations>" +
              "<tied type=\"start\"/>" + accent + "</notations></note>";
    phrase += "<note>" + stroke + "<duration>3</duration><tie type=\"stop\"/><type>eighth</type><notations>" +
              "<tied type=\"stop\"/></notations></note>";
    const std::vector<std::string> tuplet{"<tuplet type=\"start\"/>", "", "<tuplet type=\"stop\"/>" + accent};
    for (const std::string& mark : tuplet) {
        phrase += "<note>" + stroke +
                  "<duration>2</duration><type>eighth</type><time-modification><actual-notes>3</actual-notes>"
                  "<normal-notes>2</normal-notes></time-modification><notations>" +
                  mark + "</notations></note>";
    }
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
        "<score-part id=\"P1\"><part-name>Snare Drum</part-name></score-part></part-list>\n"
        "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>6</divisions><time><beats>4</beats>"
        "<beat-type>4</beat-type></time><clef><sign>percussion</sign></clef></attributes>";
    xml.reserve(xml.size() + phrase.size() * (static_cast<std::size_t>(notes) / 6 + 1) + 64);
    for (int written = 0; written < notes; written += 6) xml += phrase;
    return xml + "</measure></part></score-partwise>\n";
}

struct HugeBarFormat {
    const char* name;
    const char* extension;
    std::string (*make)(int);
};

inline const std::vector<HugeBarFormat>& HugeBarFormats() {
    static const std::vector<HugeBarFormat> formats{
        {"BWW, one bar of a pipe phrase with gracenotes, triplets and ties", "bww", HugeBwwBar},
        {"ABC, one chord", "abc", HugeAbcChord},
        {"MusicXML, one bar of a snare drum part with flams, tied rolls, triplets and accents", "xml",
         HugeDrumBar}};
    return formats;
}

}  // namespace bench
