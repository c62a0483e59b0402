#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantra {

// One row of an editable list: its own text (column 0), the texts of the
// further columns, an icon, a face and two values the owner keeps with it.
struct ListBoxRow {
    std::string text;
    std::vector<std::string> columns;  // entry n is column n's text; entry 0 unused
    int image = -1;                    // index in the list's image list; -1 none
    bool bold = false;
    bool italic = false;
    uint32_t value = 0;
    int32_t callerValue = 0;  // the owner's index of the row's entry in its own data
    uint16_t callerWord = 0;  // a second owner value (a key code, say)
};

// What the list tells its owner after the user changed it. The numbers are
// the message ids the pages know: the button strip's ids and the list's own.
enum ListBoxNoticeId : int {
    kListMovedDown = 0x4001,  // oldRow went one place down, to newRow
    kListMovedUp = 0x4002,    // oldRow went one place up, to newRow
    kListDeleted = 0x4004,    // oldRow was removed; callerValue was its caller value
    kListNewRow = 0x4008,     // an empty row was appended at newRow and its edit began
    kListChanged = 0x40FF,    // a committed edit (oldRow -1: the row was added for it) or a drag
};

struct ListBoxNotice {
    int id = 0;
    int oldRow = -1;
    int newRow = -1;
    int32_t callerValue = 0;

    // The packed word the pages of the program read: low word the old row
    // (0xFFFF for a row added for the edit), high word the new row, or the
    // deleted row's caller value for kListDeleted.
    uint32_t WParam() const;
    bool operator==(const ListBoxNotice&) const = default;
};

// An entry of the in-place drop-down list: its text and picture.
struct ListBoxComboEntry {
    std::string text;
    int image = -1;
};

// The running in-place edit.
struct ListBoxEditSession {
    int row = -1;
    int column = -1;
    bool addedRow = false;  // the row was appended for this edit
    std::string text;       // the text the edit starts with (cut at its first tab)
};

// The rows, columns and in-place editing of the owner-drawn editable list,
// without any window: the widget shows it and turns clicks and keys into
// these calls. Every change the user makes reaches the owner through the
// notice sink; changes the owner makes itself (adding, filling) send none.
class ListBoxModel {
public:
    using NoticeSink = std::function<void(const ListBoxNotice&)>;
    void SetNoticeSink(NoticeSink sink) { m_sink = std::move(sink); }

    // ---- rows (an index outside the list does nothing; readers give neutral values)
    int Count() const { return static_cast<int>(m_rows.size()); }
    bool IsValidRow(int row) const { return row >= 0 && row < Count(); }
    const ListBoxRow* Row(int row) const { return IsValidRow(row) ? &m_rows[row] : nullptr; }
    // Appends text unchanged.
    int AddPlainItem(std::string_view text);
    // Appends text; with columns, the part after the first tab becomes column 1.
    int AddItem(std::string_view text, int image);
    int InsertPlainItem(int index, std::string_view text);
    // As AddItem at index, after turning the written-out "\t" into tabs.
    int InsertItem(int index, std::string_view text, int image);
    void DeleteItem(int row);  // the owner's own removal: no notice
    void Clear();
    void SetItemText(int row, int column, std::string_view text);
    // Column 0: the row's text; -1: the text and every column joined with
    // tabs; a further column: that column's text, or the row's text when the
    // row has none for it.
    std::string GetItemText(int row, int column) const;
    void SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    void SetItemBold(int row, bool bold);
    bool GetItemBold(int row) const;
    void SetItemItalic(int row, bool italic);
    bool GetItemItalic(int row) const;
    void SetItemParam(int row, int32_t value);
    int32_t GetItemParam(int row) const;
    void SetItemWord(int row, uint16_t word);
    uint16_t GetItemWord(int row) const;

    int CurrentRow() const { return m_current; }
    void SetCurrentRow(int row) { m_current = IsValidRow(row) ? row : -1; }

    // ---- columns (-1: the list has no columns, only the row text)
    void SetColumnCount(int count);
    int ColumnCount() const { return m_columnCount; }
    void SetColumnWidth(int column, int pixels);
    int ColumnWidth(int column) const;
    void SetColumnEditable(int column, bool editable);
    bool IsColumnEditable(int column) const;
    // The horizontal extent of a column inside a row's text area [left,
    // right): past the columns before it; the last column runs to right. A
    // negative column, or one the list does not have, gives the whole area.
    std::pair<int, int> ColumnSpan(int column, int left, int right) const;
    // The column whose span holds x; -1 when none does.
    int ColumnAt(int x, int left, int right) const;

