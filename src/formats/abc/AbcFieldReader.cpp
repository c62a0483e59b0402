#include "formats/abc/AbcFieldReader.h"

#include <algorithm>

#include "formats/abc/AbcNotation.h"
#include "formats/abc/AbcSettingsLine.h"
#include "platform/Text.h"
#include "score/model/CBar.h"
#include "score/model/TextHelpers.h"

namespace vantra {
namespace {

constexpr uint16_t kFlagTitle = 0x1;
constexpr uint16_t kFlagManualFormat = 0x2;
constexpr uint16_t kFlagPageBreak = 0x4;
constexpr uint16_t kFlagFirstOfTune = 0x8;
constexpr uint16_t kFlagContinuesGroup = 0x10;
constexpr uint16_t kFlagHeadsGroup = 0x20;
constexpr uint16_t kFlagEqualWidth = 0x40;
constexpr uint16_t kFlagHp = 0x80;
constexpr uint16_t kFlagAlignBars = 0x100;
constexpr uint16_t kFlagLegendOnly = 0x800;
// Staff flags a music staff keeps from one tune to the next.
constexpr uint16_t kFlagsKeptByTune = 0x1C2;

// The first blank-separated word of a text.
std::string_view FirstWord(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const size_t end = text.find_first_of(" \t", start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Where the value of a field line ("M:6/8") begins.
constexpr int kValueColumn = 2;
// The fastest tempo a score keeps, in beats a minute.
constexpr long long kMaxTempo = 255;

void SetFlag(uint16_t& flags, uint16_t bit, std::optional<bool> on) {
    if (!on) return;
    flags = static_cast<uint16_t>(*on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

void AbcFieldReader::Read(char field, std::string_view text) {
    switch (field) {
        case 'X': StartTune(); break;
        case 'T': ReadTitle(text); break;
        case 'C':
            OpenTitle();
            m_state.pendingTitle->composerText = std::string(text);
            break;
        case 'R':
            OpenTitle();
            m_state.pendingTitle->categoryText = std::string(text);
            break;
        case 'S': m_state.result.pageHeader = std::string(text); break;
        case 'N': m_state.result.pageFooter = std::string(text); break;
        case 'Q': ReadTempo(text); break;
        case 'L': ReadUnitLength(text); break;
        case 'M': ReadMeter(text); break;
        case 'K': EndHeader(text); break;
        case 'V': ReadVoice(text); break;
        case 'U': ReadUserSymbol(text); break;
        case 'I':
            if (text.substr(0, AbcSettingsLine::kMarker.size()) == AbcSettingsLine::kMarker) {
                ReadSettingsLine(text);
            } else {
                AddTextStaff(text);
            }
            break;
        case '%':
            if (text.find(AbcSettingsLine::kMarker) != std::string_view::npos) {
                ReadSettingsLine(text);
            } else if (std::optional<std::string_view> staffText = TextDirective(text)) {
                AddTextStaff(*staffText);
            } else if (std::optional<std::string> header = HeadingDirective(text, kHeaderDirective)) {
                m_state.result.pageHeader = *header;
            } else if (std::optional<std::string> footer = HeadingDirective(text, kFooterDirective)) {
                m_state.result.pageFooter = *footer;
            }
            break;
        default: break;
    }
}

// The text of a "%%text" line (text holds what follows "%%").
std::optional<std::string_view> AbcFieldReader::TextDirective(std::string_view text) {
    if (text.substr(0, kTextDirective.size()) != kTextDirective) return std::nullopt;
    text.remove_prefix(kTextDirective.size());
    if (text.empty()) return text;
    if (text[0] != ' ') return std::nullopt;
    return text.substr(1);
}

// The page heading of a "%%header" or "%%footer" line (text holds what
// follows "%%"), its quotes taken off.
std::optional<std::string> AbcFieldReader::HeadingDirective(std::string_view text, std::string_view name) {
    if (text.substr(0, name.size()) != name || text.size() <= name.size() || text[name.size()] != ' ') {
        return std::nullopt;
    }
    std::string value = text::Trim(text.substr(name.size() + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return AbcNotation::PageHeading(value);
}

void AbcFieldReader::StartTune() {
    m_state.titleOpen = false;
    m_state.lengthSeen = false;
    m_state.headerMode = true;
    // A tune without its "K:" line leaves no title staff behind.
    m_state.pendingTitle.reset();
    m_state.earlyTitleIndex = -1;
}

void AbcFieldReader::OpenTitle() {
    if (m_state.pendingTitle) return;
    m_state.titleOpen = true;
    m_state.pendingTitle = std::make_unique<ImportedStaff>();
    m_state.pendingTitle->kind = ImportedStaffKind::Title;
    m_state.pendingTitle->flagsWord = kFlagTitle;
    m_state.pendingTitle->sourceLine = m_state.line;
    m_state.staffFlags |= kFlagTitle;
    m_state.titleExtras = AbcStaffExtras();
    if (m_state.result.settingsLineRead) m_state.titleExtras.settings.lineSpace = m_state.settings.lineSpace;
}

void AbcFieldReader::ReadTitle(std::string_view text) {
    // An empty "T:" (the program writes one above music that has no title)
    // opens no title staff: the music stands first. "T:%%" is an empty title.
    if (text::Trim(text).empty() && !m_state.pendingTitle) return;
    OpenTitle();
    std::string& title = m_state.pendingTitle->titleText;
    const std::string_view value = text == "%%" ? std::string_view() : text;
    if (title.empty()) {
        title = std::string(value);
    } else {
        title += "/" + std::string(value);
    }
}

void AbcFieldReader::ReadTempo(std::string_view text) {
    const size_t equals = text.find('=');
    long long tempo;
    if (equals != std::string_view::npos) {
        tempo = text::Atoi(text.substr(equals + 1));
        CountFreeMetreIn(text::Trim(text.substr(0, equals)));
    } else if (text.find('/') == std::string_view::npos) {
        tempo = text::Atoi(text);
    } else {
        return;
    }
    // A tempo of words alone ("Q:\"Allegro\"") gives no number: no tempo.
    const std::string_view number = equals != std::string_view::npos ? text.substr(equals + 1) : text;
    if (number.find_first_of("0123456789") == std::string_view::npos) {
        m_state.tempo = 0;
        return;
    }
    // The score keeps the beats a minute in the low byte of its tempo word.
    if (tempo < 1) {
        m_state.Notice(kValueColumn, "The tempo Q:" + text::Excerpt(text::Trim(text)) + " is not above 0",
                       "ignored");
        return;
    }
    if (tempo > kMaxTempo) {
        m_state.Notice(kValueColumn, "The tempo Q:" + text::Excerpt(text::Trim(text)) + " is out of range",
                       "kept within 1 to " + std::to_string(kMaxTempo));
    }
    m_state.tempo = static_cast<int>(std::min(tempo, kMaxTempo));
}

// A free metre ("M:none") says nothing of its beat; the tempo's note does
// ("Q:1/2=80" counts halves): the bars count in that beat, as many beats as
// come nearest the length they had. A beat the bars cannot count in (a
// single eighth in threes of them) leaves them as they were.
void AbcFieldReader::CountFreeMetreIn(std::string_view beat) {
    ImportedTimeSignature& time = m_state.time;
    const size_t slash = beat.find('/');
    if (time.kind != kTimeSigNone || slash == std::string_view::npos || time.unit <= 0) return;
    const int p = text::Atoi(beat.substr(0, slash));
    const int q = text::Atoi(beat.substr(slash + 1));
    if (!(p == 1 || (p == 3 && q == 8)) || q <= 0 || q > 64 || 64 % q != 0) return;
    const int beatTicks = 64 * p / q;
    const int barTicks = 64 * time.beats / time.unit;
    const int count = std::clamp((barTicks + beatTicks / 2) / beatTicks, 1, 99 / p);
    if (CBar::TicksPerBeat(count * p, q) != beatTicks) return;
    time.beats = count * p;
    time.unit = q;
}

void AbcFieldReader::ReadUnitLength(std::string_view text) {
    const std::string value = text::Trim(text);
    if (value == "1/4") {
        m_state.unitLength = 16;
    } else if (value == "1/8") {
        m_state.unitLength = 8;
    } else if (value == "1/16") {
        m_state.unitLength = 4;
    } else if (value == "1/32") {
        m_state.unitLength = 2;
    } else {
        const int kept = m_state.unitLength > 0 ? m_state.unitLength : 8;
        m_state.Notice(kValueColumn,
                       "The unit length L:" + text::Excerpt(value) + " is not 1/4, 1/8, 1/16 or 1/32",
                       "kept 1/" + std::to_string(64 / kept));
    }
    m_state.nextLength = m_state.unitLength;
    if (!m_state.titleOpen) m_state.staffFlags |= kFlagManualFormat;
    m_state.newBarFlags |= 0x8000;
    m_state.lengthSeen = true;
}

// "M:none" keeps the beats the tune went by: a free metre is still
// counted and played in them.
void AbcFieldReader::ReadMeter(std::string_view text) {
    const TimeSignature parsed = ChooseTimeSignature(text, m_state.time.beats, m_state.time.unit);
    const std::string value = text::Trim(text);
    const size_t slash = value.find('/');
    if (slash != std::string::npos && slash > 0 &&
        (text::Atoi(value.substr(0, slash)) != parsed.beats ||
         text::Atoi(value.substr(slash + 1)) != parsed.unit)) {
        m_state.Notice(kValueColumn, "The metre M:" + text::Excerpt(value) + " is out of range",
                       "read it as " + std::to_string(parsed.beats) + "/" + std::to_string(parsed.unit));
    }
    m_state.time.kind = parsed.kind;
    m_state.time.beats = parsed.beats;
    m_state.time.unit = parsed.unit;
    if (!m_state.lengthSeen) {
        // Free metre ("M:none") has no ratio to go by: eighths, as in a tune
        // without a metre.
        const float ratio = parsed.kind == kTimeSigNone ? 1.0f
                            : parsed.unit > 0           ? static_cast<float>(parsed.beats) / parsed.unit
                                                        : 1.0f;
        m_state.unitLength = ratio < 0.75f ? 4 : 8;
    }
    if (!m_state.titleOpen) m_state.staffFlags |= kFlagManualFormat;
    m_state.nextLength = m_state.unitLength;
}

void AbcFieldReader::EndHeader(std::string_view key) {
    m_state.newBarFlags = 0xF002;
    FinishTitle();
    m_state.titleOpen = false;
    m_state.lengthSeen = false;
    m_state.headerMode = false;
    m_state.staffFlags = static_cast<uint16_t>((m_state.staffFlags & kFlagsKeptByTune) | kFlagFirstOfTune);
    const std::string_view word = FirstWord(key);
    if (word == "HP") m_state.staffFlags &= static_cast<uint16_t>(~kFlagHp);
    if (word == "Hp") m_state.staffFlags |= kFlagHp;
}

// The tune's title staff takes the defaults its header gave and is stored.
void AbcFieldReader::FinishTitle() {
    ImportedStaff* title = m_state.pendingTitle.get();
    const bool early = !title && m_state.earlyTitleIndex >= 0;
    if (early) title = m_state.result.score.staffs[static_cast<size_t>(m_state.earlyTitleIndex)].get();
    if (!title) return;
    title->flagsWord = static_cast<uint16_t>(m_state.staffFlags | kFlagTitle);
    title->tempoWord = m_state.tempo;
    title->time = m_state.time;
    if (title->titleText.empty() && title->composerText.empty() && title->categoryText.empty()) {
        m_state.newBarFlags = 0x7002;
    }
    if (!early) m_state.previousStaff = m_state.AddStaff(std::move(m_state.pendingTitle), m_state.titleExtras);
    m_state.earlyTitleIndex = -1;
}

void AbcFieldReader::ReadVoice(std::string_view text) {
    m_state.staffFlags |= text::Atoi(text) == 1 ? kFlagHeadsGroup : kFlagContinuesGroup;
}

void AbcFieldReader::ReadUserSymbol(std::string_view text) {
    const size_t equals = text.find('=');
    AbcUserSymbol symbol;
    symbol.name = text::Trim(text.substr(0, equals));
    if (equals != std::string_view::npos) symbol.text = text::Trim(text.substr(equals + 1));
    m_state.userSymbols.push_back(std::move(symbol));
}

// A text staff: its text holds the left text, a backslash-n and the right text.
void AbcFieldReader::AddTextStaff(std::string_view text) {
    StoreOpenTitleEarly();
    auto staff = std::make_unique<ImportedStaff>();
    staff->kind = ImportedStaffKind::Text;
    staff->flagsWord = kFlagTitle;
    staff->sourceLine = m_state.line;
    const size_t split = text.find("\\n");
    if (split == std::string_view::npos) {
        staff->composerText = std::string(text);
    } else {
        staff->composerText = std::string(text.substr(0, split));
        staff->categoryText = std::string(text.substr(split + 2));
    }
    AbcStaffExtras extras;
    extras.settings.lineSpace = m_state.settings.lineSpace;
    extras.settings.kind = m_state.settings.kind;
    m_state.previousStaff = m_state.AddStaff(std::move(staff), extras);
    m_state.staffFlags &= kFlagsKeptByTune;
    m_state.newBarFlags |= 0x4000;
    m_state.endingStack.clear();
    m_state.beams = AbcBeamGroup();
}

// A text staff inside a tune header comes after the tune's title staff.
void AbcFieldReader::StoreOpenTitleEarly() {
    if (!m_state.pendingTitle) return;
    m_state.earlyTitleIndex = m_state.AddStaff(std::move(m_state.pendingTitle), m_state.titleExtras);
    m_state.previousStaff = m_state.earlyTitleIndex;
}

void AbcFieldReader::ReadSettingsLine(std::string_view text) {
    const AbcSettingsItems items = AbcSettingsLine::Parse(text);
    AbcStaffSettings& settings = m_state.settings;
    m_state.result.settingsLineRead = true;
    if (items.version) m_state.settingsVersion = *items.version;
    if (items.scaleWord) m_state.result.scaleWord = *items.scaleWord;
    if (items.musicFontSize) settings.musicFontHeight = -*items.musicFontSize;
    if (items.lineSpace) settings.lineSpace = *items.lineSpace;
    if (items.tempo) m_state.tempo = std::clamp(*items.tempo, 0, 0xFFFF);
    if (items.staffKind) ApplyStaffKind(*items.staffKind);
    SetFlag(m_state.staffFlags, kFlagPageBreak, items.pageBreak);
    SetFlag(m_state.staffFlags, kFlagEqualWidth, items.equalWidthBars);
    SetFlag(m_state.staffFlags, kFlagAlignBars, items.alignBars);
    SetFlag(m_state.staffFlags, kFlagLegendOnly, items.legendOnly);
    if (items.beating) settings.beating = *items.beating + 50;
    if (items.gracing) settings.gracing = *items.gracing;
    if (items.pointing) settings.pointing = *items.pointing;
    if (items.instrument) settings.instrument = std::clamp(*items.instrument, 0, 255);
    if (items.key) settings.keyWord = *items.key & 0x3F;
}

// A drum staff is formatted by hand with aligned bars and no key.
void AbcFieldReader::ApplyStaffKind(int kind) {
    m_state.settings.kind = std::clamp(kind, 0, 2);
    if (kind == 1) {
        m_state.staffFlags |= kFlagManualFormat | kFlagAlignBars;
        m_state.result.legacyLayout = true;
        m_state.settings.key = 0;
    } else {
        m_state.staffFlags &= static_cast<uint16_t>(~(kFlagManualFormat | kFlagAlignBars));
    }
}

}  // namespace vantra
