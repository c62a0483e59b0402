/*
 * Builds the Preferences tree sheet over a copy of the settings, runs it and writes the copy back.
 * The constructor loads the values, derives the score kind from the default sample, builds the
 * pages (which hold references into m_values and the address of m_scoreKind) and restores the
 * remembered start page and tree width. Apply is reached from OK and from the sheet's applied
 * signal.
 */
#include "prefs/PreferencesSheet.h"

#include "prefs/FontPages.h"
#include "prefs/FormatPage.h"
#include "prefs/GeneralPage.h"
#include "prefs/HeadingsPage.h"
#include "prefs/OptionPages.h"
#include "prefs/TreePropertySheet.h"
#include "score/document/SampleRenumbering.h"
#include "settings/AppSettings.h"

namespace vantra {

namespace {
// The paper the heading previews show in Preferences (A4, 0.1 mm).
constexpr Size kPreviewPaper{2100, 2970};
}  // namespace

PreferencesSheet::PreferencesSheet(AppSettings& settings, Options options, QWidget* parent)
    : m_settings(settings),
      m_options(std::move(options)),
      m_values(PreferencesValues::Load(settings.Settings())),
      m_sheet(std::make_unique<TreePropertySheet>(QStringLiteral("Preferences"), parent)) {
    const AppFields& fields = settings.Fields();
    // Set before BuildPages because the Format and Sound pages read the score kind through its
    // address.
    m_scoreKind = ScoreKindOfSample(fields.m_sampleNames, m_values.sound.defaultSample);
    BuildPages();
    ConfigSettingsTable& table = settings.Settings();
    m_sheet->SetActivePage(SheetMemory::StartPage(table, SheetMemory::kPreferencesPage, m_sheet->PageCount()));
    m_sheet->resize(640, 560);
    m_sheet->SetTreeWidth(SheetMemory::TreeWidth(table));
    m_sheet->FollowSettings(table);
    // The sheet's Apply writes back without closing; the page index it sends is ignored.
    QObject::connect(m_sheet.get(), &TreePropertySheet::applied, m_sheet.get(), [this](int) { Apply(); });
}

PreferencesSheet::~PreferencesSheet() = default;

void PreferencesSheet::BuildPages() {
    ConfigSettingsTable& table = m_settings.Settings();
    const AppFields& fields = m_settings.Fields();
    m_sheet->AddPage(new GeneralPage(m_values.general, m_options.menuStyleChosen));
    m_sheet->AddPage(new FontTablePage(814, table));
    for (size_t i = 0; i < PreferencesValues::kFontCategories.size(); ++i) {
        const auto& category = PreferencesValues::kFontCategories[i];
        // The default colour offered is the one the record had when the sheet opened.
        m_sheet->AddPage(new FontPage(811, QString::fromUtf8(category.name), m_values.fonts[i],
                                      static_cast<std::uint32_t>(table.GetSettingInt(category.firstSetting + 6)),
                                      table));
    }
    m_sheet->AddPage(new FormatPage(m_values.format, &m_scoreKind));
    m_sheet->AddPage(new FormatOptionsPage(m_values.options));
    // Given the same address as the Format page, so SetDefaultSample's new score kind reaches both
    // pages.
    auto* sound = new SoundPage(m_values.sound, fields.m_sampleNames, m_options.devices, &m_scoreKind);
    // Without a source the Sound page keeps the names read here.
    if (m_options.sampleNames) sound->SetSampleSource(m_options.sampleNames);
    m_sheet->AddPage(sound);
    m_sheet->AddPage(new GracenotesPage(m_values.gracenotes));
    // Each margin is multiplied by 10, so an inside margin of 20 becomes 200; the order is inside,
    // top, outside, bottom.
    const Rect margins(m_values.format.inside * 10, m_values.format.top * 10, m_values.format.outside * 10,
                       m_values.format.bottom * 10);
    m_sheet->AddPage(new HeadingsPage(847, m_values.headings, nullptr, &m_values.fonts[PreferencesValues::kHeaderFont],
                                      &m_values.fonts[PreferencesValues::kFooterFont], margins, kPreviewPaper));
    // Added after the built-in pages, so those keep their places in the tree.
    for (PropertyPage* page : m_options.extraPages) m_sheet->AddPage(page);
}

bool PreferencesSheet::Run() {
    // An Apply before Cancel has already written its values, and Cancel does not undo them.
    const bool ok = m_sheet->exec() == QDialog::Accepted;
    if (ok) Apply();
    SheetMemory::Store(m_settings.Settings(), SheetMemory::kPreferencesPage, m_sheet->ActivePage(),
                       m_sheet->TreeWidth());
    return ok;
}

void PreferencesSheet::SetDefaultSample(int index) {
    m_values.sound.defaultSample = index;
    m_scoreKind = ScoreKindOfSample(m_settings.Fields().m_sampleNames, index);
}

void PreferencesSheet::RenumberSamples(const std::vector<int>& numbers, int fallback) {
    SoundPageValues& sound = m_values.sound;
    // The renumbering table works on 1-based sample numbers while the stored index is 0-based,
    // hence +1 and -1 (index 2 is looked up as number 3); going through SetDefaultSample also
    // updates the score kind.
    SetDefaultSample(RenumberedSample(sound.defaultSample + 1, numbers, fallback) - 1);
    // No metronome sample (-1) stays none.
    if (sound.metronomeSample >= 0) sound.metronomeSample = RenumberedSample(sound.metronomeSample + 1, numbers, fallback) - 1;
}

void PreferencesSheet::Apply() {
    m_values.Apply(m_settings.Settings());
    m_settings.SaveConfiguration(true);
    if (m_options.applied) m_options.applied();
}

}  // namespace vantra
