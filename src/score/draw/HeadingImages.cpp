/*
 * Resolves a heading's picture reference to candidate files, reads the first one that exists
 * through a process-wide cache, then cuts out image list cells and applies masks. Load runs
 * Candidates, then ReadCached, then Prepare; Problems runs Load over every picture tag of a
 * heading text. The cache and the resource folder are shared by all threads under one mutex. The
 * score folder belongs to each thread and is set and restored by Scope objects, so Scopes on one
 * thread must end in the reverse order of their creation.
 */
#include "score/draw/HeadingImages.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/ImageFile.h"
#include "platform/Paths.h"
#include "score/draw/HeadingStyleStack.h"
#include "score/draw/HtmlHeadingParser.h"

namespace vantra {
namespace {

constexpr int kProgramListResource = 1162;
// Once 64 entries are held, the next store empties the whole map before adding its own, so at most
// 64 are kept and dropped pictures are simply read again when next used.
constexpr size_t kMaxCached = 64;

thread_local std::filesystem::path t_scoreFolder;

// Entries are keyed by the path's string and remember the file's write time and size when it was
// read, so a changed file is read again; a failed read is kept too, as an error with a null image.
struct Cache {
    struct Entry {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::shared_ptr<const Image> image;
        std::string error;
    };
    std::mutex mutex;
    std::map<std::string, Entry> entries;
    std::filesystem::path resourceFolder;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// "a\b.png" is a\b.png on the score's Windows home; here the separator is "/".
std::filesystem::path Portable(const std::string& name) {
    std::string out = name;
    std::replace(out.begin(), out.end(), '\\', '/');
    return std::filesystem::path(out);
}

}  // namespace

// The previous folder is moved into the Scope so the destructor can put it back; a Scope made
// inside another restores the outer one's folder when it ends.
HeadingImages::Scope::Scope(std::filesystem::path scoreFolder) : m_previous(std::move(t_scoreFolder)) {
    t_scoreFolder = std::move(scoreFolder);
}

HeadingImages::Scope::~Scope() { t_scoreFolder = std::move(m_previous); }

const std::filesystem::path& HeadingImages::ScoreFolder() { return t_scoreFolder; }

std::filesystem::path HeadingImages::FolderOf(std::string_view scorePath) {
    // An empty result is what Candidates treats as no score folder, so only the resource folder is
    // searched.
    if (scorePath.empty()) return {};
    return Portable(std::string(scorePath)).parent_path();
}

std::filesystem::path HeadingImages::ResourceFolder() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Filled lazily; after SetResourceFolder with an empty path, the next call fetches the
    // installed folder again.
    if (cache.resourceFolder.empty()) cache.resourceFolder = Paths::InstallFolder();
    return cache.resourceFolder;
}

void HeadingImages::SetResourceFolder(std::filesystem::path folder) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.resourceFolder = std::move(folder);
    // Cached pictures are dropped as well, so nothing read before the change is reused.
    cache.entries.clear();
}

void HeadingImages::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

std::vector<std::filesystem::path> HeadingImages::Candidates(const HeadingImageRef& ref,
                                                             const std::filesystem::path& scoreFolder) {
    const std::filesystem::path images = ResourceFolder() / "images";
    std::vector<std::filesystem::path> out;
    if (!ref.file.empty()) {
        const std::filesystem::path name = Portable(ref.file);
        // An absolute name is the only candidate; neither the score folder nor the resource folder
        // is searched.
        if (name.is_absolute()) return {name};
        if (!scoreFolder.empty()) out.push_back(scoreFolder / name);
        out.push_back(images / name);
        return out;
    }
    // Without a file, the program's list maps to its fixed resource number; a reference with
    // neither file nor number that is not the program's list yields no candidates.
    const int resource = ref.UsesProgramList() ? kProgramListResource : ref.resource;
    if (resource < 0) return out;
    for (const char* ext : {".png", ".bmp", ".ico"}) out.push_back(images / (std::to_string(resource) + ext));
    return out;
}

HeadingImages::FileResult HeadingImages::ReadCached(const std::filesystem::path& path) {
    std::error_code ec;
    // When the file cannot be stat'ed, ec stays set: the file is then read directly and its result
    // is neither looked up nor stored.
    const auto modified = std::filesystem::last_write_time(path, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(path, ec);
    Cache& cache = TheCache();
    const std::string key = path.string();
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.entries.find(key);
        // A hit needs the same write time and size as when the entry was stored; an error stored
        // earlier is returned again without reading the file.
        if (!ec && it != cache.entries.end() && it->second.modified == modified && it->second.size == size) {
            return {it->second.image, it->second.error};
        }
    }
    // The read happens outside the lock, so other threads can use the cache meanwhile; two threads
    // may read one file at once, and the later store replaces the earlier.
    ImageFile::Result read = ImageFile::Load(path);
    FileResult result;
    if (read.Ok()) {
        result.image = std::make_shared<const Image>(std::move(read.image));
    } else {
        result.error = read.error;
    }
    if (!ec) {
        std::lock_guard lock(cache.mutex);
        if (cache.entries.size() >= kMaxCached) cache.entries.clear();
        cache.entries[key] = {modified, size, result.image, result.error};
    }
    return result;
}

