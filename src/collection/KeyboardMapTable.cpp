/*
 * Turns a key-binding table into rows for a collection window and shows them through the
 * CollectionRowTable interface. RowsOf walks the bindings in order, splitting each name into a
 * category, a command and a context tag, and renders the key code and the command. Layout builds
 * the five fixed columns. Text, Compare and GroupCaption present the rows so ArrangeRows can sort
 * and group them, with contexts in a fixed order. Lines writes the rows as tab-separated fields in
 * the layout's display order under a header line.
 */
#include "collection/KeyboardMapTable.h"

#include "collection/CollectionLines.h"
#include "input/KeyBindingTable.h"
#include "input/KeyString.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace vantra {

namespace {

// Each tag starts with a TAB, and its index is the context number stored in a row.
constexpr std::array<std::string_view, 4> kContextTags = {"\t(Pipes)", "\t(Drums)", "\t(Other)", "\t(Colln)"};

// Contexts sort and group as pipes, drums, other, collection, then none.
int ContextPriority(int context) { return context >= 0 && context <= 3 ? context : 4; }

// Splits the context tag off a name; -1 when it carries none.
int TakeContext(std::string& name) {
    // Tags are tried in context order and the first one found wins.
    for (size_t i = 0; i < kContextTags.size(); ++i) {
        const size_t at = name.find(kContextTags[i]);
        // A tag at the very start is not taken, so the name is never left empty.
        if (at != std::string::npos && at > 0) {
            name.erase(at);
            return static_cast<int>(i);
        }
    }
    return -1;
}

KeyboardMapRow RowOf(const KeyBinding& binding, std::string& category) {
    KeyboardMapRow row;
    std::string name = binding.name;
    const size_t dot = name.find('.');
    // category persists across calls: a binding whose name has no dot takes the category of the
    // last one that had a dot.
    if (dot != std::string::npos) {
        category = name.substr(0, dot);
        // The category prefix is removed and underscores become spaces, so "File.Save_As" gives
        // the command "Save As".
        name = text::Replace(name, category + ".", "");
        std::replace(name.begin(), name.end(), '_', ' ');
    }
    row.m_category = category;
    row.m_context = TakeContext(name);
    row.m_command = name;
    row.m_shortcut = GetKeyString(binding.code);
    // Commands beginning with "0x" leave the definition empty.
    if (binding.command.rfind("0x", 0) != 0) row.m_definition = binding.command;
    return row;
}

}  // namespace

std::vector<KeyboardMapRow> KeyboardMapTable::RowsOf(const KeyBindingTable& table) {
    std::vector<KeyboardMapRow> rows;
    std::string category;
    for (const KeyBinding& binding : table.Bindings()) rows.push_back(RowOf(binding, category));
    return rows;
}

CollectionLayout KeyboardMapTable::Layout() {
    struct ColumnSpec {
        const char* caption;
        int width;
    };
    static constexpr std::array<ColumnSpec, kColumnCount> kSpecs = {
        {{"Category", 30}, {"", 38}, {"Command", 65}, {"Shortcut", 35}, {"Command Definition", 80}}};
    CollectionLayout layout;
    for (int i = 0; i < kColumnCount; ++i) {
        CollectionColumnState column;
        column.m_column = i;
        column.m_caption = kSpecs[static_cast<size_t>(i)].caption;
        column.m_width = kSpecs[static_cast<size_t>(i)].width;
        layout.m_columns.push_back(column);
    }
    return layout;
}

std::string KeyboardMapTable::ContextCaption(int context) {
    switch (context) {
        case 0: return "(Pipes)";
        case 1: return "(Drums)";
        case 2: return "(Other)";
        // Context 3 and no context show nothing in the Context column; only GroupCaption names
        // them.
        default: return {};
    }
}

std::string KeyboardMapTable::Text(size_t row, int column) const {
    const KeyboardMapRow& r = m_rows.at(row);
    switch (column) {
        case kCategory: return r.m_category;
        case kContext: return ContextCaption(r.m_context);
        case kCommand: return r.m_command;
        case kShortcut: return r.m_shortcut;
        case kDefinition: return r.m_definition;
        default: return {};
    }
}

int KeyboardMapTable::Compare(size_t a, size_t b, int column) const {
    // Priorities run 0 to 3 for the known contexts and 4 for all others, including -1, so
    // no-context rows sort last and the difference cannot overflow.
    if (column == kContext) return ContextPriority(m_rows.at(a).m_context) - ContextPriority(m_rows.at(b).m_context);
    return CollectionRowTable::Compare(a, b, column);
}

std::string KeyboardMapTable::GroupCaption(size_t row, int column, std::string_view columnCaption) const {
    if (column != kContext) return CollectionRowTable::GroupCaption(row, column, columnCaption);
    const int context = m_rows.at(row).m_context;
    if (context == 3) return "(Collection)";
    return context < 0 ? std::string("(No context)") : ContextCaption(context);
}

std::vector<std::string> KeyboardMapTable::Lines(const CollectionLayout& layout) const {
    std::vector<std::string> lines = {CollectionLines::HeaderLine(layout)};
    const std::vector<int> order = CollectionLines::DisplayOrder(layout);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        std::vector<std::string> fields;
        for (int column : order) fields.push_back(Text(row, column));
        std::string line;
        // Fields are joined with TABs and no trailing separator.
        for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vantra
