#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ArchiveContext.h"
#include "platform/PackedBytes.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Size.h"
#include "score/document/DocumentDefaults.h"
#include "score/document/DocumentServices.h"
#include "score/document/PageSettings.h"
#include "score/document/SaveType.h"
#include "score/model/CStaff.h"
#include "score/model/DefaultStaffFormat.h"
#include "score/model/FontRecord.h"
#include "score/model/LayoutReach.h"
#include "score/model/ObjectList.h"

namespace vantra {

class Archive;
struct StaffBuildContext;

using CStaffList = ObjectList<CStaff>;

// The document of one score: the staffs (each owning its bars and notes),
// the page, the page header and footer, the default format of new staffs,
// the zoom word and the save type that decides how the score is written.
//
// Loading and saving never leave a half document: a file is read into a
// fresh document that replaces this one only when the whole read succeeded,
// and a save writes a temporary file that replaces the old one only when
// complete. Saving never changes the model.
class CVantraDoc {
public:
    // Clipboard formats; staff, bar and note payloads are archives (see
    // ClipboardPayload), "Vantra Text" carries no data.
    static constexpr std::string_view kClipboardText = "Vantra Text";
    static constexpr std::string_view kClipboardStaff = "Vantra Staff";
    static constexpr std::string_view kClipboardBar = "Vantra Bar";
    static constexpr std::string_view kClipboardNote = "Vantra Note";

    // File versions written at the three levels and the range read.
    static constexpr uint16_t kVersionLevel1 = 3011;
    // The largest native score read, on disk and decompressed (a book of
    // tunes with its pictures stays far below it).
    static constexpr std::size_t kMaxNativeBytes = std::size_t{32} << 20;
    static constexpr uint16_t kVersionLevel2 = 3008;
    static constexpr uint16_t kVersionLevel3 = 2013;
    static constexpr uint16_t kOldestVersion = 1001;
    static constexpr uint16_t kNewestVersion = 3011;

    static constexpr std::string_view kUnsupportedExtension = "The file extension %s is not supported.";
    static constexpr std::string_view kNoMusic = "The file %s holds no music.";
    static constexpr std::string_view kPicturesMissing =
        "Some pictures of the page header or footer of %s cannot be shown; the rest is drawn without them:";
    // Asked when Export chooses .vtm or .abc; its default, No, keeps the
    // type the user chose.
    static constexpr std::string_view kKeepFormattingQuestion =
        "This tune file may contain formatting that will not be saved\nusing file type .vtm or .abc. To keep all "
        "of it you\nneed to select file type .vt3\nDo you wish to save this file as type .vt3 instead?\n"
        "(No saves it in the type you chose.)";

    explicit CVantraDoc(DocumentServices services = {});
    ~CVantraDoc();
    CVantraDoc(CVantraDoc&&) noexcept;
    CVantraDoc& operator=(CVantraDoc&&) noexcept;
    CVantraDoc(const CVantraDoc&) = delete;
    CVantraDoc& operator=(const CVantraDoc&) = delete;

    const DocumentServices& Services() const { return m_services; }
    const DocumentDefaults& Defaults() const;

    // ---------------- life
    // Deletes every staff.
    void DeleteContents();
    // A new score: the printer's paper (A4 portrait without a printer), the
    // configured margins, zoom and defaults.
    bool OnNewDocument();
    // Reads the file chosen by its extension; on failure the document stays
    // as it was, the user is told once and LastError() says why, naming the
    // file.
    bool OnOpenDocument(const std::filesystem::path& path);
    // Writes the score at path by m_saveType. On failure the file that was
    // there is unharmed, the document stays modified and LastError() says why.
    bool OnSaveDocument(const std::filesystem::path& path);
    // Save As (no path) or Save (path): asks for the type and path through
    // the services, then saves; tells the user when the save fails.
    bool DoSave(std::optional<std::string> path, bool replace);
    bool DoFileSave();
    // Asks to save a modified score: false when the user cancels or the save fails.
    bool SaveModified();
    // Writes the score to another file in another format; the document's
    // save type, path and modified flag stay as they are.
    bool OnExportMusicXml();

    // The last failure of an open, save or export, naming the file; empty
    // after a success.
    const std::string& LastError() const { return m_lastError; }

