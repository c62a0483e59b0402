#pragma once

// The Keyboard page without its window: a copy of the keyboard map listed
// by category, key capture with its conflict check, assigning and removing
// keys, user-defined commands (command strings the user writes, checked
// before they are stored), recorded macros, and opening and saving map
// files. The application's table changes only when the page's map is saved
// and loaded again.

#include "input/CommandStringCheck.h"
#include "input/KeyBinding.h"
#include "input/KeyBindingTable.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantra {

class KeyboardPageModel {
public:
    static constexpr const char* kUserDefined = "UserDefined";
    // Contexts of a command row: none, then the staff kinds, then all.
    enum Context { kNoContext = 0, kPipes = 1, kDrums = 2, kOther = 3, kCollection = 4 };

    struct Row {
        int binding = -1;
        std::string command;  // the command part, blanks for underscores
        std::string keyText;
        int context = kNoContext;
    };

    struct Conflict {
        // "Press &new shortcut key:", "Assigned to:  <name>[\nand <name>...]
        // [\nA second key is required]" naming every binding that holds the
        // key with the staffs it works on, or the first-key warning.
        std::string label;
        bool assignable = true;
        // The captured pair is taken: further keys are refused.
        bool pairTaken = false;
    };

    KeyboardPageModel(std::vector<KeyBinding> bindings, std::filesystem::path mapFile);

    const std::vector<KeyBinding>& Bindings() const { return m_bindings; }
    const std::filesystem::path& MapFile() const { return m_mapFile; }
    // Where Save writes from now on.
    void SetMapFile(std::filesystem::path path) { m_mapFile = std::move(path); }
    bool IsModified() const { return m_modified; }

    // Categories in map order, each once per run; "UserDefined" is always
    // among them.
    const std::vector<std::string>& Categories() const { return m_categories; }
    int UserDefinedCategory() const;
    std::vector<Row> Rows(int category) const;

    // The key word of a captured key with the context of the selected row.
    static uint16_t CapturedKeyWord(uint16_t keyWord, int rowContext);
    // What holds the captured key or pair. A pair whose first key a command
    // holds alone, or a key alone that begins pairs, works only by the
    // score's wait for a second key: said with the command that takes the
    // other, or refused while the score does not wait. binding: the command
    // the key is for (its own key does not count).
    Conflict CheckConflict(uint32_t captured, int binding = -1) const;
    // How long the score waits for the second key of a pair (ms, 0: no
    // wait, a key bound alone is carried out at once).
    void SetSecondKeyWait(int milliseconds) { m_secondKeyWait = milliseconds; }
    // Assigning drops the context the capture added to the second (or only)
    // key, so the key works wherever its command does.
    void Assign(int binding, uint32_t captured);
    // What Assign will do besides giving the command the captured key, said
    // before it happens: the key the command loses, and where the new key
    // works once stored (a single key loses the row's context and then works
    // on every staff). Empty when there is nothing to say.
    std::string AssignNotice(int binding, uint32_t captured) const;
    void Remove(int binding);

    // A new user-defined command after the last one (or after the
    // embellishments); returns its binding. Blanks in the name become
    // underscores.
    int AddUserCommand(const std::string& name, int context, const std::string& commandText);
    // Renames a user-defined command and moves its key into the context.
    void ChangeUserCommand(int binding, const std::string& name, int context);
    // Checks the text as the command of binding (syntax, and that no command
    // string comes to run itself) without storing it; the error, if any.
    std::optional<CommandStringError> CheckCommandText(int binding, const std::string& text) const;
    // Checks the text as CheckCommandText does and stores it; the error
    // otherwise, nothing stored.
    std::optional<std::string> UpdateCommandText(int binding, const std::string& text, size_t* errorStart = nullptr,
                                                 size_t* errorLength = nullptr);
    void DeleteUserCommand(int binding);
    // Moves a user-defined command one place up or down among them; false
    // at the end of the run.
    bool MoveUserCommand(int binding, bool up);
    // A recorded macro as "Macro<n>"; returns its binding.
    int InsertMacro(const std::string& macroText);
    // The piece of command string that runs a binding, for a user command.
    std::string ReferenceText(int binding) const;

    // Save writes the copy to the map file; SaveAs to another file, which
    // becomes the map file; Open replaces the copy. The message of a
    // failure otherwise; the copy stays as it was.
    std::optional<std::string> Save();
    std::optional<std::string> SaveAs(const std::filesystem::path& path);
    std::optional<std::string> Open(const std::filesystem::path& path);

private:
    void Rebuild();
    int InsertPoint() const;
    int FirstOfCategory(const std::string& category) const;
    KeyBindingTable Table() const { return KeyBindingTable(m_bindings); }
    void CheckPairAfterKeyAlone(uint32_t stored, int binding, Conflict& result) const;
    void CheckKeyBeforePairs(uint32_t stored, int binding, Conflict& result) const;
    std::string WaitText() const;

    std::vector<KeyBinding> m_bindings;
    std::filesystem::path m_mapFile;
    std::vector<std::string> m_categories;
    bool m_modified = false;
    int m_secondKeyWait = 500;
};

// The category of a binding's name (up to the first '.').
std::string CategoryOf(const std::string& name);
// The context a binding's name carries after its tab: "(P..." pipes and so on.
int ContextOfName(const std::string& name);

}  // namespace vantra
