#include "score/document/CVantraDoc.h"
#include "score/document/BarRenumbering.h"

#include <unistd.h>

#include <vector>

#include "platform/ArchiveError.h"
#include "platform/AtomicFile.h"
#include "platform/FileError.h"
#include "platform/Format.h"
#include "platform/GzipFile.h"
#include "platform/ReadFile.h"
#include "platform/ScopedWaitCursor.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/UiServices.h"
#include "score/document/FieldCodes.h"
#include "score/document/ForeignFormats.h"
#include "score/document/HeadingText.h"
#include "score/document/SaveQuestions.h"
#include "score/document/ScaleWord.h"
#include "score/draw/HeadingImages.h"
#include "score/model/BarNumbering.h"
#include "score/model/CBar.h"
#include "score/model/StaffBuildContext.h"

namespace vantra {

namespace {

constexpr std::string_view kSettingsSection = "Settings";
constexpr std::string_view kSaveDirEntry = "SaveDir";
constexpr std::string_view kOpenDirEntry = "OpenDir";
constexpr std::string_view kAskToSave = "Save changes to %s?";

std::string FolderPart(std::string_view path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The part after the last ".", empty when there is none.
std::string ExtensionAfterDot(std::string_view path) {
    size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string WithoutLastDotPart(std::string_view name) {
    size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (out.back() != '/' && out.back() != '\\') out += '/';
    return out + std::string(name);
}

// A title text made fit for a file name: the first tag becomes a blank
// wherever it occurs, the old backslash-t and backslash-n forms go, and so
// does every character a file name cannot hold.
std::string CleanTitleForFileName(std::string title) {
    size_t open = title.find('<');
    size_t close = open == std::string::npos ? std::string::npos : title.find('>', open);
    if (close != std::string::npos) title = text::Replace(title, title.substr(open, close - open + 1), " ");
    title = text::Replace(title, "\\t", "");
    title = text::Replace(title, "\\n", "");
    for (char c : std::string_view("\\\t\n\r.:*|\"<>?/")) title = text::Remove(title, c);
    return title;
}

bool IsWritableFile(const std::string& path) { return ::access(path.c_str(), W_OK) == 0 && !IsWriteProtected(path); }

}  // namespace

CVantraDoc::CVantraDoc(DocumentServices services) : m_services(std::move(services)) {
    const DocumentDefaults& d = Defaults();
    m_pageSettings.border = d.pageBorder;
    m_pageSettings.margins = d.margins;
    ApplyScaleWord(d.scaleWord);
    ComputePageRectangles();
    InitPageFromDefaultPrinter();
}

CVantraDoc::~CVantraDoc() = default;
CVantraDoc::CVantraDoc(CVantraDoc&&) noexcept = default;
CVantraDoc& CVantraDoc::operator=(CVantraDoc&&) noexcept = default;

const DocumentDefaults& CVantraDoc::Defaults() const {
    static const DocumentDefaults kBuiltIn;
    return m_services.defaults ? *m_services.defaults : kBuiltIn;
}

void CVantraDoc::DeleteContents() { m_staffs.RemoveAll(); }

bool CVantraDoc::OnNewDocument() {
    DeleteContents();
    m_pathName.clear();
    m_modified = false;
    m_newDocument = true;
    InitPageFromDefaultPrinter();
    return true;
}

void CVantraDoc::SetPathName(std::string path) {
    m_pathName = std::move(path);
    m_title = FieldCodes::FileOf(m_pathName);
}

// ---------------------------------------------------------------- page

void CVantraDoc::ApplyScaleWord(uint16_t word) {
    // A word without a usable percent would give a zoom of 0.
    if (ScaleWord::Percent(word) < ScaleWord::kMinimumUsable) {
        word = static_cast<uint16_t>(ScaleWord::kDefault | (word & ScaleWord::kPageView));
    }
    m_scaleWord = word;
    m_savedScaleWord = word;
    m_scaleX = ScaleWord::Factor(word);
    m_scaleY = m_scaleX;
}

void CVantraDoc::SetZoom(float zoomX, float zoomY) {
    if (m_scaleY > 0.0f && zoomY > 0.0f && zoomY != m_scaleY) {
        const float ratio = zoomY / m_scaleY;
        m_defaultFormat.lineSpace *= ratio;
        m_defaultFormat.minSpaceAbove *= ratio;
    }
    m_scaleX = zoomX;
    m_scaleY = zoomY;
}

void CVantraDoc::ComputePageRectangles() {
    m_pageRect = m_pageSettings.PageRect();
    m_printRect = m_pageSettings.PrintRect();
    m_printRectOrigin = m_pageSettings.PrintRectOrigin();
}

void CVantraDoc::UpdatePrinterDevMode(bool apply) {
    std::optional<PrinterPaper> printer;
    if (m_services.defaultPrinter) printer = m_services.defaultPrinter();
    if (!printer || apply) return;  // with apply the document's own codes stand
    m_pageSettings.paperCode = printer->paperCode;
    m_pageSettings.orientation = printer->orientation;
}

void CVantraDoc::InitPageFromDefaultPrinter() {
    UpdatePrinterDevMode(false);
    if (m_newDocument) {
        m_newDocument = false;
        std::optional<PrinterPaper> printer;
        if (m_services.defaultPrinter) printer = m_services.defaultPrinter();
        InitNewPage(printer);
    }
    CopyConfiguredDefaults();
    UpdateHeaderFooterFields();
}

// Without a printer (the usual case here) a new score is A4 portrait; a
// missing printer is reported only when the user prints.
void CVantraDoc::InitNewPage(const std::optional<PrinterPaper>& printer) {
    const DocumentDefaults& d = Defaults();
    PageSettings& p = m_pageSettings;
    p.pageSetupFlags = PageSettings::kDefaultFlags & ~PageSettings::kReturnDefault;
    p.SetMirrorMargins(d.mirrorMargins);
    p.margins = d.margins;
    if (printer) {
        p.paperSize = printer->paperSize;
    } else {
        p.paperSize = PageSettings::kA4;
        p.paperCode = PageSettings::kPaperA4;
        p.orientation = PageSettings::kPortrait;
    }
    ComputePageRectangles();
    uint16_t word = d.scaleWord;
    if (d.formatFlags & DocumentDefaults::kFormatPageViewForNew) word |= ScaleWord::kPageView;
    ApplyScaleWord(word);
}

void CVantraDoc::TakeConfiguredDefaults() {
    CopyConfiguredDefaults();
    UpdateHeaderFooterFields();
}

void CVantraDoc::CopyConfiguredDefaults() {
    const DocumentDefaults& d = Defaults();
    m_defaultFormat = d.staffFormat;
    m_defaultFormat.lineSpace *= m_scaleY;
    m_defaultFormat.minSpaceAbove *= m_scaleY;
    m_defaultFormat.staffFlags = 0;
    m_defaultFormat.optionWords[2] &= 0xFFFFFF;
    m_defaultFormat.optionWords[3] &= 0xFFFFFF;
    m_staffFonts = {d.fonts.annotation, d.fonts.chord, d.fonts.staff};
    m_titleFonts = {d.fonts.title, d.fonts.category, d.fonts.composer};
    m_headerFont = d.fonts.header;
    m_footerFont = d.fonts.footer;
    m_formatFlags = d.formatFlags;
    m_colourBouncingNote = static_cast<uint32_t>(d.staffFormat.optionWords[1]);
    m_colourHighlightBeat = static_cast<uint32_t>(d.staffFormat.optionWords[2]) & 0xFFFFFF;
    m_colourModifiedPosition = static_cast<uint32_t>(d.staffFormat.optionWords[3]) & 0xFFFFFF;
    if (m_headerText.empty()) m_headerText = d.headerText;
    if (m_footerText.empty()) m_footerText = d.footerText;
    if (m_notationsText.empty()) m_notationsText = d.notationsText;
}

void CVantraDoc::ApplyPageSetup(const PageSetupDialogData& data) {
    m_pageSettings.FromDialog(data);
    m_pageRect = m_pageSettings.PageRect();
    m_printRect = m_printRectOrigin;
    m_modified = true;
}

void CVantraDoc::SetMarginsFromPrinterRect(const Rect& r) {
    if (!ScaleWord::IsPageView(m_scaleWord)) return;
    m_pageSettings.SetMarginsFromRect(m_pageRect, r, m_scaleX, m_scaleY);
}

bool CVantraDoc::OnUpdateFileSave() {
    if (m_modified && m_title.find("* ") == std::string::npos) m_title = "* " + m_title;
    return m_printState == 0;
}

// The native files (.vt3, .vtm) keep the view's zoom word; a title's
// extension tells them from the kinds that keep no view.
bool CVantraDoc::KeepsViewInFile() const {
    const std::string ext = ExtensionAfterDot(m_title);
    return ext.size() >= 2 && text::EqualsNoCase(ext.substr(0, 2), "vt");
}

void CVantraDoc::OnViewPageView() {
    if (m_printState != 0) return;
    m_scaleWord ^= ScaleWord::kPageView;
    m_savedScaleWord = m_scaleWord;
    if (KeepsViewInFile()) m_modified = true;
}

void CVantraDoc::OnZoom(uint16_t scaleWord) {
    const uint16_t before = m_scaleWord;
    m_scaleWord = static_cast<uint16_t>((scaleWord & ~ScaleWord::kPageView) | (m_scaleWord & ScaleWord::kPageView));
    m_savedScaleWord = m_scaleWord;
    if (m_scaleWord != before && KeepsViewInFile()) m_modified = true;
}

// ---------------------------------------------------------------- headings

void CVantraDoc::UpdateHeaderFooterFields() {
    m_headerText = HeadingText::RestorePageFields(m_headerText);
    m_footerText = HeadingText::RestorePageFields(m_footerText);
}

std::string CVantraDoc::ExpandFieldCodes(std::string_view text, int page) const {
    return FieldCodes::Expand(text, FieldCodeContext::ForNow(PageCount(), m_pathName), page);
}

std::string CVantraDoc::HeadingForPage(std::string_view text, int page) const {
    bool mirror = page % 2 == 0 && HasMirrorMargins();
    return ExpandFieldCodes(mirror ? HeadingText::MirrorParts(text) : std::string(text), page);
}

// ---------------------------------------------------------------- staffs

StaffBuildContext CVantraDoc::MakeStaffBuildContext() {
    StaffBuildContext c;
    c.format = &m_defaultFormat;
    c.pageArea = m_printRectOrigin;
    c.zoom = m_scaleY;
    c.formatFlags = m_formatFlags;
    c.notationsText = m_notationsText;
    c.staffFonts = m_staffFonts;
    c.titleFonts = m_titleFonts;
    return c;
}

CStaff* CVantraDoc::AddStaff(std::unique_ptr<CStaff> staff) {
    CStaff* raw = staff.get();
    m_staffs.AddTail(std::move(staff));
    return raw;
}

// The staffs in order, the parts of each group counted as the page drawing
// counts them, so that a score read and never drawn (in vantra3-render)
// plays and exports its drums under the pipes as parts played with them.
static std::vector<CStaff*> StaffsToNumber(CStaffList& list) {
    std::vector<CStaff*> staffs;
    staffs.reserve(list.GetCount());
    const CStaff* previous = nullptr;
    for (auto& s : list) {
        s->CountPartAfter(previous);
        previous = s.get();
        staffs.push_back(s.get());
    }
    return staffs;
}

int CVantraDoc::NumberBars() { return BarNumbering::NumberBars(StaffsToNumber(m_staffs), m_noBarNumbers); }

int RenumberBars(CVantraDoc& doc, BarNumbering::Memo& memo) {
    return BarNumbering::NumberBars(StaffsToNumber(doc.m_staffs), doc.m_noBarNumbers, memo);
}

namespace {

// What the numbering and the part counting left on every staff and bar.
std::vector<int> NumberingOf(const CStaffList& staffs) {
    std::vector<int> numbers;
    for (const auto& staff : staffs) {
        numbers.push_back(staff->GetPartIndex());
        numbers.push_back(staff->GetFirstBarNumber());
        for (const auto& bar : staff->m_bars) {
            numbers.push_back(bar->GetBarNumber());
            numbers.push_back(bar->GetPartNumber());
            numbers.push_back(static_cast<int>(bar->m_flags));
        }
    }
    return numbers;
}

// The numbering done again as it was before edits reported their reach
// (every staff's fingerprint compared with the memo's): the numbers the
// reach gave must be those.
void CheckReachedNumbering(CVantraDoc& doc, const BarNumbering::Memo& memo) {
    const std::vector<int> reached = NumberingOf(doc.m_staffs);
    const std::vector<CStaff*> staffs = StaffsToNumber(doc.m_staffs);
    if (!BarNumbering::MemoMatches(staffs, memo)) {
        LayoutReach::Mismatch("a staff the numbering reads changed outside the reach reported");
    }
    BarNumbering::Memo walked = memo;
    BarNumbering::NumberBars(staffs, doc.m_noBarNumbers, walked);
    if (NumberingOf(doc.m_staffs) != reached) {
        LayoutReach::Mismatch("the bars numbered over the reach differ from a numbering that reads every staff");
    }
}

}  // namespace

bool RenumberReachedBars(CVantraDoc& doc, BarNumbering::Memo& memo, uint64_t& readAt) {
    const LayoutReach::Changes changes = doc.m_layoutReach.Since(readAt, doc.ChangeCount());
    readAt = doc.m_layoutReach.Generation();
    bool numbered = false;
    if (!changes.whole && !doc.m_noBarNumbers) {
        std::vector<CStaff*> touched;
        touched.reserve(changes.staffs.size());
        // A staff reported and gone since was an edit of the staffs themselves.
        bool present = true;
        for (const CStaff* staff : changes.staffs) {
            present = present && doc.m_staffs.Contains(staff);
            touched.push_back(const_cast<CStaff*>(staff));
        }
        numbered = present && BarNumbering::NumberTouched(touched, doc.m_staffs.GetCount(), memo);
        if (numbered && LayoutReach::Checked()) CheckReachedNumbering(doc, memo);
    }
    if (!numbered) RenumberBars(doc, memo);
    return memo.NumbersChanged();
}

bool CVantraDoc::HasNonPipeStaff() const {
    for (const auto& s : m_staffs) {
        if (!s->IsTitleStaff() && !s->IsPipeStaff()) return true;
    }
    return false;
}

bool CVantraDoc::HoldsMusic() const {
    for (const auto& s : m_staffs) {
        for (const auto& bar : s->m_bars) {
            if (!bar->m_notes.IsEmpty()) return true;
        }
    }
    return false;
}

bool CVantraDoc::PrepareCurrentVersionArchive(bool flag) {
    m_inMemoryArchive = flag ? 1 : 0;
    return m_saveType == SaveType::Current;
}

// ---------------------------------------------------------------- messages

void CVantraDoc::Tell(const std::string& text, int type) {
    if (m_services.ui) m_services.ui->MessageBox(text, type);
}

void CVantraDoc::Fail(std::string message) { m_lastError = std::move(message); }

// ---------------------------------------------------------------- loading

std::string CVantraDoc::LowerExtension(std::string_view path) {
    std::string ext = std::filesystem::path(path).extension().string();
    return ext.empty() ? std::string() : text::ToLower(ext.substr(1));
}

CVantraDoc::FileKind CVantraDoc::KindOfExtension(std::string_view ext) {
    if (ext == "vt3" || ext == "vtm") return FileKind::Native;
    for (std::string_view foreign : {"abc", "xml", "musicxml", "mxl", "bww", "bmw", "bgp"}) {
        if (ext == foreign) return FileKind::Foreign;
    }
    return FileKind::Unsupported;
}

bool CVantraDoc::OnOpenDocument(const std::filesystem::path& path) {
    m_lastError.clear();
    CVantraDoc fresh(m_services);
    fresh.m_openPath = path.string();
    if (!ReadFileInto(fresh, path)) {
        Tell(m_lastError, MB_OK | MB_ICONWARNING);
        return false;
    }
    fresh.UpdateHeaderFooterFields();
    fresh.m_freshlyOpened = true;
    TakeLoadedDocument(std::move(fresh));
    SetPathName(path.string());
    // A save of this score that was killed before it ended left its
    // temporary file beside it; nothing can need it any more.
    AtomicFile::RemoveLeftoversOf(path);
    NumberBars();
    WarnAboutHeadingPictures();
    return true;
}

std::vector<std::string> CVantraDoc::HeadingPictureProblems() const {
    const std::filesystem::path folder = HeadingImages::FolderOf(m_pathName.empty() ? m_openPath : m_pathName);
    std::vector<std::string> lines;
    for (const auto& [what, text] : {std::pair<const char*, const std::string*>{"page header", &m_headerText},
                                     {"page footer", &m_footerText}}) {
        for (const std::string& problem : HeadingImages::Problems(*text, folder)) lines.push_back(what + (": " + problem));
    }
    return lines;
}

void CVantraDoc::WarnAboutHeadingPictures() {
    const std::vector<std::string> problems = HeadingPictureProblems();
    if (problems.empty()) return;
    const std::string& path = m_pathName.empty() ? m_openPath : m_pathName;
    std::string text = *SafeFormat(kPicturesMissing, {path.empty() ? std::string("this score") : path}, "s");
    for (const std::string& line : problems) text += "\n" + line;
    Tell(text, MB_OK | MB_ICONWARNING);
}

bool CVantraDoc::ReadFileInto(CVantraDoc& fresh, const std::filesystem::path& path) {
    std::string ext = LowerExtension(path.string());
    FileKind kind = KindOfExtension(ext);
    if (kind == FileKind::Unsupported) {
        std::string shown = ext.empty() ? path.filename().string() : "." + ext;
        std::string text = *SafeFormat(kUnsupportedExtension, {shown}, "s") + "\n" + path.string();
        Fail(text);
        return false;
    }
    if (kind == FileKind::Foreign) return ReadForeign(fresh, path, ext);
    try {
        fresh.LoadNativeBytes(GzipFile::ReadAll(path, kMaxNativeBytes));
        return true;
    } catch (const ArchiveError& e) {
        Fail("Cannot open \"" + path.string() + "\": " + e.what());
    } catch (const FileError& e) {
        Fail("Cannot open \"" + path.string() + "\": " + e.Reason());
    } catch (const std::bad_alloc&) {
        Fail("Cannot open \"" + path.string() + "\": There is not enough memory.");
    } catch (const std::exception& e) {
        Fail("Cannot open \"" + path.string() + "\": " + e.what());
    }
    return false;
}

bool CVantraDoc::ReadForeign(CVantraDoc& fresh, const std::filesystem::path& path, const std::string& ext) {
    if (!m_services.foreignFormats) {
        Fail("Cannot open \"" + path.string() + "\": No reader for ." + ext + " files is available.");
        return false;
    }
    if (ext == "abc") fresh.m_saveType = SaveType::Abc;
    if (ext == "xml" || ext == "musicxml" || ext == "mxl") fresh.m_saveType = SaveType::MusicXml;
    std::string error;
    bool imported = false;
    try {
        imported = m_services.foreignFormats->ImportFile(fresh, path, ext, error);
    } catch (const FileError& e) {
        error = e.Reason();
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!imported) Fail("Cannot open \"" + path.string() + "\": " + error);
    // A file of another program that gave no notes is told of. One that gave
    // nothing at all (an empty ABC file, a MusicXML file without measures)
    // does not open, so that no empty score is left behind; one with staffs
    // (a title, empty bars) opens.
    if (imported && !fresh.HoldsMusic()) {
        const std::string noMusic = *SafeFormat(kNoMusic, {path.string()}, "s");
        if (fresh.m_staffs.IsEmpty()) {
            Fail(noMusic);
            return false;
        }
        Tell(noMusic, MB_OK | MB_ICONWARNING);
    }
    // What the reader stepped over is told once, with where each spot is,
    // so that nothing goes missing from the score without a word.
    if (imported && !m_services.foreignFormats->Warnings().empty()) {
        Tell("Opened " + path.string() + ", with gaps.\n" + m_services.foreignFormats->Warnings(),
             MB_OK | MB_ICONWARNING);
    }
    return imported;
}

void CVantraDoc::TakeLoadedDocument(CVantraDoc&& fresh) {
    DocumentServices services = m_services;
    // The readers of the reach go on reading this score's: all of it is new.
    LayoutReach reach = std::move(m_layoutReach);
    *this = std::move(fresh);
    m_services = std::move(services);
    m_layoutReach = std::move(reach);
    m_layoutReach.ReportWhole(m_changeCount);
    m_modified = false;
    m_lastError.clear();
}

// ---------------------------------------------------------------- saving

bool CVantraDoc::WriteFile(const std::filesystem::path& path) {
    m_lastError.clear();
    try {
        if (IsNativeSaveType(m_saveType)) {
            GzipFile::WriteAllAtomically(path, SaveNativeBytes(m_saveType));
            return true;
        }
        if (m_saveType != SaveType::Abc && m_saveType != SaveType::MusicXml) return true;
        if (!m_services.foreignFormats) {
            Fail("Cannot save \"" + path.string() + "\": No writer for this file type is available.");
            return false;
        }
        std::string error;
        std::optional<std::string> bytes = m_services.foreignFormats->Export(*this, m_saveType, error);
        if (!bytes) {
            Fail("Cannot save \"" + path.string() + "\": " + error);
            return false;
        }
        WriteFileAtomically(path, *bytes);
        return true;
    } catch (const FileError& e) {
        Fail("Cannot save \"" + path.string() + "\": " + e.Reason());
    } catch (const ArchiveError& e) {
        Fail("Cannot save \"" + path.string() + "\": " + e.what());
    } catch (const std::bad_alloc&) {
        Fail("Cannot save \"" + path.string() + "\": There is not enough memory.");
    } catch (const std::exception& e) {
        Fail("Cannot save \"" + path.string() + "\": " + e.what());
    }
    return false;
}

bool CVantraDoc::OnSaveDocument(const std::filesystem::path& path) { return WriteFile(path); }

SaveType CVantraDoc::AskSaveType(std::string& path, int nonPipe, int noPath) {
    if (m_services.promptSave) return m_services.promptSave(path, nonPipe, noPath);
    // Headless: a save to a known path keeps the type; Save As needs the dialog.
    return noPath ? SaveType::None : m_saveType;
}

// The folder saved to last, else the document's own; a document without
// a file, before anything was saved, goes where a file was last opened from
// rather than to a bare name the dialog would put in the home folder.
std::string CVantraDoc::SaveFolder() const {
    if (m_services.store) {
        if (std::optional<std::string> dir = m_services.store->GetString(kSettingsSection, kSaveDirEntry)) return *dir;
    }
    std::string own = FolderPart(m_pathName);
    if (own.empty() && m_services.store) {
        if (std::optional<std::string> dir = m_services.store->GetString(kSettingsSection, kOpenDirEntry)) return *dir;
    }
    return own;
}

void CVantraDoc::RememberSaveFolder(const std::string& path) {
    if (m_services.store) m_services.store->SetString(kSettingsSection, kSaveDirEntry, FolderPart(path));
}

std::string CVantraDoc::BuildDefaultSaveName(bool replace) const {
    std::string ext = ExtensionAfterDot(m_pathName);
    std::string folder = SaveFolder();
    std::string name;
    if (replace && folder != FolderPart(m_pathName)) {
        std::string title = WithoutLastDotPart(text::TrimLeft(m_title, "* "));
        name = JoinPath(folder, title + "." + ext);
    }
    const CStaff* first = m_staffs.GetHead();
    bool ctrl = m_services.isCtrlDown && m_services.isCtrlDown();
    if (first && !ctrl && first->IsTitleStaff() && !first->m_titleText.empty()) {
        name = FolderPart(name) + CleanTitleForFileName(first->m_titleText) + "." + ext;
    }
    if (name.empty()) name = text::Replace(m_title, "* ", "");
    // A bare name would be saved wherever the process happens to run.
    if (FolderPart(name).empty()) name = JoinPath(folder, name);
    return WithoutLastDotPart(name) + ".vt3";
}

bool CVantraDoc::DoSave(std::optional<std::string> path, bool replace) {
    m_savePath = path.value_or(std::string());
    if (m_savePath.empty()) m_savePath = BuildDefaultSaveName(replace);
    std::string target = m_savePath;
    bool asking = !path;
    for (;;) {
        SaveType chosen = AskSaveType(target, HasNonPipeStaff() ? 1 : 0, asking ? 1 : 0);
        if (chosen == SaveType::None) return false;
        // A .vtm file keeps pipe staffs only: before the others are left
        // out the user is asked, and may save a .vt3 file instead (the save
        // dialog comes back with that name, so that nothing is overwritten
        // unasked).
        if (chosen == SaveType::Legacy && HasNonPipeStaff() && m_services.ui) {
            const int answer = m_services.ui->MessageBox(kPipeStaffsOnlyQuestion, MB_YESNOCANCEL | MB_ICONWARNING);
            if (answer == IDCANCEL) return false;
            if (answer == IDYES) {
                target = std::filesystem::path(target).replace_extension(".vt3").string();
                asking = true;
                continue;
            }
        }
        m_savePath = target;
        // A write-protected file, a FIFO or a device chosen in the dialog is
        // refused at once and the dialog comes back for another name; what
        // was chosen is left alone.
        const std::optional<FileError> refused = asking ? RefusedSaveTarget(target) : std::nullopt;
        if (refused) {
            Tell(refused->what(), MB_OK | MB_ICONWARNING);
            continue;
        }
        return SaveWithType(target, chosen, replace, false);
    }
}

// Saves with the chosen type. The document takes the new type (and tells
// the frame) only once the file is written, so a failed save leaves it as
// it was, still modified. An export changes nothing of the document.
bool CVantraDoc::SaveWithType(const std::string& path, SaveType chosen, bool replace, bool exporting) {
    if ((chosen == SaveType::Legacy || chosen == SaveType::Abc) && m_services.fileTypeNotice) {
        m_services.fileTypeNotice(chosen);
    }
    SaveType previous = m_saveType;
    m_saveType = chosen;
    bool ok;
    {
        std::optional<ScopedWaitCursor> wait;
        if (m_services.ui) wait.emplace(*m_services.ui);
        ok = WriteFile(path);
    }
    if (!ok || exporting) m_saveType = previous;
    if (!ok) {
        Tell(m_lastError, MB_OK | MB_ICONERROR);
        return false;
    }
    RememberSaveFolder(path);
    if (exporting) return true;
    m_reformatPending = 0;
    if (chosen != previous && m_services.saveTypeChanged) m_services.saveTypeChanged(chosen, path);
    m_modified = false;
    if (replace) SetPathName(path);
    return true;
}

bool CVantraDoc::DoFileSave() {
    std::string ext = ExtensionAfterDot(m_pathName);
    bool known = false;
    for (std::string_view k : {"vt3", "vtm", "abc", "xml"}) known = known || text::EqualsNoCase(ext, k);
    if (!known || !IsWritableFile(m_pathName)) return DoSave(std::nullopt, true);
    return DoSave(m_pathName, true);
}

bool CVantraDoc::SaveModified() {
    if (!m_modified) return true;
    std::string name = m_pathName.empty() ? text::Replace(m_title, "* ", "") : FieldCodes::FileOf(m_pathName);
    if (name.empty()) name = "Untitled";
    int answer = m_services.ui ? m_services.ui->MessageBox(*SafeFormat(kAskToSave, {name}, "s"),
                                                           MB_YESNOCANCEL | MB_ICONWARNING)
                               : IDNO;
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) return DoFileSave();
    return true;
}

bool CVantraDoc::OnExportMusicXml() {
    std::string title = WithoutLastDotPart(text::TrimLeft(m_title, "* "));
    std::string path = JoinPath(SaveFolder(), title + ".xml");
    SaveType chosen = m_services.promptSave ? m_services.promptSave(path, -1, 1) : SaveType::None;
    if (chosen == SaveType::None) return false;
    if (chosen != m_saveType && (chosen == SaveType::Legacy || chosen == SaveType::Abc) && m_services.ui &&
        m_services.ui->MessageBox(kKeepFormattingQuestion, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES) {
        chosen = SaveType::Current;
        if (!path.empty()) path = WithoutLastDotPart(path) + ".vt3";
    }
    return SaveWithType(path, chosen, false, true);
}

}  // namespace vantra