    // ---------------- native archive
    // Storing writes the document record and the staffs at the archive's
    // write level; loading reads a native archive of any version.
    void Serialize(Archive& ar);
    // The whole native file (before compression) at the level of type.
    std::string SaveNativeBytes(SaveType type) const;
    // The same; textKept tells whether every text is stored as it stands
    // (false when one holds a character the native format cannot hold).
    std::string SaveNativeBytes(SaveType type, bool& textKept) const;
    // The same file at the current level in parts: everything before the
    // staffs, and one staff's record on its own (the classes it names
    // announced anew, its places relative to the first staff as in the
    // file). Equal parts, in the same order, make the same file.
    std::string SaveNativeHeadBytes() const;
    std::string SaveNativeStaffBytes(const CStaff& staff) const;
    // What the file's places are measured from: the first staff's corner.
    Point StoredOrigin() const;
    // Reads a whole native file (already decompressed) into this document,
    // which must be empty, and hands the bytes back. Throws ArchiveError.
    std::string LoadNativeBytes(std::string bytes);
    // The whole native file at the level of type, packed as it is written
    // (the bytes are never held whole), and read back from such packed
    // bytes; as SaveNativeBytes and LoadNativeBytes otherwise.
    PackedBytes SaveNativePacked(SaveType type, bool& textKept) const;
    void LoadNativePacked(const PackedBytes& bytes);
    // The context of in-memory archives (clipboard, drag and drop, undo):
    // version 3011, level 1.
    static ArchiveContext CurrentVersionContext() { return {kVersionLevel1, 1}; }
    // Records the in-memory-archive mark and tells whether the save type is 1.
    bool PrepareCurrentVersionArchive(bool flag);

    // ---------------- page
    // Takes the printer's paper and orientation (a new document also its size,
    // margins and zoom) and copies the configured defaults.
    void InitPageFromDefaultPrinter();
    // After Preferences: the configured defaults again (fonts and format of
    // titles and staffs inserted from now on, the header and footer fonts);
    // the page and the staffs already there keep theirs.
    void TakeConfiguredDefaults();
    // Refreshes paper code and orientation from the printer; with apply the
    // document's own are kept and would be written into the printer set-up.
    void UpdatePrinterDevMode(bool apply);
    // Recomputes the page, printable and origin rectangles from the settings.
    void ComputePageRectangles();
    // A new zoom. The default staff format's line space and minimum space
    // above follow it, as the staffs' own do, so that a staff inserted later
    // is as high on paper at every zoom.
    void SetZoom(float zoomX, float zoomY);
    // Margins from a rectangle dragged in the page view (page view only).
    void SetMarginsFromPrinterRect(const Rect& r);
    // After OK in Page Setup: the dialog's page becomes the document's, the
    // printable rectangle is the origin rectangle until the staffs are laid
    // out again (the caller's next step), and the score is modified.
    void ApplyPageSetup(const PageSetupDialogData& data);
    bool HasMirrorMargins() const { return m_pageSettings.HasMirrorMargins(); }
    void SetMirrorMargins(bool on) { m_pageSettings.SetMirrorMargins(on); }
    int PageCount() const { return m_lastPageIndex + 1; }

    // ---------------- headers and footers
    // Converts old codes in the header and footer (backslash-t, "<<page>>").
    void UpdateHeaderFooterFields();
    // The header or footer text with its page codes expanded for a page.
    std::string ExpandFieldCodes(std::string_view text, int page) const;
    // One line for each picture of the header or footer that cannot be
    // shown ("page header: logo.png cannot be found"); pictures are looked
    // for beside the score first.
    std::vector<std::string> HeadingPictureProblems() const;
    // Tells the user, in one warning, of every such picture; the header and
    // footer are drawn without them.
    void WarnAboutHeadingPictures();
    // The header or footer as drawn on a page: mirrored on even pages when
    // margins are mirrored, codes expanded.
    std::string HeadingForPage(std::string_view text, int page) const;

    // ---------------- staffs
    // A build context for new staffs from the document's defaults.
    StaffBuildContext MakeStaffBuildContext();
    CStaff* AddStaff(std::unique_ptr<CStaff> staff);
    int NumberBars();
    // A fingerprint of what NumberBars reads: the same fingerprint, the same
    // numbers.
    uint64_t NumberingKey() const;
    bool HasNonPipeStaff() const;
    // True when some staff holds a note (a rest or symbol counts).
    bool HoldsMusic() const;

    // ---------------- small accessors and commands
    SaveType GetSaveType() const { return m_saveType; }
    void SetSaveType(SaveType type) { m_saveType = type; }
    int GetPrintMode() const { return m_printState; }
    void SetReformatPending() { m_reformatPending = 1; }
    bool IsModified() const { return m_modified; }
    // Every change marks the score modified; the count of such marks tells
    // the windows that show the score's objects (panels, status texts) to
    // show them again.
    void SetModifiedFlag(bool modified = true) {
        m_modified = modified;
        if (modified) ++m_changeCount;
    }
    uint64_t ChangeCount() const { return m_changeCount; }
    // The staffs the edits reached, for what is redone after each of them.
    LayoutReach m_layoutReach;
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    Point GetRememberedCursor() const { return m_rememberedCursor; }
    void SetRememberedCursor(Point p) { m_rememberedCursor = p; }
    // The Save command's update: enabled while not printing; a modified
    // score's title gains a leading "* " (once).
    bool OnUpdateFileSave();
    // Page View: flips the page-view bit; marks native scores modified.
    void OnViewPageView();
    // A zoom chosen for the score (zoom box, zoom keys, Ctrl with the
    // wheel): the zoom word, the score's own page-view bit kept. A native
    // score, whose file keeps its zoom, is marked modified when the zoom
    // changes; other kinds are not.
    void OnZoom(uint16_t scaleWord);
    int GetIconId() const { return IconIdForSaveType(m_saveType); }

