#pragma once

#include "model/flowsheet.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace flowrig {

// What an edit touched, for the views: the item slots whose cells or placement
// changed, the labels whose entry or placement changed, whether the shapes or the
// counters did.
struct SheetChange {
    std::vector<int> items; // slots
    std::vector<int> labels;
    bool shapes = false;
    bool counts = false;
    bool empty() const { return items.empty() && labels.empty() && !shapes && !counts; }
};

// What one edit changed in a design: the equipment cells, counters, placements,
// shape and label entries that differ, each with its value before and after. An
// undo history keeps these instead of whole designs, so it stays small however
// large the design is.
class SheetDelta {
public:
    // Every difference between two whole designs (a design replaced, tests).
    static SheetDelta between(const Flowsheet& before, const Flowsheet& after);

    bool empty() const;
    // Put the design back as it was before the edit, or as it was after it.
    void undo(Flowsheet& sheet) const { put(sheet, false); }
    void redo(Flowsheet& sheet) const { put(sheet, true); }
    // What undo or redo changes.
    SheetChange change() const;
    // Roughly the memory the delta holds, bytes.
    std::size_t bytes() const;

private:
    friend class SheetRecorder;
    template <class T> struct Change {
        int index;
        T before;
        T after;
    };
    // A table of entries whose size may change: the entries that differ, an entry
    // beyond the table on one side held as nothing there.
    template <class Entry> struct EntryChanges {
        std::size_t size_before = 0, size_after = 0;
        int count_before = 0, count_after = 0;
        std::vector<Change<std::optional<Entry>>> entries;
        void diff(const std::vector<Entry>& before, const std::vector<Entry>& after,
                  int count_before, int count_after);
        void add(int index, std::optional<Entry> before, std::optional<Entry> after);
        void put(std::vector<Entry>& entries, int& count, bool after) const;
        bool empty() const;
    };

    void put(Flowsheet& sheet, bool after) const;

    std::vector<Change<Cell>> cells_; // index = slot * kAttributeCount + attribute
    std::array<int, 5> counts_before_{}, counts_after_{};
    std::vector<Change<Placement>> item_places_;
    std::vector<Change<Placement>> label_places_;
    EntryChanges<LineEntry> lines_;
    EntryChanges<LabelEntry> labels_;
};

// Records one edit while it is made, without copying the design: the equipment
// cells through a journal that notes each cell an edit reaches for writing, the
// counters and placements (small) whole, and the shape and label entries the edit
// names before it writes them. `finish` gives the delta; an entry the edit dropped
// from a table without naming it first is a fault of the edit (std::logic_error).
class SheetRecorder {
public:
    explicit SheetRecorder(Flowsheet& sheet);
    ~SheetRecorder();
    SheetRecorder(const SheetRecorder&) = delete;
    SheetRecorder& operator=(const SheetRecorder&) = delete;

    // Label entry n (when the table holds it).
    void label(int n);
    // Shape entry i, and every shape entry from `index` to the end of the table.
    void line(int i);
    void lines_from(int index);
    // Every shape and label entry (Clear all, a design replaced).
    void all_entries();

    SheetDelta finish();

private:
    template <class Entry>
    void entries_of(SheetDelta::EntryChanges<Entry>& changes,
                    const std::vector<std::pair<int, Entry>>& before,
                    const std::vector<Entry>& table, std::size_t size_before, int count_before,
                    int count_after);

    Flowsheet& sheet_;
    CellJournal journal_;
    bool finished_ = false;
    std::array<int, 5> counts_;
    std::array<Placement, kSlotCount> item_places_;
    std::array<Placement, kLabelLimit> label_places_;
    std::size_t line_size_, label_size_;
    int line_count_, label_count_;
    std::vector<std::pair<int, LineEntry>> lines_;
    std::vector<std::pair<int, LabelEntry>> labels_;
    std::vector<bool> line_noted_, label_noted_;
};

} // namespace flowrig
