#pragma once

#include <map>
#include <string_view>

namespace vantra {

class CBar;
class CNote;

// The beams a MusicXML file draws, kept as the bars' beam groups. The
// program beams a bar by its beats; where a file groups the notes of a bar
// otherwise (a note standing alone, a group across a beat), the bar's
// notes are grouped by hand as the file groups them, provided the layout
// then beams the bar so. Only the first beam (the eighths') is read: the
// shorter beams inside a group follow from the notes' lengths.
class MusicXmlBeams {
public:
    // The note's first beam in the file: begin, continue or end.
    void Take(const CNote& note, std::string_view word);
    // Whether any note of the part so far had a beam: a file that writes
    // none leaves the beaming to the program.
    bool Any() const { return !m_kinds.empty(); }
    void Keep(CBar& bar) const;
    // Forgets the beams of the bar's notes (a bar taken out again).
    void Forget(const CBar& bar);
    void Clear() { m_kinds.clear(); }

private:
    int KindOf(const CNote& note) const;

    std::map<const CNote*, int> m_kinds;  // the layout's segment kinds: 2 begin, 3 continue, 4 end
};

}  // namespace vantra