HeadingImages::Loaded HeadingImages::Load(const HeadingImageRef& ref) { return Load(ref, ScoreFolder()); }

HeadingImages::Loaded HeadingImages::Load(const HeadingImageRef& ref, const std::filesystem::path& scoreFolder) {
    // The extension is checked first, so a name that is not a picture file is refused before any
    // folder is searched.
    if (!ref.file.empty() && !ImageFile::HasImageExtension(Portable(ref.file))) {
        return {nullptr, ref.Name() + " is not a picture file (.png, .bmp or .ico)"};
    }
    const std::vector<std::filesystem::path> candidates = Candidates(ref, scoreFolder);
    if (candidates.empty()) return {nullptr, "a picture tag names no file"};
    for (const std::filesystem::path& path : candidates) {
        std::error_code ec;
        // An error from exists counts as absent. Only the first candidate that exists is read; if
        // that read fails, later candidates are not tried.
        if (!std::filesystem::exists(path, ec)) continue;
        FileResult file = ReadCached(path);
        if (!file.image) return {nullptr, ref.Name() + " " + file.error};
        return Prepare(ref, file.image);
    }
    return {nullptr, ref.Name() + " cannot be found"};
}

// Cuts out an image list's cell and makes the mask colour see-through.
HeadingImages::Loaded HeadingImages::Prepare(const HeadingImageRef& ref, const std::shared_ptr<const Image>& whole) {
    const bool programList = ref.UsesProgramList();
    // Without a cell to cut or a mask, the cached image itself is shared; otherwise a copy is
    // changed and returned.
    if (ref.kind != HeadingImageRef::Kind::ImageList && !ref.mask) return {whole, {}};
    Image picture = *whole;
    if (ref.kind == HeadingImageRef::Kind::ImageList) {
        // Example: a 64 x 16 list with no cx or cy gives cy = 16 (its height) and cx = cy = 16, so
        // 4 cells in one row; index 2 is cropped at (32, 0), while index 4 is not in the list. The
        // program's list defaults both to 16.
        const double defaultCell = programList ? kProgramListCell : whole->height;
        const int cy = static_cast<int>(HeadingImageRef::Pixels(ref.cellHeight, whole->height).value_or(defaultCell));
        const int cx = static_cast<int>(HeadingImageRef::Pixels(ref.cellWidth, whole->width).value_or(programList ? kProgramListCell : cy));
        const int perRow = cx > 0 ? whole->width / cx : 0;
        if (cx <= 0 || cy <= 0 || perRow <= 0 || ref.index < 0 || ref.index >= perRow * (whole->height / cy)) {
            return {nullptr, ref.Name() + " is not in the list"};
        }
        picture = whole->Cropped(ref.index % perRow * cx, ref.index / perRow * cy, cx, cy);
    }
    if (programList) {
        // The program's list always makes magenta see-through, whether or not mask is given.
        picture.MakeTransparent(kProgramListMask);
    } else if (ref.mask && !picture.IsNull()) {
        // A result equal to 0xFFFFFFFF, the value also passed to ParseColour, picks the top-left
        // pixel's colour; any other has its red and blue bytes swapped, so 0x000000FF becomes
        // 0xFF0000.
        const ColorRef given = HeadingStyleStack::ParseColour(ref.maskColour, 0xFFFFFFFFu);
        // A colour word is 0x00BBGGRR; pixels are 0xAARRGGBB.
        const uint32_t rgb = given == 0xFFFFFFFFu ? picture.Pixel(0, 0) & 0xFFFFFF
                                                 : (given & 0xFF) << 16 | (given & 0xFF00) | (given >> 16 & 0xFF);
        picture.MakeTransparent(rgb);
    }
    return {std::make_shared<const Image>(std::move(picture)), {}};
}

std::vector<std::string> HeadingImages::Problems(std::string_view headingText,
                                                 const std::filesystem::path& scoreFolder) {
    std::vector<std::string> problems;
    for (const HtmlToken& token : HtmlHeadingParser::Parse(headingText)) {
        const std::optional<HeadingImageRef> ref = HeadingImageRef::FromTag(token);
        if (!ref) continue;
        Loaded loaded = Load(*ref, scoreFolder);
        // A message already listed is not added again, so one missing file named twice gives one
        // message; the folder passed in is used, not the Scope's.
        if (!loaded.image && std::find(problems.begin(), problems.end(), loaded.error) == problems.end()) {
            problems.push_back(loaded.error);
        }
    }
    return problems;
}

}  // namespace vantra
