#pragma once

// Carries out a binding's command string character by character: note
// letters and digits enter notes and shapes, "@" and digits type a number
// into the view, "(" and ")" show and hide invisible notes, and "[name]"
// runs another binding, nested command strings included.

#include "input/CommandStringSink.h"
#include "input/KeyBindingTable.h"

#include <string_view>

namespace vantra {

enum class CommandStringResult {
    Done,
    NoSuchBinding,
    // A nested run deeper than kMaxNesting was refused; what ran before stays.
    TooDeep,
};

class CommandStringExecutor {
public:
    static constexpr int kMaxNesting = 16;

    explicit CommandStringExecutor(const KeyBindingTable& table) : m_table(table) {}

    // Runs the command string of the binding. The whole run, nested strings
    // included, adds to one undo block of the view.
    CommandStringResult Execute(int binding, CommandStringSink& sink) const;
    // Runs a command text as a binding would hold it: an id text delivers
    // its command, anything else runs as a command string naming the
    // table's bindings. No undo block is opened.
    CommandStringResult RunText(std::string_view text, CommandStringSink& sink) const;

private:
    CommandStringResult Run(int binding, CommandStringSink& sink, int level) const;
    CommandStringResult RunString(std::string_view s, CommandStringSink& sink, int level) const;
    CommandStringResult HandleChar(std::string_view s, size_t& i, CommandStringSink& sink, int level) const;
    void HandleDigit(char c, CommandStringSink& sink) const;
    void HandleLetter(char c, char next, CommandStringSink& sink) const;
    CommandStringResult HandleBracket(std::string_view name, CommandStringSink& sink, int level) const;
    void DeliverId(uint32_t id, CommandStringSink& sink) const;

    const KeyBindingTable& m_table;
};

}  // namespace vantra
