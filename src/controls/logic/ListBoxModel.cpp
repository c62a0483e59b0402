/*
 * Keeps the rows, column layout, tab layout and in-place edit state of the editable list, and
 * reports the user's changes to the owner through the notice sink. The indices m_current and
 * m_lastEdited are adjusted on inserts, removals, swaps and drops so they keep naming the same
 * row. An edit runs from BeginEdit, which may append a row, to EndEdit, which commits it, cancels
 * it or removes its row. While an edit runs, moves and drags are refused, and so is removal of the
 * edited row. The owner's own calls (add, insert, delete, set) change rows without a notice.
 */
#include "controls/logic/ListBoxModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vantra {

namespace {

// The width given to columns that SetColumnCount adds; existing widths are kept.
constexpr int kNewColumnWidth = 50;

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Case is folded byte by byte with tolower, so only differences that single bytes can express
    // are ignored.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ExpandWrittenTabs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Each backslash-t pair becomes one tab; a backslash at the very end stays as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 't') {
            out += '\t';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

uint32_t ListBoxNotice::WParam() const {
    // Rows are cut to 16 bits and a negative old row becomes 0xFFFF. Example: kListDeleted for row
    // 3 with caller value 7 packs to 0x00070003.
    const auto low = static_cast<uint32_t>(oldRow < 0 ? 0xFFFF : oldRow & 0xFFFF);
    const auto high = static_cast<uint32_t>(id == kListDeleted ? callerValue : newRow) & 0xFFFF;
    return low | high << 16;
}

// ---------------------------------------------------------------- rows

void ListBoxModel::SplitIntoColumns(ListBoxRow& row, std::string_view text) const {
    // Only the first tab splits: "a\tb\tc" gives text "a" and column 1 "b\tc". With no columns
    // (-1) or no tab, the whole text stays the row text.
    const size_t tab = text.find('\t');
    if (m_columnCount == -1 || tab == std::string_view::npos) {
        row.text = std::string(text);
        return;
    }
    row.text = std::string(text.substr(0, tab));
    // columns is reset to two entries, so any further columns the row had are dropped.
    row.columns.assign(2, std::string());
    row.columns[1] = std::string(text.substr(tab + 1));
}

int ListBoxModel::AddPlainItem(std::string_view text) {
    return InsertPlainItem(Count(), text);
}

// This splits at a tab whenever the column count is not -1, even with one column, whereas
// InsertItem splits only with more than one. It appends, so no index needs shifting.
int ListBoxModel::AddItem(std::string_view text, int image) {
    ListBoxRow row;
    SplitIntoColumns(row, text);
    row.image = image;
    m_rows.push_back(std::move(row));
    return Count() - 1;
}

int ListBoxModel::InsertPlainItem(int index, std::string_view text) {
    index = std::clamp(index, 0, Count());
    ListBoxRow row;
    row.text = std::string(text);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    // An insert at or before the current or last edited row moves that index down by one: current
    // 2 with an insert at 1 becomes 3.
    ShiftForInsert(index);
    return index;
}

int ListBoxModel::InsertItem(int index, std::string_view text, int image) {
    const std::string expanded = ExpandWrittenTabs(text);
    index = std::clamp(index, 0, Count());
    ListBoxRow row;
    if (m_columnCount > 1) {
        SplitIntoColumns(row, expanded);
    } else {
        row.text = expanded;
    }
    row.image = image;
    m_rows.insert(m_rows.begin() + index, std::move(row));
    ShiftForInsert(index);
    return index;
}

void ListBoxModel::ShiftForInsert(int index) {
    if (m_current >= index) ++m_current;
    if (m_lastEdited >= index) ++m_lastEdited;
}

void ListBoxModel::RemoveRow(int row) {
    m_rows.erase(m_rows.begin() + row);
    // Rows after the removed one move up. A current row that was the removed last row moves to the
    // new last row, or to -1 when the list empties; a current row equal to the removed one now
    // names the row that followed.
    if (m_current > row || m_current >= Count()) --m_current;
    // The last edited row is forgotten when it is removed.
    if (m_lastEdited == row) {
        m_lastEdited = -1;
    } else if (m_lastEdited > row) {
        --m_lastEdited;
    }
}

void ListBoxModel::DeleteItem(int row) {
    // The row of a running edit is never deleted here.
    if (IsValidRow(row) && !(m_edit && m_edit->row == row)) RemoveRow(row);
}

void ListBoxModel::Clear() {
    m_rows.clear();
    // Also drops a running edit, without any notice.
    m_current = m_lastEdited = -1;
    m_edit.reset();
}

void ListBoxModel::SetItemText(int row, int column, std::string_view text) {
    if (!IsValidRow(row)) return;
    ListBoxRow& r = m_rows[row];
    if (column <= 0) {
        r.text = std::string(text);
        return;
    }
    // A row's columns grow as needed; column 0 and negative columns set the row text.
    if (static_cast<int>(r.columns.size()) <= column) r.columns.resize(column + 1);
    r.columns[column] = std::string(text);
}

std::string ListBoxModel::GetItemText(int row, int column) const {
    if (!IsValidRow(row)) return {};
    const ListBoxRow& r = m_rows[row];
    if (column == -1) {
        std::string all = r.text;
        // Entry 0 of columns is skipped, since the row text stands for column 0.
        for (size_t i = 1; i < r.columns.size(); ++i) all += '\t' + r.columns[i];
        return all;
    }
    if (column >= 1 && column < static_cast<int>(r.columns.size())) return r.columns[column];
    return r.text;
}

void ListBoxModel::SetItemImage(int row, int image) {
    if (IsValidRow(row)) m_rows[row].image = image;
}
int ListBoxModel::GetItemImage(int row) const {
    return IsValidRow(row) ? m_rows[row].image : -1;
}
void ListBoxModel::SetItemBold(int row, bool bold) {
    if (IsValidRow(row)) m_rows[row].bold = bold;
}
bool ListBoxModel::GetItemBold(int row) const {
    return IsValidRow(row) && m_rows[row].bold;
}
void ListBoxModel::SetItemItalic(int row, bool italic) {
    if (IsValidRow(row)) m_rows[row].italic = italic;
}
bool ListBoxModel::GetItemItalic(int row) const {
    return IsValidRow(row) && m_rows[row].italic;
}
void ListBoxModel::SetItemParam(int row, int32_t value) {
    if (IsValidRow(row)) m_rows[row].callerValue = value;
}
int32_t ListBoxModel::GetItemParam(int row) const {
    return IsValidRow(row) ? m_rows[row].callerValue : 0;
}
void ListBoxModel::SetItemWord(int row, uint16_t word) {
    if (IsValidRow(row)) m_rows[row].callerWord = word;
}
uint16_t ListBoxModel::GetItemWord(int row) const {
    return IsValidRow(row) ? m_rows[row].callerWord : 0;
}

// ---------------------------------------------------------------- columns

void ListBoxModel::SetColumnCount(int count) {
    // A negative count clears the widths and editable flags and marks the list as having no
    // columns. Added columns get kNewColumnWidth and start not editable.
    const int n = std::max(count, 0);
    m_columnWidths.resize(n, kNewColumnWidth);
    m_columnEditable.resize(n, false);
    m_columnCount = count < 0 ? -1 : count;
}

void ListBoxModel::SetColumnWidth(int column, int pixels) {
    if (column >= 0 && column < static_cast<int>(m_columnWidths.size())) m_columnWidths[column] = pixels;
}

int ListBoxModel::ColumnWidth(int column) const {
    return column >= 0 && column < static_cast<int>(m_columnWidths.size()) ? m_columnWidths[column] : 0;
}

void ListBoxModel::SetColumnEditable(int column, bool editable) {
    if (column >= 0 && column < static_cast<int>(m_columnEditable.size())) m_columnEditable[column] = editable;
}

bool ListBoxModel::IsColumnEditable(int column) const {
    // With no columns (-1 or 0), only column 0, the row text, is editable.
    if (m_columnCount <= 0) return column == 0;
    return column >= 0 && column < static_cast<int>(m_columnEditable.size()) && m_columnEditable[column];
}

std::pair<int, int> ListBoxModel::ColumnSpan(int column, int left, int right) const {
    const int count = static_cast<int>(m_columnWidths.size());
    if (column < 0 || column >= count) return {left, right};
    int x = left;
    for (int i = 0; i < column; ++i) x += m_columnWidths[i];
    // Example: widths 50, 80, 60 from left 10 give column 1 the span 60 to 140. Column 2, the
    // last, spans 140 to right whatever its width.
    if (column == count - 1) return {x, right};
    return {x, x + m_columnWidths[column]};
}

int ListBoxModel::ColumnAt(int x, int left, int right) const {
    const int count = static_cast<int>(m_columnWidths.size());
    // Without widths the whole area is column 0.
    if (count == 0) return x >= left && x < right ? 0 : -1;
    for (int i = 0; i < count; ++i) {
        const auto [l, r] = ColumnSpan(i, left, right);
        if (x >= l && x < r) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- tab stops

void ListBoxModel::SetTabStops(const std::vector<int>& stops, int baseUnit) {
    constexpr int kMaxStops = 20;
    const int count = std::min(static_cast<int>(stops.size()), kMaxStops);
    m_tabWidths.assign(kMaxStops, baseUnit * 2 / 4);
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        // Each stop's position is rounded from the start and the gap to the previous position is
        // stored. Base unit 6 with stops 8 and 16 gives positions 12 and 24 and widths 12 and 12.
        const int at = static_cast<int>(std::lround(baseUnit * stops[i] / 4.0));
        m_tabWidths[i] = at - previous;
        previous = at;
    }
    // TabPieces uses only the first count widths.
    m_tabStopCount = count;
}

void ListBoxModel::SetEqualTabStops(int baseUnit, int distance) {
    std::vector<int> stops;
    for (int i = 1; i <= 10; ++i) stops.push_back(i * distance);
    SetTabStops(stops, baseUnit);
}

std::vector<ListBoxModel::Piece> ListBoxModel::TabPieces(std::string_view text, int left, int right) const {
    std::vector<Piece> pieces;
    // offset starts at -1 so the first piece starts at left, and each later piece starts one pixel
    // past the previous stop. Stops 12 and 24 from left 100 turn "a\tb\tc" into [100,111),
    // [112,123) and [124,right).
    int offset = -1;
    size_t start = 0;
    for (int j = 0;; ++j) {
        const size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) {
            pieces.push_back({left + offset + 1, right, std::string(text.substr(start))});
            return pieces;
        }
        const int pieceLeft = left + offset + 1;
        if (j < m_tabStopCount) offset += m_tabWidths[j];
        const int pieceRight = j < m_tabStopCount ? left + offset : right;
        pieces.push_back({pieceLeft, pieceRight, std::string(text.substr(start, tab - start))});
        start = tab + 1;
    }
}

// ---------------------------------------------------------------- editing

void ListBoxModel::SetComboChoices(std::string_view choices, int imageCount) {
    m_combo.clear();
    // An empty text leaves no entries; otherwise each "|" starts a new entry, so "a||b" gives
    // three entries, the middle one empty.
    if (choices.empty()) return;
    size_t start = 0;
    for (int i = 0;; ++i) {
        const size_t bar = choices.find('|', start);
        const std::string_view piece = choices.substr(start, bar == std::string_view::npos ? bar : bar - start);
        m_combo.push_back({std::string(piece), i < imageCount ? i : -1});
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
}

int ListBoxModel::InitialComboEntry(int row) const {
    if (!IsValidRow(row)) return 0;
    const ListBoxRow& r = m_rows[row];
    for (size_t i = 0; i < m_combo.size(); ++i) {
        // A text match wins over a picture match, and it is tried first.
        if (EqualNoCase(m_combo[i].text, r.text)) return static_cast<int>(i);
    }
    const int image = r.image != -1 ? r.image : m_defaultImage;
    for (size_t i = 0; i < m_combo.size(); ++i) {
        if (m_combo[i].image == image) return static_cast<int>(i);
    }
    return 0;
}

bool ListBoxModel::ChooseEditColumn(int& column) const {
    if (IsColumnEditable(column)) return true;
    // Without columns (-1 or 0), only column 0 is tried.
    const int count = std::max(m_columnCount, 1);
    for (int i = 0; i < count; ++i) {
        if (IsColumnEditable(i)) {
            column = i;
            return true;
        }
    }
    return false;
}

std::optional<ListBoxEditSession> ListBoxModel::BeginEdit(int row, int column) {
    if (!m_editingEnabled || m_edit.has_value()) return std::nullopt;
    if (!ChooseEditColumn(column)) return std::nullopt;
    ListBoxEditSession session;
    // The column is checked before the row, so a refused column appends no row. -1 reopens the
    // last edited row, and nothing starts while there is none.
    if (row == -1) row = m_lastEdited;
    if (row < 0) return std::nullopt;
    // Any index at or past Count appends exactly one empty row, whatever the requested index.
    if (row >= Count()) {
        row = AddPlainItem("");
        session.addedRow = true;
    }
    session.row = row;
    session.column = column;
    session.text = GetItemText(row, column);
    if (const size_t tab = session.text.find('\t'); tab != std::string::npos) session.text.resize(tab);
    // The edited row becomes both the current and the last edited row.
    m_current = m_lastEdited = row;
    m_edit = session;
    return m_edit;
}

std::optional<ListBoxEditSession> ListBoxModel::BeginEditNew() {
    int column = -1;
    if (!m_editingEnabled || m_edit.has_value() || !ChooseEditColumn(column)) return std::nullopt;
    // Read before BeginEdit changes the current row, so the notice carries the row that was
    // current before the append.
    const int previous = m_current;
    auto session = BeginEdit(Count(), column);
    if (session) Notify(kListNewRow, previous, session->row);
    return session;
}

void ListBoxModel::EndEdit(bool cancel, std::string_view text, std::optional<int> comboEntry) {
    if (!m_edit) return;
    // The session ends before the row changes, so a sink called below sees no running edit.
    const ListBoxEditSession session = *m_edit;
    m_edit.reset();
    const int row = session.row;
    if (!IsValidRow(row)) return;
    // An empty editor text removes the row even when the edit is cancelled.
    if (text.empty() || (cancel && session.addedRow)) {
        // A row added for this edit never reached the owner; any other row
        // did, so its removal is told.
        const int32_t caller = m_rows[row].callerValue;
        RemoveRow(row);
        if (!session.addedRow) Notify(kListDeleted, row, -1, caller);
        // The row after the removed one becomes current, or the new last row; -1 when the list is
        // empty.
        m_current = std::min(row, Count() - 1);
        return;
    }
    if (cancel) {
        // A cancel keeps the row's text and makes the row above it current (-1 for row 0).
        m_current = row - 1;
        return;
    }
    // The drop-down choice is written before the editor text, so when the edit column is the combo
    // column the editor text wins.
    if (HasCombo() && comboEntry && *comboEntry >= 0 && *comboEntry < static_cast<int>(m_combo.size())) {
        SetItemText(row, m_comboColumn, m_combo[*comboEntry].text);
        m_rows[row].image = m_combo[*comboEntry].image;
    }
    SetItemText(row, session.column, text);
    m_current = row;
    // An old row of -1 tells the owner the row was added for this edit.
    Notify(kListChanged, session.addedRow ? -1 : row, row);
}

// ---------------------------------------------------------------- moves

void ListBoxModel::Notify(int id, int oldRow, int newRow, int32_t callerValue) {
    if (m_sink) m_sink({id, oldRow, newRow, callerValue});
}

void ListBoxModel::SwapRows(int a, int b) {
    // Only the last edited row follows the swap; the callers set the current row themselves.
    std::swap(m_rows[a], m_rows[b]);
    if (m_lastEdited == a) {
        m_lastEdited = b;
    } else if (m_lastEdited == b) {
        m_lastEdited = a;
    }
}

int ListBoxModel::MoveItemUp(int row) {
    // Refused during any edit, not only an edit of this row.
    if (!IsValidRow(row) || row < 1 || m_edit) return -1;
    SwapRows(row, row - 1);
    m_current = row - 1;
    Notify(kListMovedUp, row, row - 1);
    return row - 1;
}

int ListBoxModel::MoveItemDown(int row) {
    if (!IsValidRow(row) || row >= Count() - 1 || m_edit) return -1;
    SwapRows(row, row + 1);
    m_current = row + 1;
    Notify(kListMovedDown, row, row + 1);
    return row + 1;
}

int ListBoxModel::RemoveItem(int row) {
    if (!IsValidRow(row) || (m_edit && m_edit->row == row)) return -1;
    const int32_t caller = m_rows[row].callerValue;
    RemoveRow(row);
    m_current = std::min(row, Count() - 1);
    Notify(kListDeleted, row, -1, caller);
    return Count();
}

int ListBoxModel::DropItem(int source, int target) {
    if (!CanDrag() || !IsValidRow(source) || target < 0 || target > Count()) return -1;
    // A target of source or source + 1 would put the row back in its own place.
    if (target == source || target == source + 1) return -1;
    ListBoxRow moving = std::move(m_rows[source]);
    m_rows.erase(m_rows.begin() + source);
    // Once source is removed, targets below it keep their index and those above it shift down by
    // one: source 1 with target 4 lands at 3.
    const int landed = target < source ? target : target - 1;
    m_rows.insert(m_rows.begin() + landed, std::move(moving));
    if (m_lastEdited == source) {
        m_lastEdited = landed;
    } else if (m_lastEdited >= 0) {
        // The last edited row shifts by one when the moved row passes it. Source 0 with last
        // edited 2 landing at 3 makes last edited 1.
        if (source < m_lastEdited && landed >= m_lastEdited) --m_lastEdited;
        else if (source > m_lastEdited && landed <= m_lastEdited) ++m_lastEdited;
    }
    m_current = landed;
    Notify(kListChanged, source, landed);
    return landed;
}

std::optional<std::pair<std::string, std::string>> ListBoxModel::SplitAtTabs(std::string_view text) {
    const size_t first = text.find('\t');
    if (first == std::string_view::npos) return std::nullopt;
    const size_t last = text.rfind('\t');
    // Text between the first and last tab is dropped: "a\tb\tc" gives "a" and "c". With one tab,
    // both halves are returned.
    return std::make_pair(std::string(text.substr(0, first)), std::string(text.substr(last + 1)));
}

}  // namespace vantra
