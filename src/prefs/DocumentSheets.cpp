#include "prefs/DocumentSheets.h"

#include <string>

#include <QTimer>

#include "prefs/BarPages.h"
#include "prefs/OptionPages.h"
#include "prefs/StaffPage.h"
#include "prefs/TitlePage.h"
#include "prefs/TreePropertySheet.h"
#include "prefs/logic/BarSheet.h"
#include "prefs/logic/SheetSettings.h"
#include "prefs/logic/StaffSheet.h"
#include "prefs/logic/TitleSheet.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Runs a sheet modally on the page it was left on, its tree as wide as
// the last sheet's; whatever the answer, both are remembered. The first
// control of the page takes the focus, so typing starts there.
bool RunSheet(TreePropertySheet& sheet, SheetSettings* settings, int pageSetting) {
    if (settings != nullptr) {
        sheet.SetActivePage(settings->GetInt(pageSetting));
        const int width = settings->GetInt(SheetSettings::kTreeWidth);
        if (width > 0) sheet.SetTreeWidth(width);
    }
    QTimer::singleShot(0, &sheet, [&sheet] {
        if (sheet.ActivePage() < 0) return;
        QWidget* page = sheet.Page(sheet.ActivePage());
        QWidget* target = page->focusWidget();
        for (QWidget* w = page->nextInFocusChain(); target == nullptr && w != nullptr && w != page;
             w = w->nextInFocusChain()) {
            if (page->isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) target = w;
        }
        if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
    });
    const bool ok = sheet.exec() == QDialog::Accepted;
    if (settings != nullptr) {
        if (sheet.ActivePage() >= 0) settings->SetInt(pageSetting, sheet.ActivePage());
        settings->SetInt(SheetSettings::kTreeWidth, sheet.TreeWidth());
    }
    return ok;
}

}  // namespace

DocumentSheets::DocumentSheets(CVantraDoc& doc, SheetSettings* settings, QWidget* parent)
    : m_doc(doc), m_settings(settings), m_parent(parent) {}

std::string DocumentSheets::TimeList() const {
    return m_settings != nullptr ? m_settings->GetString(SheetSettings::kTimeSignatureList) : std::string();
}

void DocumentSheets::StoreTimeList(const std::string& list) {
    if (m_settings != nullptr && list != TimeList()) m_settings->SetString(SheetSettings::kTimeSignatureList, list);
}

bool DocumentSheets::EditBarProperties(CBar& bar) {
    BarSheet sheet(bar);
    std::string timeList = TimeList();
    const BarPreviewSetup setup{&m_doc, &timeList};
    TreePropertySheet dialog(QStringLiteral("Bar Properties"), m_parent);
    dialog.AddPage(new BarPage(sheet, setup));
    dialog.AddPage(new BarSymbolsPage(sheet, setup));
    const bool ok = RunSheet(dialog, m_settings, SheetSettings::kBarSheetPage);
    StoreTimeList(timeList);
    if (!ok) return false;
    sheet.Apply(bar, m_doc);
    return true;
}

bool DocumentSheets::RunStaffSheet(StaffSheetValues& values) {
    std::string timeList = TimeList();
    SoundPageValues sound = StaffSheet::SoundValues(values);
    TreePropertySheet dialog(QStringLiteral("Staff Properties"), m_parent);
    dialog.AddPage(new StaffPage(values, timeList));
    // The Sound page chooses the staff's sample, and with it its kind
    // (pipes, drums or other), which the staff page follows when shown.
    dialog.AddPage(new SoundPage(sound, m_samples, {}, &values.scoreType, SoundPage::Context::Staff));
    const bool ok = RunSheet(dialog, m_settings, SheetSettings::kStaffSheetPage);
    StaffSheet::TakeSound(sound, values);
    StoreTimeList(timeList);
    m_doc.m_formatApplyMask = 0;
    return ok;
}

bool DocumentSheets::EditStaffProperties(CStaff& staff, bool severalSelected) {
    const StaffSheetValues opened = StaffSheet::ForStaff(staff, m_doc.m_scaleY, severalSelected);
    StaffSheetValues values = opened;
    if (!RunStaffSheet(values)) return false;
    StaffSheet::Apply(values, opened, staff, severalSelected, m_doc);
    return true;
}

bool DocumentSheets::EditDefaultStaffProperties() {
    const DefaultStaffFormat& format = m_doc.m_defaultFormat;
    const int scoreType = format.kind <= CStaff::kKindOther ? format.kind : CStaff::kKindPipe;
    const int sampleIndex = format.instrument > 0 ? format.instrument - 1 : 0;
    const StaffSheetValues opened = StaffSheet::ForDefaults(m_doc, scoreType, sampleIndex);
    StaffSheetValues values = opened;
    if (!RunStaffSheet(values)) return false;
    StaffSheet::ApplyDefaults(values, opened, m_doc);
    return true;
}

bool DocumentSheets::EditTitleProperties(CStaff& staff) {
    const TitleSheetValues opened = TitleSheet::ForStaff(staff, m_doc.m_scaleY);
    TitleSheetValues values = opened;
    TreePropertySheet dialog(QStringLiteral("Title Properties"), m_parent);
    dialog.AddPage(new TitlePage(values, &m_doc));
    if (!RunSheet(dialog, m_settings, SheetSettings::kTitleSheetPage)) return false;
    TitleSheet::Apply(values, opened, staff, m_doc);
    return true;
}

}  // namespace vantra