    // The default name Save As proposes, ending in ".vt3".
    std::string BuildDefaultSaveName(bool replace) const;

    // ---------------- fields
    CStaffList m_staffs;
    PageSettings m_pageSettings;
    Rect m_pageRect;
    Rect m_printRect;
    Rect m_printRectOrigin;
    Rect m_extentRect;
    int m_headerHeight = 0;
    int m_footerHeight = 0;
    uint16_t m_scaleWord = 0;
    uint16_t m_savedScaleWord = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Size m_oleZoomNum = {1, 1};
    Size m_oleZoomDenom = {1, 1};
    std::string m_headerText;
    std::string m_footerText;
    FontSpec m_headerFont;
    FontSpec m_footerFont;
    std::string m_notationsText;
    std::array<FontSpec, 3> m_titleFonts{};  // title, category, composer
    std::array<FontSpec, 3> m_staffFonts{};  // annotation, chord, staff
    DefaultStaffFormat m_defaultFormat;
    uint32_t m_formatApplyMask = 0;
    uint32_t m_formatFlags = 0;
    bool m_firstDraw = true;
    int m_lastPageIndex = 0;
    int m_pagesDrawn = 0;
    int m_printState = 0;
    SaveType m_saveType = SaveType::Current;
    std::string m_openPath;
    std::string m_savePath;
    bool m_newDocument = false;
    Point m_rememberedCursor;
    bool m_noBarNumbers = false;
    bool m_isEmbedded = false;
    uint32_t m_groupBarLineColour = 0;
    int m_reformatPending = 0;      // whole-document reformat asked; cleared by a save
    int m_inMemoryArchive = 0;

    // State kept for the view, the layout and the importers.
    bool m_needsLayout = true;
    bool m_refreshStaffFlags = true;
    bool m_layoutChanged = false;
    Rect m_previousPrintRect;
    Size m_totalExtent;
    float m_currentLineSpace = 0.0f;      // scaled by the zoom; written by the view
    float m_currentMinSpaceAbove = 0.0f;  // scaled by the zoom; written by the view
    CStaff* m_lastRangeStaff = nullptr;   // not owned
    CBar* m_lastRangeBar = nullptr;       // not owned
    uint32_t m_colourBouncingNote = 0;      // setting 7
    uint32_t m_colourHighlightBeat = 0;     // setting 8, low 24 bits
    uint32_t m_colourModifiedPosition = 0;  // setting 9, low 24 bits
    bool m_printing = false;
    Point m_printOffset;
    int m_imported = 0;           // set by every foreign reader; the view clears it
    // Set when a file is opened; cleared when the score is first set on
    // paper (PrintPreparation::SetOpenedOnPaper), which shares out the
    // lines a stored layout left too full before anything shows them.
    bool m_freshlyOpened = false;
    // The zoom at which the bars' natural widths (header, notes, end margin)
    // were last measured: the file's zoom for a score just read, 0 for a
    // score made here.
    float m_barsMeasuredAt = 0.0f;
    int m_importUnitLength = 0;   // 16, 8, 4 or 2 while importing
    bool m_legacyLayout = false;  // set when a file older than version 3004 is read

private:
    enum class FileKind { Native, Foreign, Unsupported };

    static FileKind KindOfExtension(std::string_view lowerExtension);
    // Whether the file's kind keeps the view (zoom, page view): .vt3 and .vtm.
    bool KeepsViewInFile() const;
    static std::string LowerExtension(std::string_view path);
    bool ReadFileInto(CVantraDoc& fresh, const std::filesystem::path& path);
    bool ReadForeign(CVantraDoc& fresh, const std::filesystem::path& path, const std::string& extension);
    void TakeLoadedDocument(CVantraDoc&& fresh);
    bool WriteFile(const std::filesystem::path& path);
    bool SaveWithType(const std::string& path, SaveType chosen, bool replace, bool exporting);
    SaveType AskSaveType(std::string& path, int nonPipe, int noPath);
    void ApplyChosenType(SaveType chosen, const std::string& path);
    void RememberSaveFolder(const std::string& path);
    std::string SaveFolder() const;
    void Tell(const std::string& text, int type);
    void Fail(std::string message);
    void InitNewPage(const std::optional<PrinterPaper>& printer);
    void CopyConfiguredDefaults();
    void ApplyScaleWord(uint16_t word);

    // Native record pieces (defined with the archive code).
    void WriteRecord(Archive& ar) const;
    void ReadRecord(Archive& ar);
    void WritePageFields(Archive& ar) const;
    void ReadPageFields(Archive& ar);
    void WriteDefaultFormat(Archive& ar) const;
    void ReadDefaultFormat(Archive& ar);
    void WriteHeadings(Archive& ar) const;
    void ReadHeadings(Archive& ar);
    void WriteStaffList(Archive& ar) const;
    void ReadStaffList(Archive& ar);
    void FinishReadStaffs(uint16_t version);
    void TakeRestatedTimesFromMarks();

    DocumentServices m_services;
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    uint64_t m_changeCount = 0;
    std::string m_lastError;
};

}  // namespace vantra
