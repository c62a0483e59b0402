#pragma once

namespace vantra {

// The format the next save of a score writes. Types 1 to 3 are the native
// archive at its three write levels (the level equals the type).
enum class SaveType : int {
    None = 0,       // the save dialog was cancelled
    Current = 1,    // .vt3, file version 3011
    Previous = 2,   // .vt3, file version 3008
    Legacy = 3,     // .vtm, file version 2013, title and pipe staffs only
    Abc = 4,        // .abc text, written by the foreign-format writers
    MusicXml = 5,   // .xml, written by the foreign-format writers
};

inline constexpr bool IsNativeSaveType(SaveType type) {
    return type == SaveType::Current || type == SaveType::Previous || type == SaveType::Legacy;
}

// The child window's icon resource for a save type: 6 for the .vt3 types, 8
// for .vtm and .abc, 11 for MusicXML (0 for none).
inline constexpr int IconIdForSaveType(SaveType type) {
    switch (type) {
        case SaveType::Current:
        case SaveType::Previous: return 6;
        case SaveType::Legacy:
        case SaveType::Abc: return 8;
        case SaveType::MusicXml: return 11;
        default: return 0;
    }
}

}  // namespace vantra
