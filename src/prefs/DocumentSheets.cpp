/*
 * Builds and runs the tree property sheets for bars, staffs, new-staff defaults and titles on one
 * document. Each Edit method copies its object into a values record and adds pages that edit that
 * record. It then runs the sheet through RunSheet, which restores and remembers the last page and
 * the tree width. The record is applied only when RunSheet returns true. The shared time-signature
 * list is read from the sheet settings before a sheet runs and stored after it whatever the
 * answer. Table() falls back to a default settings table created on first use.
 */
#include "prefs/DocumentSheets.h"

#include <array>
#include <string>

#include <QTimer>

#include "prefs/BarPages.h"
#include "prefs/FontPages.h"
#include "prefs/OptionPages.h"
#include "prefs/StaffPage.h"
#include "prefs/TitlePage.h"
#include "prefs/TreePropertySheet.h"
#include "prefs/logic/BarSheet.h"
#include "prefs/logic/SheetSettings.h"
#include "prefs/logic/StaffSheet.h"
#include "prefs/logic/PreferencesValues.h"
#include "prefs/logic/TitleSheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {

namespace {

// Runs a sheet modally on the page it was left on, its tree as wide as
// the last sheet's; whatever the answer, both are remembered. The first
// control of the page takes the focus, so typing starts there.
bool RunSheet(TreePropertySheet& sheet, SheetSettings* settings, ConfigSettingsTable& table, int pageSetting) {
    sheet.FollowSettings(table);
    if (settings != nullptr) {
        sheet.SetActivePage(settings->GetInt(pageSetting));
        const int width = settings->GetInt(SheetSettings::kTreeWidth);
        // A stored width of zero or less, as when nothing has been saved yet, keeps the sheet's
        // own width.
        if (width > 0) sheet.SetTreeWidth(width);
    }
    // The zero-delay timer fires only once exec has started its event loop and the sheet shows its
    // active page, so the focus lands on a visible control. Capturing the sheet by reference holds
    // because the sheet outlives the exec call.
    QTimer::singleShot(0, &sheet, [&sheet] {
        // A negative active page means no page is shown, so there is nothing to focus.
        if (sheet.ActivePage() < 0) return;
        QWidget* page = sheet.Page(sheet.ActivePage());
        // The page's own remembered focus widget wins. Otherwise the loop walks the focus chain
        // from the page until it ends or wraps back to the page, taking the first enabled
        // descendant that accepts Tab focus.
        QWidget* target = page->focusWidget();
        for (QWidget* w = page->nextInFocusChain(); target == nullptr && w != nullptr && w != page;
             w = w->nextInFocusChain()) {
            if (page->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) target = w;
        }
        if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
    });
    const bool ok = sheet.exec() == QDialog::Accepted;
    if (settings != nullptr) {
        // A negative page is not stored, so the last valid page stays remembered.
        if (sheet.ActivePage() >= 0) settings->SetInt(pageSetting, sheet.ActivePage());
        settings->SetInt(SheetSettings::kTreeWidth, sheet.TreeWidth());
    }
    return ok;
}

// Help ids of the sheets' shared pages.
constexpr int kStaffFontTableHelp = 807;
constexpr int kStaffFontHelp = 803;
constexpr int kTitleFontTableHelp = 809;
constexpr int kTitleFontHelp = 808;

// A font page on one of the sheet's records, offering the application's
// colour of its category as the default.
FontPage* AddFontPage(TreePropertySheet& sheet, int helpId, int category, FontSpec& record,
                      const ConfigSettingsTable& table) {
    // at() throws std::out_of_range for a category outside the table instead of reading past its
    // end.
    const auto& name = PreferencesValues::kFontCategories.at(static_cast<size_t>(category)).name;
    auto* page = new FontPage(helpId, QString::fromUtf8(name), record,
                              PreferencesValues::CategoryColour(table, category), table);
    sheet.AddPage(page);
    return page;
}

}  // namespace

DocumentSheets::DocumentSheets(CVantraDoc& doc, SheetSettings* settings, QWidget* parent)
    : m_doc(doc), m_settings(settings), m_parent(parent) {}

DocumentSheets::~DocumentSheets() = default;

