#pragma once

#include "model/flowsheet.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace flowrig {

// What one edit changed in a design: the equipment cells, counters, placements,
// shape and label entries that differ, each with its value before and after. An
// undo history keeps these instead of whole designs, so it stays small however
// large the design is.
class SheetDelta {
public:
    static SheetDelta between(const Flowsheet& before, const Flowsheet& after);

    bool empty() const;
    // Put the design back as it was before the edit, or as it was after it.
    void undo(Flowsheet& sheet) const { put(sheet, false); }
    void redo(Flowsheet& sheet) const { put(sheet, true); }
    // Roughly the memory the delta holds, bytes.
    std::size_t bytes() const;

private:
    template <class T> struct Change {
        int index;
        T before;
        T after;
    };
    // A table of entries whose size may change: entries past the shorter size are
    // kept whole, entries in both only when they differ.
    template <class Entry> struct EntryChanges {
        std::size_t size_before = 0, size_after = 0;
        int count_before = 0, count_after = 0;
        std::vector<Change<std::optional<Entry>>> entries;
        void diff(const std::vector<Entry>& before, const std::vector<Entry>& after,
                  int count_before, int count_after);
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

} // namespace flowrig