    // ---- tab stops (lists without columns lay their texts out on them)
    // Stops in dialog units (at most 20); baseUnit is the font's horizontal
    // dialog base unit in pixels: stop i lies b x stop / 4 pixels in.
    void SetTabStops(const std::vector<int>& stops, int baseUnit);
    // Twenty stops every distance dialog units, the first ten set.
    void SetEqualTabStops(int baseUnit, int distance = 2);
    int TabStopCount() const { return m_tabStopCount; }
    // Where each tab-separated piece of text goes in a row's text area
    // [left, right): the pieces on the stops, the rest to the right edge.
    struct Piece {
        int left = 0;
        int right = 0;
        std::string text;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> TabPieces(std::string_view text, int left, int right) const;

    // ---- in-place editing
    void SetEditingEnabled(bool on) { m_editingEnabled = on; }
    bool IsEditingEnabled() const { return m_editingEnabled; }
    void SetDraggingEnabled(bool on) { m_draggingEnabled = on; }
    bool IsDraggingEnabled() const { return m_draggingEnabled; }
    // Drags reorder rows only when enabled and no edit runs.
    bool CanDrag() const { return m_draggingEnabled && !m_edit.has_value(); }
    // The drop-down over a column: entries "|"-separated; entry i gets
    // picture i while i is below imageCount.
    void SetComboChoices(std::string_view choices, int imageCount);
    void SetComboColumn(int column) { m_comboColumn = column; }
    int ComboColumn() const { return m_comboColumn; }
    bool HasCombo() const { return m_comboColumn >= 0; }
    const std::vector<ListBoxComboEntry>& ComboEntries() const { return m_combo; }
    void SetDefaultImage(int image) { m_defaultImage = image; }
    // The entry the drop-down starts at for row: the one whose text equals
    // the row's text (any case), else the first with the row's picture (the
    // default picture when the row has none), else 0.
    int InitialComboEntry(int row) const;

    // Keeps column when it exists and is editable, else takes the first
    // editable column. A list without columns edits its row text. False
    // when nothing can be edited.
    bool ChooseEditColumn(int& column) const;
    // Starts an edit of row at column: row -1 is the last edited row, a row
    // beyond the last appends an empty row for a new entry. Nothing (nullopt)
    // when editing is off, an edit runs, or no column can be edited.
    std::optional<ListBoxEditSession> BeginEdit(int row, int column);
    // Appends a row and starts its edit; tells the owner kListNewRow.
    std::optional<ListBoxEditSession> BeginEditNew();
    bool IsEditing() const { return m_edit.has_value(); }
    const std::optional<ListBoxEditSession>& Editing() const { return m_edit; }
    // Ends the running edit with the editor's text and, with a drop-down,
    // its chosen entry. Committing an empty text removes the row;
    // cancelling removes a row that was added for the edit.
    void EndEdit(bool cancel, std::string_view text, std::optional<int> comboEntry = std::nullopt);
    int LastEditedRow() const { return m_lastEdited; }

    // ---- changes the user makes through keys, drags and the button strip
    // Each returns the row's new index (or -1 when nothing moved) and tells
    // the owner.
    int MoveItemUp(int row);
    int MoveItemDown(int row);
    // Removes row and tells the owner (with the row's caller value); returns
    // the rows left, or -1 for a bad row.
    int RemoveItem(int row);
    // Drops the row source before row target (target == Count() drops at the
    // end). Nothing moves when target is source or source + 1.
    int DropItem(int source, int target);

    // Splits a cell text holding a tab into the part before the first tab
    // and the part after the last one; nullopt without a tab.
    static std::optional<std::pair<std::string, std::string>> SplitAtTabs(std::string_view text);

private:
    void Notify(int id, int oldRow, int newRow, int32_t callerValue = 0);
    void ShiftForInsert(int index);
    void RemoveRow(int row);
    void SwapRows(int a, int b);
    void SplitIntoColumns(ListBoxRow& row, std::string_view text) const;

    std::vector<ListBoxRow> m_rows;
    std::vector<int> m_columnWidths;
    std::vector<bool> m_columnEditable;
    int m_columnCount = -1;
    std::vector<int> m_tabWidths;
    int m_tabStopCount = -1;
    int m_current = -1;
    int m_lastEdited = -1;
    bool m_editingEnabled = false;
    bool m_draggingEnabled = true;
    int m_comboColumn = -1;
    int m_defaultImage = -1;
    std::vector<ListBoxComboEntry> m_combo;
    std::optional<ListBoxEditSession> m_edit;
    NoticeSink m_sink;
};

}  // namespace vantra
