#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QString>

namespace vantra {

// The family name of the program's music-symbol font.
inline constexpr const char* kSymbolFontFamily = "Vantra Symbols";

// The folder below the resources folder that holds the font and its map.
inline constexpr const char* kSymbolFontFolder = "fonts";
inline constexpr const char* kSymbolFontMapFile = "symbol-font-map.tsv";

// One character code of the symbol font as the map file lists it.
struct SymbolFontCode {
    int code = 0;          // 32..255, the code the drawing uses
    std::string glyph;     // glyph name in the font
    int advance = 0;       // advance width in font units
};

// The contents of symbol-font-map.tsv: the font file and its metrics, the
// face names that files and templates use for it, and its codes.
struct SymbolFontMap {
    std::string fileName;  // a plain file name beside the map
    std::string family;
    std::string postScriptName;
    int unitsPerEm = 0;
    int ascent = 0;
    int descent = 0;
    int spaceAdvance = 0;
    std::vector<std::string> aliases;
    std::vector<SymbolFontCode> codes;
};

// Reads a map file. Returns nullopt with a reason (naming the file and the
// line) when the file cannot be read or a record is malformed.
std::optional<SymbolFontMap> ReadSymbolFontMap(const std::filesystem::path& mapFile, std::string* error);

// Registers the music-symbol font of <resourcesFolder>/fonts with the
// application's font database (never with the system's fonts) and records
// the face names of its map as aliases of its family. Needs a running
// QGuiApplication. Registering the same folder again does nothing more.
// Returns false with a reason when the map or the font cannot be read, or
// the font's family is not the one the map names.
bool RegisterSymbolFont(const std::filesystem::path& resourcesFolder, std::string* error);

// The font units an em of the registered music-symbol font, as its map
// gives them (the font's own count); none before it is registered.
std::optional<int> SymbolFontUnitsPerEm();

// The family that a face name stored in files or templates stands for: the
// symbol font's face names give its family, "Arial", "Times New Roman" and
// "Courier New" give the metric-compatible Liberation families; any other
// name is returned unchanged. Face names match without regard to case, as
// they do in the files' home system.
QString ResolveFontFamily(const QString& faceName);

}  // namespace vantra
