#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Image.h"
#include "score/draw/HeadingImageRef.h"

namespace vantra {

// Finds and reads the pictures that headings name.
//
// A file name is looked up, in this order: as it stands when it is
// absolute; in the folder of the score being drawn; in the images/ folder
// of the program's resources. A resource number N is the file N.png, N.bmp
// or N.ico in that images/ folder; the program's own image list is
// images/1162.png. Backslashes in names count as folder separators. Only
// picture files are read (see ImageFile); a name is never run or passed on.
//
// The score's folder is set for the drawing of a score with a Scope on the
// drawing thread, so that every heading drawn inside it (page header and
// footer, titles, staff texts) finds the pictures beside the score.
// Pictures are read once and kept while the file stays unchanged.
class HeadingImages {
public:
    static constexpr int kProgramListCell = 16;
    static constexpr uint32_t kProgramListMask = 0xFF00FF;

    class Scope {
    public:
        explicit Scope(std::filesystem::path scoreFolder);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::filesystem::path m_previous;
    };

    // The score folder of the Scope in force on this thread (empty: none).
    static const std::filesystem::path& ScoreFolder();
    // The folder of a score file, for a Scope: empty for a score not yet saved.
    static std::filesystem::path FolderOf(std::string_view scorePath);

    // The program's resource folder; tests may point it elsewhere (an empty
    // path goes back to the installed one).
    static std::filesystem::path ResourceFolder();
    static void SetResourceFolder(std::filesystem::path folder);

    struct Loaded {
        std::shared_ptr<const Image> image;  // null when it cannot be shown
        std::string error;                   // why not, naming the picture
    };
    // The picture as a heading shows it: image list cells cut out, the mask
    // colour made see-through. Looks in the Scope's score folder.
    static Loaded Load(const HeadingImageRef& ref);
    static Loaded Load(const HeadingImageRef& ref, const std::filesystem::path& scoreFolder);

    // One message for each picture of a heading text that cannot be shown,
    // e.g. "logo.png cannot be found".
    static std::vector<std::string> Problems(std::string_view headingText, const std::filesystem::path& scoreFolder);

    // Where a reference is looked for, in order.
    static std::vector<std::filesystem::path> Candidates(const HeadingImageRef& ref,
                                                         const std::filesystem::path& scoreFolder);

    // Forgets the pictures read so far.
    static void ClearCache();

private:
    struct FileResult {
        std::shared_ptr<const Image> image;
        std::string error;
    };
    static FileResult ReadCached(const std::filesystem::path& path);
    static Loaded Prepare(const HeadingImageRef& ref, const std::shared_ptr<const Image>& whole);
};

}  // namespace vantra
