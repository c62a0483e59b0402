#pragma once

#include <string>

namespace vantra {

// The numbered settings the property sheets read and write: the page each
// sheet showed last, the width of the tree pane and the user's list of
// time signatures. The application adapts its settings table to it; tests
// keep the values in memory.
class SheetSettings {
public:
    static constexpr int kTimeSignatureList = 104;
    static constexpr int kDefaultSample = 111;
    static constexpr int kTitleSheetPage = 132;
    static constexpr int kStaffSheetPage = 190;
    static constexpr int kBarSheetPage = 247;
    static constexpr int kTreeWidth = 315;

    virtual ~SheetSettings() = default;
    virtual int GetInt(int number) const = 0;
    virtual std::string GetString(int number) const = 0;
    virtual void SetInt(int number, int value) = 0;
    // The list text is updated when a combo puts a missing signature in it.
    virtual void SetString(int number, const std::string& text) = 0;
};

}  // namespace vantra