ConfigSettingsTable& DocumentSheets::Table() {
    // A table set through SetSettingsTable wins. Otherwise one default table is created on first
    // need and reused for the life of this object, so every sheet reads the same one.
    if (m_table != nullptr) return *m_table;
    if (!m_defaultTable) m_defaultTable = std::make_unique<ConfigSettingsTable>();
    return *m_defaultTable;
}

std::string DocumentSheets::TimeList() const {
    return m_settings != nullptr ? m_settings->GetString(SheetSettings::kTimeSignatureList) : std::string();
}

void DocumentSheets::StoreTimeList(const std::string& list) {
    // Writes only when the list differs from the stored one. Without settings nothing is kept.
    if (m_settings != nullptr && list != TimeList()) m_settings->SetString(SheetSettings::kTimeSignatureList, list);
}

bool DocumentSheets::EditBarProperties(CBar& bar) {
    BarSheet sheet(bar);
    // Pages may extend this local copy through setup's pointer. It is stored even when the sheet
    // is cancelled, so signatures added during a cancelled sheet stay in the list.
    std::string timeList = TimeList();
    const BarPreviewSetup setup{&m_doc, &timeList};
    SoundPageValues sound = sheet.OpenedSound();
    // The bar plays as a staff of its own sample's kind; without a sample of
    // its own, as its staff's kind.
    int scoreType = sound.defaultSample >= 0 ? ScoreKindOfSample(m_samples, sound.defaultSample)
                                             : sheet.WorkingStaff().m_kind;
    TreePropertySheet dialog(QStringLiteral("Bar Properties"), m_parent);
    dialog.SetApplyButtonShown(false);
    dialog.AddPage(new BarPage(sheet, setup));
    dialog.AddPage(new BarSymbolsPage(sheet, setup));
    // scoreType is handed over by address so the page can change the kind; it stays alive on this
    // stack frame until the sheet closes.
    auto* soundPage = new SoundPage(sound, m_samples, {}, &scoreType, SoundPage::Context::Bar);
    soundPage->SetStaffSound(sheet.StaffSound(), sheet.HadOwnSettings());
    dialog.AddPage(soundPage);
    const bool ok = RunSheet(dialog, m_settings, Table(), SheetSettings::kBarSheetPage);
    StoreTimeList(timeList);
    if (!ok) return false;
    // The sound values are taken into the sheet before Apply, so the bar receives them together
    // with its other changes.
    sheet.TakeSound(sound);
    sheet.Apply(bar, m_doc);
    return true;
}

// The pages in their order: Properties, the Fonts branch (Annotation, Chord,
// Staff), Format Options and Sound. The Sound page chooses the staff's
// sample, and with it its kind (pipes, drums or other), which the
// Properties and Format Options pages follow when they show.
bool DocumentSheets::RunStaffSheet(StaffSheetValues& values) {
    std::string timeList = TimeList();
    SoundPageValues sound = StaffSheet::SoundValues(values);
    FormatOptionsValues format = StaffSheet::FormatValues(values);
    ConfigSettingsTable& table = Table();
    TreePropertySheet dialog(QStringLiteral("Staff Properties"), m_parent);
    dialog.SetApplyButtonShown(false);
    // The staff page works on the same local time list that is stored after the run.
    dialog.AddPage(new StaffPage(values, timeList));
    dialog.AddPage(new FontTablePage(kStaffFontTableHelp, table));
    // The three font pages edit values.fonts[0] to [2] in place. The array keeps the pages so
    // that, after the run, each one can be asked whether it changed its font.
    const std::array<FontPage*, 3> fonts = {
        AddFontPage(dialog, kStaffFontHelp, PreferencesValues::kAnnotationFont, values.fonts[0], table),
        AddFontPage(dialog, kStaffFontHelp, PreferencesValues::kChordFont, values.fonts[1], table),
        AddFontPage(dialog, kStaffFontHelp, PreferencesValues::kStaffFont, values.fonts[2], table)};
    // Format Options and Sound share &values.scoreType, so a kind chosen on the Sound page is seen
    // by Format Options the next time it shows.
    dialog.AddPage(new FormatOptionsPage(format, &values.scoreType));
    dialog.AddPage(new SoundPage(sound, m_samples, {}, &values.scoreType, SoundPage::Context::Staff));
    const bool ok = RunSheet(dialog, m_settings, Table(), SheetSettings::kStaffSheetPage);
    // values is filled back even on Cancel; both callers drop it when this returns false.
    for (size_t i = 0; i < fonts.size(); ++i) values.fontChanged[i] = fonts[i]->IsFontChanged();
    StaffSheet::TakeSound(sound, values);
    StaffSheet::TakeFormat(format, values);
    StoreTimeList(timeList);
    // Cleared after every run, whether the sheet was accepted or cancelled.
    m_doc.m_formatApplyMask = 0;
    return ok;
}

