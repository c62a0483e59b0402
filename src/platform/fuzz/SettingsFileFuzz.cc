// libFuzzer target for the program's settings file (Vantra3.conf): the
// bytes are read as the program reads the file at start, the recent files
// and projects and their places are taken from it and shown as the File
// menu shows them. What was read is written and read again: the second
// reading must give what the first gave, or a start would change the
// settings the user left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/RecentFileList.h"
#include "app/RecentFilePositions.h"
#include "platform/IniFormat.h"
#include "platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantra::MemorySettingsStore store;
    vantra::IniFormat::Read(std::string_view(reinterpret_cast<const char*>(data), size), store);
    for (vantra::RecentFileList list :
         {vantra::RecentFileList::Files(), vantra::RecentFileList::Projects()}) {
        list.ReadList(store);
        for (int i = 0; i < static_cast<int>(list.Entries().size()); ++i) {
            (void)vantra::RecentFileList::MenuCaption(i + 1, list.DisplayName(i, "/home/piper", 40));
        }
        vantra::RecentFilePositions positions;
        positions.ReadFromStore(store, list.Entries());
        for (const std::string& path : list.Entries()) (void)positions.Find(path);
    }
    const std::string written = vantra::IniFormat::Write(store);
    vantra::MemorySettingsStore again;
    vantra::IniFormat::Read(written, again);
    if (vantra::IniFormat::Write(again) != written) __builtin_trap();
    return 0;
}
