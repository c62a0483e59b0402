#pragma once

// A tune of one line written as a BWW source and printed with its staff
// narrowed until the line is set at its tightest: the widest cut of the
// staff that still keeps the line on one staff with no bar squeezed below
// its tightest. Checks of what must hold however full a kept line is read
// such lines.

#include <string>

#include "CorpusTunes.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra::corpus {

// A BWW source of one line of music under a title.
inline std::string OneLineTune(const std::string& music) {
    return "Bagpipe Reader:1.0\n\n\"One Line\",(T,C,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n\n& sharpf sharpc " +
           music + " !t\n";
}

inline int MusicStaffCount(const CVantraDoc& doc) {
    int staffs = 0;
    for (const auto& staff : doc.m_staffs) staffs += !staff->IsTitleStaff() && !staff->m_bars.IsEmpty() ? 1 : 0;
    return staffs;
}

// Whether a bar of the score is set narrower than its tightest.
inline bool HasSqueezedBar(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        for (const auto& bar : staff->m_bars) {
            if (bar->m_noteSqueeze < 1.0f) return true;
        }
    }
    return false;
}

// Opens the tune with its staff narrowed by cut (a right margin that much
// wider).
inline void OpenNarrowed(CVantraDoc& doc, const std::string& source, int cut) {
    OpenWrittenSource(doc, "one-line", source);
    doc.m_pageSettings.margins.right += cut;
}

// The widest cut of the staff that keeps the tune's line whole and no bar
// squeezed, found to a unit.
inline int TightestCut(const DocumentServices& services, Surface& measuring, const std::string& source) {
    int kept = 0, split = 1500;
    while (split - kept > 1) {
        const int cut = (kept + split) / 2;
        CVantraDoc doc(services);
        OpenNarrowed(doc, source, cut);
        PrintPreparation preparation(doc);
        preparation.Prepare(measuring);
        (MusicStaffCount(doc) == 1 && !HasSqueezedBar(doc) ? kept : split) = cut;
        preparation.Restore();
    }
    return kept;
}

}  // namespace vantra::corpus
