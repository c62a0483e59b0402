/*
 * Test helpers that check bar numbering three ways. KeptNumbersDifference snapshots every staff's
 * and bar's stored numbers, has the document renumber itself, snapshots again and then puts the
 * stored numbers back. DrawnBarNumbers reads the all-digit texts a repaint of the view draws, and
 * ShownNumbersDifference compares them with BarNumbersToDraw before checking the status bar pane
 * against the caret's bar. A snapshot is a flat list in staff order, each staff's record followed
 * by one per bar, and Restore relies on that order.
 */
#include "app/ui/tests/KeptBarNumbers.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <utility>

#include "app/ui/tests/AppTestSupport.h"
#include "platform/qt/MeasuredRecording.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra::testing {
namespace {

// The numbers of one bar, or of a staff's start (bar -1).
struct Numbered {
    // A staff's own record carries only number (its first bar number) and partIndex, a bar's only
    // number, part and partStart; the rest stay zero, so the defaulted == compares like with like.
    int staff = 0;
    int bar = -1;
    int number = 0;
    int part = 0;
    int partStart = 0;
    int partIndex = 0;

    bool operator==(const Numbered&) const = default;
};

std::vector<Numbered> KeptNumbers(const CVantraDoc& doc) {
    std::vector<Numbered> kept;
    int s = 0;
    for (const auto& staff : doc.m_staffs) {
        // Staffs and bars are counted from 1, so messages name them as a reader counts.
        ++s;
        kept.push_back({s, -1, staff->GetFirstBarNumber(), 0, 0, staff->GetPartIndex()});
        int b = 0;
        for (const auto& bar : staff->m_bars) {
            kept.push_back({s, ++b, bar->GetBarNumber(), bar->GetPartNumber(), bar->GetPartStart(), 0});
        }
    }
    return kept;
}

void Restore(CVantraDoc& doc, const std::vector<Numbered>& kept) {
    // Reads records in the order KeptNumbers wrote them, so the document must have the same staffs
    // and bars it had when kept.
    auto at = kept.begin();
    for (const auto& staff : doc.m_staffs) {
        staff->SetFirstBarNumber(at->number);
        staff->SetPartIndex(at->partIndex);
        ++at;
        for (const auto& bar : staff->m_bars) {
            bar->SetBarNumber(at->number);
            // partStart goes back as a flag: any non-zero kept value restores as true.
            bar->SetPartNumber(at->part, at->partStart != 0);
            ++at;
        }
    }
}

std::string Describe(const Numbered& n) {
    if (n.bar < 0) return "first bar " + std::to_string(n.number) + ", part index " + std::to_string(n.partIndex);
    return "bar " + std::to_string(n.number) + " of part " + std::to_string(n.part) +
           (n.partStart != 0 ? " (part start)" : "");
}

}  // namespace

std::string KeptNumbersDifference(CVantraDoc& doc) {
    const std::vector<Numbered> kept = KeptNumbers(doc);
    doc.NumberBars();
    const std::vector<Numbered> fresh = KeptNumbers(doc);
    // Restored before comparing, so the document leaves with its kept numbers whether or not they
    // differ.
    Restore(doc, kept);
    for (size_t i = 0; i < kept.size() && i < fresh.size(); ++i) {
        if (kept[i] == fresh[i]) continue;
        const std::string where = "staff " + std::to_string(kept[i].staff) +
                                  (kept[i].bar < 0 ? "" : ", bar " + std::to_string(kept[i].bar) + " of it");
        return where + " keeps " + Describe(kept[i]) + "; numbered afresh it is " + Describe(fresh[i]);
    }
    return {};
}

// Repaints first so the recording shows the current state; a text counts only if every character
// is a digit and its face is not a symbol face, and the stable sort keeps drawing order among
// numbers at one height.
std::vector<int> DrawnBarNumbers(ScoreViewWidget& view) {
    std::vector<std::pair<int, int>> drawn;  // top, number
    view.viewport()->repaint();
    LookAtShownDrawing(view, [&](MeasuredRecording& screen) {
        for (const auto& call : screen.Texts()) {
            if (call.text.empty() || screen.IsSymbolFace(call.font.faceName)) continue;
            if (!std::all_of(call.text.begin(), call.text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
                continue;
            }
            const Rect ink = screen.Ink(call);
            if (ink.top <= ink.bottom) continue;  // clipped away
            drawn.emplace_back(ink.top, std::stoi(call.text));
        }
    }, true);
    // Logical y grows upwards: the highest first.
    std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> numbers;
    for (const auto& each : drawn) numbers.push_back(each.second);
    return numbers;
}

std::vector<int> BarNumbersToDraw(const CVantraDoc& doc) {
    std::vector<int> numbers;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff() || !staff->PrintsBarNumbers() || staff->ContinuesPartGroup()) continue;
        // Bar 1 is never drawn: staffs starting at 1, 5 and 9 expect {5, 9}.
        if (staff->GetFirstBarNumber() >= 2) numbers.push_back(staff->GetFirstBarNumber());
    }
    return numbers;
}

std::string ShownNumbersDifference(ScoreViewWidget& view, const std::string& statusBarPane) {
    const CVantraDoc& doc = view.View().GetDocument();
    const std::vector<int> drawn = DrawnBarNumbers(view);
    const std::vector<int> kept = BarNumbersToDraw(doc);
    // Compared by order and count, so a duplicate or out-of-order number is a difference.
    if (drawn != kept) {
        const auto text = [](const std::vector<int>& numbers) {
            std::string t;
            for (int n : numbers) t += (t.empty() ? "" : " ") + std::to_string(n);
            return "{" + t + "}";
        };
        return "bar numbers drawn " + text(drawn) + ", the score's staffs start at " + text(kept);
    }
    const CBar* bar = view.View().CurrentBar();
    if (bar == nullptr) return {};
    static const std::regex kPartAndBar(R"(Part\s*(\d*), Bar\s*(\d*))");
    std::smatch found;
    if (!std::regex_search(statusBarPane, found, kPartAndBar)) {
        return "the status bar shows no part and bar: \"" + statusBarPane + "\"";
    }
    // A missing number reads as 0: "Part , Bar  2" gives part 0, bar 2.
    const auto shown = [](const std::string& digits) { return digits.empty() ? 0 : std::stoi(digits); };
    if (shown(found[1]) != bar->GetPartNumber() || shown(found[2]) != bar->GetBarNumber()) {
        return "the status bar shows \"" + found.str() + "\" for the caret's bar, which is bar " +
               std::to_string(bar->GetBarNumber()) + " of part " + std::to_string(bar->GetPartNumber());
    }
    return {};
}

}  // namespace vantra::testing
