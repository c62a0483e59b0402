/*
 * Holds the bindings edited on the Keyboard page and answers what the page asks of them. Rebuild
 * derives the category list from the order of binding names, and Rows lists one category's
 * bindings by their index in m_bindings, the index the editing calls and checks take. A captured
 * key is given the row's context by CapturedKeyWord, checked by CheckConflict and described by
 * AssignNotice, then stored by Assign through a mask that clears some of its context bits. Every
 * change sets m_modified, which SaveAs and Open clear. The insert and delete calls run Rebuild
 * again and shift the indices of later bindings.
 */
#include "input/KeyboardPageModel.h"

#include "input/CommandStringCheck.h"
#include "input/KeyString.h"
#include "input/KeyboardMapFile.h"
#include "input/MacroRecorder.h"

#include <algorithm>
#include <exception>

namespace vantra {
namespace {

// Index at which Rebuild puts the user-defined category when no binding carries it; a shorter list
// gets it at the end.
constexpr size_t kUserDefinedPosition = 15;
// Indexed by the context values ContextOfName returns; the empty first entry is never used for a
// tag.
constexpr const char* kContextWords[] = {"", "Pipes", "Drums", "Other"};

// Where a key works, from the context bits of its (first) key word.
std::string WhereKeyWorks(uint32_t code) {
    // For a pair the first key word, in the high 16 bits, decides. 0x2000 is the bit
    // CapturedKeyWord sets for the collection context and is tested before the two staff bits.
    const uint32_t word = code > 0xFFFFu ? code >> 16 : code;
    if (word & 0x2000u) return "in the music collection";
    switch (word & 0xC000u) {
    case 0x4000u: return "on pipe staffs";
    case 0x8000u: return "on drum staffs";
    case 0xC000u: return "on other staffs";
    default: return "on every staff";
    }
}

std::string Underscored(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Turns a stored command part back into display text: underscores and the tab before a tag become
// blanks.
std::string Blanked(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

std::string UserCommandName(const std::string& name, int context) {
    // Example: name "My cmd" with the drums context gives kUserDefined + ".My_cmd\t(Drums)". A
    // context outside the three staff kinds, collection included, adds no tag.
    std::string full = std::string(KeyboardPageModel::kUserDefined) + "." + Underscored(name);
    if (context >= KeyboardPageModel::kPipes && context <= KeyboardPageModel::kOther) {
        full += "\t(" + std::string(kContextWords[context]) + ")";
    }
    return full;
}

// The command part of a name: after the first '.', without the context.
std::string CommandPartOf(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string rest = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    // Without a tab, find returns npos and substr keeps the rest whole.
    return rest.substr(0, rest.find('\t'));
}

// The bindings that hold a key, one a line, each with the staffs it works
// on: a binding of one staff kind with its tag, one without a tag beside
// them with the staff kinds they leave it ("Note.Rest (Pipes, Other)\nand
// Note.Right (Drums)"), so that a key bound for two staff kinds names both.
std::string HoldersText(const std::vector<const KeyBinding*>& holders) {
    // staffTaken marks the staff kinds that a tagged holder claims. The kinds left over belong to
    // an untagged holder, which is named with them only when other holders share the key.
    bool staffTaken[4] = {false, false, false, false};
    for (const KeyBinding* binding : holders) {
        const int context = ContextOfName(binding->name);
        if (context >= KeyboardPageModel::kPipes && context <= KeyboardPageModel::kOther) {
            staffTaken[context] = true;
        }
    }
    std::string leftOver;
    for (int context = KeyboardPageModel::kPipes; context <= KeyboardPageModel::kOther; ++context) {
        if (staffTaken[context]) continue;
        leftOver += (leftOver.empty() ? "" : ", ") + std::string(kContextWords[context]);
    }
    std::string text;
    for (const KeyBinding* binding : holders) {
        std::string shown = binding->name.substr(0, binding->name.find('\t'));
        const size_t tag = binding->name.find("\t(");
        if (tag != std::string::npos) {
            shown += " " + binding->name.substr(tag + 1);
        } else if (holders.size() > 1 && !leftOver.empty()) {
            shown += " (" + leftOver + ")";
        }
        // Holders after the first are joined with a line break and "and ".
        text += (text.empty() ? "" : "\nand ") + shown;
    }
    return text;
}

// Whether two key words are one key where both work: the same key with
// the same modifiers, and staff contexts that meet (a key of every staff
// meets each).
bool KeysMeet(uint32_t a, uint32_t b) {
    // 0x2FFF keeps every bit but the two staff bits, collection bit included, so a collection key
    // never meets a staff key; only the staff bits in 0xC000 are compared loosely.
    if ((a & 0x2FFFu) != (b & 0x2FFFu)) return false;
    const uint32_t contextA = a & 0xC000u, contextB = b & 0xC000u;
    return contextA == 0 || contextB == 0 || contextA == contextB;
}

// The name of a binding as the page shows whose a key is.
std::string ShownName(const KeyBinding& binding) {
    // With one holder, HoldersText adds no left-over list, so this gives the name with its tag, if
    // any.
    return HoldersText({&binding});
}

}  // namespace

// A name without '.' is its own category.
std::string CategoryOf(const std::string& name) { return name.substr(0, name.find('.')); }

int ContextOfName(const std::string& name) {
    const size_t tab = name.find("\t(");
    // A name without "\t(" and a letter after it has no context; the first letter inside the
    // parenthesis picks the kind.
    if (tab == std::string::npos || tab + 2 >= name.size()) return KeyboardPageModel::kNoContext;
    switch (name[tab + 2]) {
    case 'P': return KeyboardPageModel::kPipes;
    case 'D': return KeyboardPageModel::kDrums;
    case 'O': return KeyboardPageModel::kOther;
    case 'C': return KeyboardPageModel::kCollection;
    default: return KeyboardPageModel::kNoContext;
    }
}

KeyboardPageModel::KeyboardPageModel(std::vector<KeyBinding> bindings, std::filesystem::path mapFile)
    : m_bindings(std::move(bindings)), m_mapFile(std::move(mapFile)) {
    // The category list must exist before Rows or UserDefinedCategory is called.
    Rebuild();
}

void KeyboardPageModel::Rebuild() {
    m_categories.clear();
    for (const KeyBinding& binding : m_bindings) {
        const std::string category = CategoryOf(binding.name);
        // Only a change from the previous binding's category adds an entry, so a category is
        // listed once only while its bindings lie together; categories keep their order of first
        // appearance.
        if (m_categories.empty() || m_categories.back() != category) m_categories.push_back(category);
    }
    // The user-defined category is always listed, even with no bindings yet, so
    // UserDefinedCategory always finds it.
    if (std::find(m_categories.begin(), m_categories.end(), kUserDefined) == m_categories.end()) {
        const size_t at = std::min(kUserDefinedPosition, m_categories.size());
        m_categories.insert(m_categories.begin() + static_cast<std::ptrdiff_t>(at), kUserDefined);
    }
}

int KeyboardPageModel::UserDefinedCategory() const {
    const auto it = std::find(m_categories.begin(), m_categories.end(), kUserDefined);
    // Rebuild guarantees the entry, so the index always falls inside the list.
    return static_cast<int>(it - m_categories.begin());
}

int KeyboardPageModel::FirstOfCategory(const std::string& category) const {
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        if (CategoryOf(m_bindings[i].name) == category) return static_cast<int>(i);
    }
    // -1 when no binding has the category, as for an empty user-defined category.
    return -1;
}

std::vector<KeyboardPageModel::Row> KeyboardPageModel::Rows(int category) const {
    std::vector<Row> rows;
    if (category < 0 || category >= static_cast<int>(m_categories.size())) return rows;
    const std::string& name = m_categories[static_cast<size_t>(category)];
    // Walks from the category's first binding until the category changes. With -1 from
    // FirstOfCategory the loop does not run and the list is empty.
    for (int i = FirstOfCategory(name); i >= 0 && i < static_cast<int>(m_bindings.size()); ++i) {
        const KeyBinding& binding = m_bindings[static_cast<size_t>(i)];
        if (CategoryOf(binding.name) != name) break;
        // Bindings whose name contains "Crash_Report" stay in the map but are never listed.
        if (binding.name.find("Crash_Report") != std::string::npos) continue;
        // The row keeps the binding's index in m_bindings for the editing calls.
        rows.push_back({i, Blanked(CommandPartOf(binding.name)), GetKeyString(binding.code), ContextOfName(binding.name)});
    }
    return rows;
}

uint16_t KeyboardPageModel::CapturedKeyWord(uint16_t keyWord, int rowContext) {
    static constexpr uint16_t kContextBits[] = {0, 0x4000, 0x8000, 0xC000, 0x2000};
    // Contexts outside the table fall back to 0, no context. The collection context adds 0x2000,
    // and the staff kinds add their two top bits.
    const int context = rowContext >= 0 && rowContext <= kCollection ? rowContext : 0;
    return static_cast<uint16_t>(keyWord | kContextBits[context]);
}

// A key with a context conflicts with the same key in that context or in
// none; a key without one with the key in any context.
KeyboardPageModel::Conflict KeyboardPageModel::CheckConflict(uint32_t captured, int binding) const {
    // Starts as the default prompt with the key assignable, which is what code 0 returns.
    Conflict result{"Press &new shortcut key:", true, false};
    if (captured == 0) return result;
    // 0xC000C000 tests the staff bits of both words of a pair.
    const bool withContext = (captured & 0xC000C000u) != 0;
    const bool single = captured < 0x10000;
    const auto taken = [&](uint32_t code) {
        // A key with a staff kind is taken by a binding with the same code, or with the same code
        // minus the staff bits of its low or high word. For example, a pipes-only key is taken by
        // the same key on pipes or on every staff, but not by it on drums.
        if (withContext) return code == captured || code == (captured & ~0xC000u) || code == (captured & 0x3FFFFFFFu);
        // A key without a staff kind is taken by the same key in any staff kind, because the
        // binding's staff bits are masked off before the compare.
        return (code & 0x3FFF3FFFu) == captured;
    };
    std::vector<const KeyBinding*> holders;
    for (const KeyBinding& binding : m_bindings) {
        if (binding.code != 0 && taken(binding.code)) holders.push_back(&binding);
    }
    if (!holders.empty()) {
        result.label = "Assigned to:  " + HoldersText(holders);
        // A taken single key can still become the first of a pair, hence the hint; a taken pair
        // sets pairTaken instead.
        if (single) result.label += "\nA second key is required";
        else result.pairTaken = true;
        result.assignable = false;
        return result;
    }
    // The keys as Assign will store them.
    const uint32_t stored = captured & 0x5FFF1FFFu;
    // The wait checks run on the stored form, and a key left with no staff bits meets bindings of
    // every staff in KeysMeet.
    if (single) CheckKeyBeforePairs(stored, binding, result);
    else CheckPairAfterKeyAlone(stored, binding, result);
    return result;
}

std::string KeyboardPageModel::WaitText() const {
    // Rounds the wait, in milliseconds, to the nearest tenth of a second: 1250 gives 13 tenths and
    // "1.3 s", and 1000 gives "1 s" with no decimal.
    const int tenths = (m_secondKeyWait + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

// A pair whose first key a command holds alone: the key alone waits for a
// possible second key, then runs that command; with no wait the pair could
// never be typed.
void KeyboardPageModel::CheckPairAfterKeyAlone(uint32_t stored, int binding, Conflict& result) const {
    // The pair's first key word is its high 16 bits.
    const uint32_t first = stored >> 16;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const KeyBinding& alone = m_bindings[i];
        // Only single-key bindings other than the one being edited count. The first that meets the
        // first key decides, and the scan stops.
        if (static_cast<int>(i) == binding || alone.code == 0 || alone.code > 0xFFFFu || !KeysMeet(alone.code, first))
            continue;
        // 0x3FFF strips the staff bits, so the key name carries no context.
        const std::string key = GetKeyString(alone.code & 0x3FFFu);
        // A wait of zero or less blocks the assignment; a positive wait only warns.
        if (m_secondKeyWait <= 0) {
            result.label = key + " alone is " + ShownName(alone) +
                           ", and the score does not wait for a second key (Preferences, General):\n" +
                           GetKeyString(stored) + " could never be typed.";
            result.assignable = false;
        } else {
            result.label = "Warning, " + key + " alone is " + ShownName(alone) + ":\n" + key + " waits " + WaitText() +
                           " for a second key before it runs it.";
        }
        return;
    }
}

// A key alone that begins pairs: it waits for their second key before it
// runs; with no wait the pairs could never be typed.
void KeyboardPageModel::CheckKeyBeforePairs(uint32_t stored, int binding, Conflict& result) const {
    const KeyBinding* pair = nullptr;
    int count = 0;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const KeyBinding& b = m_bindings[i];
        // Counts every pair, other than the binding being edited, whose first key meets the key;
        // the first one found is named and the rest only counted.
        if (static_cast<int>(i) == binding || b.code <= 0xFFFFu || !KeysMeet(b.code >> 16, stored)) continue;
        if (pair == nullptr) pair = &b;
        ++count;
    }
    if (pair == nullptr) return;
    const std::string key = GetKeyString(stored);
    std::string pairs = GetKeyString(pair->code) + " (" + ShownName(*pair) + ")";
    // Example: three such pairs give the first pair's text followed by " and 2 more".
    if (count > 1) pairs += " and " + std::to_string(count - 1) + " more";
    if (m_secondKeyWait <= 0) {
        result.label = key + " begins " + pairs +
                       ", and the score does not wait for a second key (Preferences, General):\nthey could never be "
                       "typed.";
        result.assignable = false;
    } else {
        result.label = "Warning, already first key in a configured two key sequence: " + pairs + ".\n" + key +
                       " alone waits " + WaitText() + " for a second key.";
    }
}

void KeyboardPageModel::Assign(int binding, uint32_t captured) {
    // Stores without any conflict check, which is CheckConflict's job. An index out of range or
    // code 0 does nothing, since Remove is the way to clear a key.
    if (binding < 0 || binding >= static_cast<int>(m_bindings.size()) || captured == 0) return;
    // The same mask as CheckConflict's stored value, so the checks look at exactly what is stored.
    m_bindings[static_cast<size_t>(binding)].code = captured & 0x5FFF1FFFu;
    m_modified = true;
}

std::string KeyboardPageModel::AssignNotice(int binding, uint32_t captured) const {
    if (binding < 0 || binding >= static_cast<int>(m_bindings.size()) || captured == 0) return {};
    // Reads the binding's current code, so it must be called before Assign replaces it.
    const uint32_t old = m_bindings[static_cast<size_t>(binding)].code;
    const uint32_t stored = captured & 0x5FFF1FFFu;
    std::string notice;
    if (old != 0 && old != stored) notice = "Assign replaces " + GetKeyString(old) + ".";
    // Comparing where the captured and the stored key work shows when the mask widened the key.
    // For example, a single drums key is stored with its staff bits cleared and "will work on
    // every staff, not only on drum staffs".
    const std::string before = WhereKeyWorks(captured);
    const std::string after = WhereKeyWorks(stored);
    if (before != after) {
        if (!notice.empty()) notice += "\n";
        notice += GetKeyString(stored) + " will work " + after + ", not only " + before + ".";
    }
    return notice;
}

void KeyboardPageModel::Remove(int binding) {
    if (binding < 0 || binding >= static_cast<int>(m_bindings.size())) return;
    // Code 0 is the unbound key, written "-" in the map.
    m_bindings[static_cast<size_t>(binding)].code = 0;
    m_modified = true;
}

int KeyboardPageModel::InsertPoint() const {
    int lastUser = -1;
    int lastEmbellishment = -1;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const std::string category = CategoryOf(m_bindings[i].name);
        if (category == kUserDefined) lastUser = static_cast<int>(i);
        if (category == "Embellishment") lastEmbellishment = static_cast<int>(i);
    }
    // After the last user-defined binding, else after the last "Embellishment" binding, else at
    // the end.
    if (lastUser >= 0) return lastUser + 1;
    if (lastEmbellishment >= 0) return lastEmbellishment + 1;
    return static_cast<int>(m_bindings.size());
}

int KeyboardPageModel::AddUserCommand(const std::string& name, int context, const std::string& commandText) {
    const int at = InsertPoint();
    // A new command starts unbound. Indices from at onward shift by one, so rows read earlier no
    // longer match.
    m_bindings.insert(m_bindings.begin() + at, KeyBinding{UserCommandName(name, context), 0, commandText});
    m_modified = true;
    // Rebuild lists the category again in binding order now that a binding carries it.
    Rebuild();
    return at;
}

void KeyboardPageModel::ChangeUserCommand(int binding, const std::string& name, int context) {
    if (binding < 0 || binding >= static_cast<int>(m_bindings.size())) return;
    KeyBinding& b = m_bindings[static_cast<size_t>(binding)];
    // The category is not checked here; the name is rebuilt as a user-defined one.
    b.name = UserCommandName(name, context);
    // k is the context value itself, or zero for no context and for the collection. It is shifted
    // into the staff bits of a single key (bits 14 and 15) or of a pair's first key (bits 30 and
    // 31), so the key follows the new context.
    const uint32_t k = context >= kPipes && context <= kOther ? static_cast<uint32_t>(context) : 0;
    if (b.code != 0 && b.code < 0x10000) b.code = (b.code & ~0xC000u) | (k << 14);
    else if (b.code != 0) b.code = (b.code & 0x3FFFFFFFu) | (k << 30);
    m_modified = true;
}

std::optional<CommandStringError> KeyboardPageModel::CheckCommandText(int binding, const std::string& text) const {
    if (binding < 0 || binding >= static_cast<int>(m_bindings.size())) {
        // A bad index is reported as an error with zero start and length.
        return CommandStringError{"No command is selected", 0, 0};
    }
    return CheckCommandStringEdit(Table(), binding, text);
}

std::optional<std::string> KeyboardPageModel::UpdateCommandText(int binding, const std::string& text,
                                                                size_t* errorStart, size_t* errorLength) {
    // The text is stored only after CheckCommandText passes, and the error's position is written
    // only through the pointers that are given.
    if (std::optional<CommandStringError> error = CheckCommandText(binding, text)) {
        if (errorStart != nullptr) *errorStart = error->start;
        if (errorLength != nullptr) *errorLength = error->length;
        return error->message;
    }
    m_bindings[static_cast<size_t>(binding)].command = text;
    m_modified = true;
    return std::nullopt;
}

void KeyboardPageModel::DeleteUserCommand(int binding) {
    if (binding < 0 || binding >= static_cast<int>(m_bindings.size())) return;
    // Only user-defined bindings can be deleted.
    if (CategoryOf(m_bindings[static_cast<size_t>(binding)].name) != kUserDefined) return;
    m_bindings.erase(m_bindings.begin() + binding);
    m_modified = true;
    Rebuild();
}

bool KeyboardPageModel::MoveUserCommand(int binding, bool up) {
    const int other = up ? binding - 1 : binding + 1;
    if (binding < 0 || other < 0 || binding >= static_cast<int>(m_bindings.size()) ||
        other >= static_cast<int>(m_bindings.size())) {
        return false;
    }
    // Both must be user-defined, so a move never leaves the category; the category order stays the
    // same, so no Rebuild is needed.
    if (CategoryOf(m_bindings[static_cast<size_t>(binding)].name) != kUserDefined ||
        CategoryOf(m_bindings[static_cast<size_t>(other)].name) != kUserDefined) {
        return false;
    }
    std::swap(m_bindings[static_cast<size_t>(binding)], m_bindings[static_cast<size_t>(other)]);
    m_modified = true;
    return true;
}

// Macros are numbered after the user commands that are macros already; a
// number whose name is taken is passed over.
int KeyboardPageModel::InsertMacro(const std::string& macroText) {
    int count = 0;
    for (const KeyBinding& binding : m_bindings) {
        // count starts at the number of user commands whose command part contains "Macro". With
        // Macro1 and Macro3 present it is 2, Macro3 is found taken, and the new one is Macro4.
        if (CategoryOf(binding.name) == kUserDefined && CommandPartOf(binding.name).find("Macro") != std::string::npos) {
            ++count;
        }
    }
    const auto taken = [this](const std::string& name) {
        // Names are compared without their tag, so a tagged command also takes the number.
        return std::any_of(m_bindings.begin(), m_bindings.end(),
                           [&](const KeyBinding& b) { return b.name.substr(0, b.name.find('\t')) == name; });
    };
    std::string name;
    do {
        name = "Macro" + std::to_string(++count);
    } while (taken(std::string(kUserDefined) + "." + name));
    // Macros are added unbound and without a context.
    return AddUserCommand(name, kNoContext, macroText);
}

std::string KeyboardPageModel::ReferenceText(int binding) const {
    if (binding < 0 || binding >= static_cast<int>(m_bindings.size())) return std::string();
    // An index out of range gives empty text.
    return CommandReferenceOfName(m_bindings[static_cast<size_t>(binding)].name);
}

std::optional<std::string> KeyboardPageModel::Save() { return SaveAs(m_mapFile); }

std::optional<std::string> KeyboardPageModel::SaveAs(const std::filesystem::path& path) {
    // An empty path fails with a message and attempts no write.
    if (path.empty()) return std::string("No keyboard-map file is named");
    // Both FileError and KeyboardMapFormatError are caught as std::exception; on failure the file
    // name and the modified flag stay as they were.
    try {
        KeyboardMapFile::Save(path, m_bindings);
    } catch (const std::exception& e) {
        return std::string("The keyboard map could not be saved to ") + path.string() + ":\n" + e.what();
    }
    // Only a successful save adopts the path and clears the modified flag.
    m_mapFile = path;
    m_modified = false;
    return std::nullopt;
}

std::optional<std::string> KeyboardPageModel::Open(const std::filesystem::path& path) {
    KeyboardMapReadResult read = KeyboardMapFile::Load(path);
    // A failed read leaves the bindings, the path and the flag unchanged.
    if (!read.Ok()) return read.error;
    m_bindings = std::move(read.bindings);
    m_mapFile = path;
    m_modified = false;
    Rebuild();
    return std::nullopt;
}

}  // namespace vantra
