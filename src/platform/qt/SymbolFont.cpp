/*
 * Reads the tab-separated symbol-font map, registers the font file it names with the application's
 * font database, and tells which family a stored face name stands for. ReadSymbolFontMap turns the
 * file's records into a SymbolFontMap. RegisterSymbolFont checks the font's family against that
 * map, then writes the map's aliases, the font's path and its units per em into one process-wide
 * table guarded by a mutex. ResolveFontFamily and SymbolFontUnitsPerEm read that table, so their
 * answers change once a registration succeeds.
 */
#include "platform/qt/SymbolFont.h"

#include <charconv>
#include <fstream>
#include <map>
#include <mutex>

#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/Text.h"

namespace vantra {

namespace {

// Face names that always resolve, before and without any registration.
struct FixedAlias {
    const char* face;
    const char* family;
};

// Searched only after the registered aliases, and compared by folded key, so "arial" resolves as
// "Arial" does.
constexpr FixedAlias kFixedAliases[] = {
    {"VantraSymbols", kSymbolFontFamily},
    {"VantraSymbols2", kSymbolFontFamily},
    {"VTSymbols", kSymbolFontFamily},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Aliases recorded by registration, keyed by the case-folded face name.
struct AliasTable {
    std::mutex mutex;
    std::map<QString, QString> families;
    // Empty until a registration succeeds; while it is empty SymbolFontUnitsPerEm gives nullopt.
    std::filesystem::path registeredFont;
    int registeredUnitsPerEm = 0;
};

AliasTable& Aliases() {
    static AliasTable table;
    return table;
}

// Trimming and case folding make " ARIAL " and "arial" the same key.
QString FoldedKey(const QString& faceName) {
    return faceName.trimmed().toCaseFolded();
}

bool Fail(std::string* error, const std::string& reason) {
    if (error) {
        *error = reason;
    }
    return false;
}

// The whole field must be a decimal int: "12x", "" or a number too large for int give nullopt, as
// does a leading plus or space.
std::optional<int> ParseInt(const std::string& field) {
    int value = 0;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// A file name that stays in the map's folder: no separators, not "." or "..".
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool ParseFontRecord(const std::vector<std::string>& f, SymbolFontMap& map) {
    // Fields: 0 the tag, 1 the file name, 2 the family, 3 the PostScript name (may be empty), 4 to
    // 7 units per em, ascent, descent and space advance; fields past 7 are ignored.
    if (f.size() < 8 || !IsPlainFileName(f[1]) || f[2].empty()) {
        return false;
    }
    auto upm = ParseInt(f[4]);
    auto ascent = ParseInt(f[5]);
    auto descent = ParseInt(f[6]);
    auto space = ParseInt(f[7]);
    // Only units per em must be positive, since it is the divisor of the em; ascent, descent and
    // space may be zero or negative.
    if (!upm || !ascent || !descent || !space || *upm <= 0) {
        return false;
    }
    map.fileName = f[1];
    map.family = f[2];
    map.postScriptName = f[3];
    map.unitsPerEm = *upm;
    map.ascent = *ascent;
    map.descent = *descent;
    map.spaceAdvance = *space;
    return true;
}

bool ParseCodeRecord(const std::vector<std::string>& f, SymbolFontMap& map) {
    if (f.size() < 5) {
        return false;
    }
    auto code = ParseInt(f[1]);
    auto advance = ParseInt(f[4]);
    // Field 2 is never read. Codes outside 32..255 make the record malformed; a code listed twice
    // is kept twice.
    if (!code || *code < 32 || *code > 255 || !advance || f[3].empty()) {
        return false;
    }
    map.codes.push_back({*code, f[3], *advance});
    return true;
}

// Parses one non-comment line; false when it is malformed.
bool ParseRecord(const std::string& line, SymbolFontMap& map, bool& sawFont) {
    std::vector<std::string> f = text::Split(line, '\t');
    if (f[0] == "font") {
        // A second font record makes the file malformed, so a map that is read back names exactly
        // one font.
        if (sawFont) {
            return false;
        }
        sawFont = true;
        return ParseFontRecord(f, map);
    }
    if (f[0] == "alias") {
        // An alias record has exactly two fields, and the alias is stored trimmed.
        if (f.size() != 2 || text::Trim(f[1]).empty()) {
            return false;
        }
        map.aliases.push_back(text::Trim(f[1]));
        return true;
    }
    if (f[0] == "code") {
        return ParseCodeRecord(f, map);
    }
    return false;
}

void RecordAliases(const SymbolFontMap& map, const QString& family) {
    AliasTable& table = Aliases();
    std::lock_guard lock(table.mutex);
    for (const std::string& alias : map.aliases) {
        // A later alias with the same folded key replaces the family of an earlier one.
        table.families[FoldedKey(QString::fromStdString(alias))] = family;
    }
}

}  // namespace

std::optional<SymbolFontMap> ReadSymbolFontMap(const std::filesystem::path& mapFile, std::string* error) {
    std::ifstream in(mapFile, std::ios::binary);
    if (!in) {
        Fail(error, "Cannot read the symbol-font map " + mapFile.string());
        return std::nullopt;
    }
    SymbolFontMap map;
    bool sawFont = false;
    std::string line;
    // number counts every line, blanks and comments too, so an error names the line as the file
    // shows it.
    for (int number = 1; std::getline(in, line); ++number) {
        // Binary mode keeps the carriage return of a CRLF line end, so it is dropped here.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (!ParseRecord(line, map, sawFont)) {
            Fail(error, mapFile.string() + ", line " + std::to_string(number) + ": malformed record");
            return std::nullopt;
        }
    }
    // A file with only comments, aliases or codes is rejected.
    if (!sawFont) {
        Fail(error, mapFile.string() + ": no font record");
        return std::nullopt;
    }
    return map;
}

bool RegisterSymbolFont(const std::filesystem::path& resourcesFolder, std::string* error) {
    if (!qGuiApp) {
        return Fail(error, "The symbol font needs a running QGuiApplication");
    }
    std::filesystem::path folder = resourcesFolder / kSymbolFontFolder;
    std::optional<SymbolFontMap> map = ReadSymbolFontMap(folder / kSymbolFontMapFile, error);
    if (!map) {
        return false;
    }
    std::filesystem::path fontFile = folder / map->fileName;
    {
        std::lock_guard lock(Aliases().mutex);
        // Checked before the file system is touched: a second call for the same folder still reads
        // and parses the map but adds no second font.
        if (Aliases().registeredFont == fontFile) {
            return true;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fontFile, ec)) {
        return Fail(error, "The symbol font " + fontFile.string() + " was not found");
    }
    int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile.string()));
    QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        return Fail(error, "The symbol font " + fontFile.string() + " is not a readable font");
    }
    // A font whose family differs from the map's is removed again, so a failed registration leaves
    // neither the font nor any aliases behind.
    if (families.front() != QString::fromStdString(map->family)) {
        QFontDatabase::removeApplicationFont(id);
        return Fail(error, "The symbol font " + fontFile.string() + " holds the family \"" +
                               families.front().toStdString() + "\", its map names \"" + map->family + "\"");
    }
    RecordAliases(*map, families.front());
    std::lock_guard lock(Aliases().mutex);
    Aliases().registeredFont = fontFile;
    Aliases().registeredUnitsPerEm = map->unitsPerEm;
    return true;
}

std::optional<int> SymbolFontUnitsPerEm() {
    std::lock_guard lock(Aliases().mutex);
    if (Aliases().registeredFont.empty()) return std::nullopt;
    return Aliases().registeredUnitsPerEm;
}

QString ResolveFontFamily(const QString& faceName) {
    QString key = FoldedKey(faceName);
    {
        AliasTable& table = Aliases();
        std::lock_guard lock(table.mutex);
        // Registered aliases are looked up first, so they take precedence over kFixedAliases.
        auto it = table.families.find(key);
        if (it != table.families.end()) {
            return it->second;
        }
    }
    for (const FixedAlias& alias : kFixedAliases) {
        if (key == FoldedKey(QString::fromLatin1(alias.face))) {
            return QString::fromLatin1(alias.family);
        }
    }
    // The name is returned as given, not as its folded key, so an unknown name keeps its case and
    // spaces.
    return faceName;
}

}  // namespace vantra