bool DocumentSheets::EditStaffProperties(CStaff& staff, bool severalSelected) {
    // opened keeps the state the sheet started from and is handed to Apply beside the edited copy.
    const StaffSheetValues opened = severalSelected ? StaffSheet::ForStaff(staff, m_doc.m_scaleY, true)
                                                    : StaffSheet::ForOneStaff(staff, m_doc.m_scaleY, m_doc);
    StaffSheetValues values = opened;
    if (!RunStaffSheet(values)) return false;
    StaffSheet::Apply(values, opened, staff, severalSelected, m_doc);
    return true;
}

bool DocumentSheets::EditDefaultStaffProperties() {
    // A part with its own defaults; what the sheet answers in it is dropped, since only the bool
    // is returned.
    NewStaffPart part;
    return EditNewStaffProperties(part);
}

bool DocumentSheets::EditNewStaffProperties(NewStaffPart& part) {
    const DefaultStaffFormat& format = m_doc.m_defaultFormat;
    // A stored kind above kKindOther falls back to pipes. For example, kKindOther + 1 opens as
    // kKindPipe.
    const int scoreType = format.kind <= CStaff::kKindOther ? format.kind : CStaff::kKindPipe;
    // Instrument 3 opens sample index 2; an instrument of 0 or any negative number opens index 0.
    const int sampleIndex = format.instrument > 0 ? format.instrument - 1 : 0;
    StaffSheetValues opened = StaffSheet::ForDefaults(m_doc, scoreType, sampleIndex);
    StaffSheet::OfferPartAbove(opened, part.offered);
    StaffSheetValues values = opened;
    if (!RunStaffSheet(values)) return false;
    StaffSheet::ApplyDefaults(values, opened, m_doc);
    // Only reached on OK. On Cancel the part is left exactly as the caller passed it.
    part.answered = part.offered;
    part.chosen = StaffSheet::IsPartAbove(values);
    return true;
}

// The title's texts on the Properties page; its three fonts on the Fonts
// branch's Title, Category and Composer pages.
bool DocumentSheets::EditTitleProperties(CStaff& staff) {
    const TitleSheetValues opened = TitleSheet::ForStaff(staff, m_doc.m_scaleY);
    TitleSheetValues values = opened;
    ConfigSettingsTable& table = Table();
    TreePropertySheet dialog(QStringLiteral("Title Properties"), m_parent);
    dialog.SetApplyButtonShown(false);
    dialog.AddPage(new TitlePage(values, &m_doc));
    dialog.AddPage(new FontTablePage(kTitleFontTableHelp, table));
    const std::array<FontPage*, 3> fonts = {
        AddFontPage(dialog, kTitleFontHelp, PreferencesValues::kTitleFont, values.fonts[TitleSheet::kTitleFont], table),
        AddFontPage(dialog, kTitleFontHelp, PreferencesValues::kCategoryFont,
                    values.fonts[TitleSheet::kCategoryFont], table),
        AddFontPage(dialog, kTitleFontHelp, PreferencesValues::kComposerFont,
                    values.fonts[TitleSheet::kComposerFont], table)};
    // On Cancel nothing is applied and the font flags are not gathered.
    if (!RunSheet(dialog, m_settings, Table(), SheetSettings::kTitleSheetPage)) return false;
    // A flag already true in values stays true; a font page's own flag can only add to it.
    for (size_t i = 0; i < fonts.size(); ++i) values.fontChanged[i] = values.fontChanged[i] || fonts[i]->IsFontChanged();
    TitleSheet::Apply(values, opened, staff, m_doc);
    return true;
}

}  // namespace vantra
