#pragma once

// Command ids shared by menus, toolbars and key bindings, with the stable
// names the keyboard-map file may use in place of the numbers.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantra {

struct CommandInfo {
    uint32_t id;
    const char* name;  // stable identifier, no blanks
    const char* text;  // the program's menu or prompt text
};

namespace cmd {
// Score view keyboard commands: virtual key in the low byte, modifiers in
// bits 8-11 (0x200 Alt, 0x400 Shift, 0x800 Ctrl).
inline constexpr uint32_t kViewKeyFirst = 0x5000;
inline constexpr uint32_t kViewKeyLast = 0x5FFF;
// Note entry commands (NoteCommandId): 0x51 + pitch in the low byte, 0x100
// the "other notes" form, 0x200 sharp, 0x400 gracenote.
inline constexpr uint32_t kNoteFirst = 0x604E;
inline constexpr uint32_t kNoteLast = 0x6766;
inline constexpr uint32_t kNoteLowestC = 0x6051;
inline constexpr uint32_t kRest = 24678;
inline constexpr uint32_t kAltD = 24679;
inline constexpr uint32_t kGracenoteFlag = 0x400;
inline constexpr uint32_t kNoteShapeFirst = 28688;  // + shape digit 0-9
inline constexpr uint32_t kBarlineFirst = 28672;    // + bar type 0-8
inline constexpr uint32_t kEmbellishmentFirst = 29696;
inline constexpr uint32_t kEmbellishmentLast = 29728;
inline constexpr uint32_t kUserCommandFirst = 0x7500;
inline constexpr uint32_t kUserCommandLast = 0x75FF;
inline constexpr uint32_t kStop = 32839;
inline constexpr uint32_t kPlay = 32840;
inline constexpr uint32_t kRecordKeyboard = 32899;
inline constexpr uint32_t kEditInvisible = 32866;
inline constexpr uint32_t kPreferences = 32972;
inline constexpr uint32_t kIdleStatus = 57667;
inline constexpr uint32_t kUndo = 57643;
inline constexpr uint32_t kRedo = 57644;
}  // namespace cmd

// Every named command, in id order.
std::span<const CommandInfo> AllCommands();
const CommandInfo* FindCommandById(uint32_t id);
// Names compare without regard to case.
const CommandInfo* FindCommandByName(std::string_view name);
// A named command, or an id of a numbered family whose members are all
// valid: view keyboard commands, note entry commands, system keys (below
// 0x2000) and system commands (0x2000-0x2FFF, 0xF000-0xF180).
bool IsKnownCommandId(uint32_t id);

}  // namespace vantra
