/*
 * Builds, applies and sizes the undo records of a Flowsheet. A SheetDelta holds before and after
 * values for the changed equipment cells, the counters, item and label placements, and the line
 * and label tables. It is made either by between, which compares two whole sheets, or by a
 * SheetRecorder that watches one edit. A recorder must exist before the edit starts. It must be
 * told about each line or label entry before the edit writes or drops that entry, and finish is
 * then called once. undo and redo write one side back, and change reports what that touches to the
 * views.
 */
#include "model/sheet_delta.h"

#include <algorithm>
#include <stdexcept>

namespace flowrig {

namespace {

std::size_t cell_bytes(const Cell& c)
{
    // A text cell counts its string's capacity on top of the Cell itself, so the total is an
    // estimate.
    return sizeof(Cell) + (c.is_text() ? c.text_value().capacity() : 0);
}

void sort_unique(std::vector<int>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

} // namespace

template <class Entry>
void SheetDelta::EntryChanges<Entry>::diff(const std::vector<Entry>& before,
                                           const std::vector<Entry>& after, int count_before_,
                                           int count_after_)
{
    // The vector size and the count in use are kept apart, and put restores both.
    size_before = before.size();
    size_after = after.size();
    count_before = count_before_;
    count_after = count_after_;
    // The walk runs to the longer table, and an index past one side holds nothing there. With 3
    // entries before and 5 after, indices 3 and 4 are stored as (nothing, entry).
    const std::size_t n = std::max(before.size(), after.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<Entry> b, a;
        if (i < before.size())
            b = before[i];
        if (i < after.size())
            a = after[i];
        add(static_cast<int>(i), std::move(b), std::move(a));
    }
}

template <class Entry>
void SheetDelta::EntryChanges<Entry>::add(int index, std::optional<Entry> before,
                                          std::optional<Entry> after)
{
    // Only differing pairs are stored, so an unchanged entry costs nothing.
    if (before != after)
        entries.push_back({index, std::move(before), std::move(after)});
}

template <class Entry>
void SheetDelta::EntryChanges<Entry>::put(std::vector<Entry>& table, int& count, bool after) const
{
    // Resizing first drops entries past the chosen size and makes room for the ones being
    // restored. A change whose chosen side is nothing lies beyond that size and is skipped.
    table.resize(after ? size_after : size_before);
    for (const auto& c : entries) {
        const std::optional<Entry>& value = after ? c.after : c.before;
        if (value)
            table[static_cast<std::size_t>(c.index)] = *value;
    }
    count = after ? count_after : count_before;
}

template <class Entry> bool SheetDelta::EntryChanges<Entry>::empty() const
{
    // A table whose size or count changed is not empty even when no single entry differs.
    return entries.empty() && size_before == size_after && count_before == count_after;
}

SheetDelta SheetDelta::between(const Flowsheet& before, const Flowsheet& after)
{
    SheetDelta d;
    // Every slot and attribute is compared, so the cost grows with the whole design, not with the
    // edit.
    for (int s = 0; s < kSlotCount; ++s)
        for (int a = 0; a < kAttributeCount; ++a) {
            const Cell& b = before.at(a, s);
            const Cell& c = after.at(a, s);
            if (!(b == c))
                d.cells_.push_back({s * kAttributeCount + a, b, c});
        }
    d.counts_before_ = before.counts;
    d.counts_after_ = after.counts;
    for (int s = 0; s < kSlotCount; ++s)
        if (!(before.item_places[s] == after.item_places[s]))
            d.item_places_.push_back({s, before.item_places[s], after.item_places[s]});
    for (int n = 0; n < kLabelLimit; ++n)
        if (!(before.label_places[n] == after.label_places[n]))
            d.label_places_.push_back({n, before.label_places[n], after.label_places[n]});
    d.lines_.diff(before.lines.entries, after.lines.entries, before.lines.line_count,
                  after.lines.line_count);
    d.labels_.diff(before.labels.entries, after.labels.entries, before.labels.label_count,
                   after.labels.label_count);
    return d;
}

bool SheetDelta::empty() const
{
    return cells_.empty() && counts_before_ == counts_after_ && item_places_.empty() &&
           label_places_.empty() && lines_.empty() && labels_.empty();
}

void SheetDelta::put(Flowsheet& sheet, bool after) const
{
    // A delta that holds nothing (a step of the settings alone) leaves the design be.
    if (empty())
        return;
    for (const auto& c : cells_)
        sheet.at(c.index % kAttributeCount, c.index / kAttributeCount) = after ? c.after : c.before;
    sheet.counts = after ? counts_after_ : counts_before_;
    for (const auto& p : item_places_)
        sheet.item_places[static_cast<std::size_t>(p.index)] = after ? p.after : p.before;
    for (const auto& p : label_places_)
        sheet.label_places[static_cast<std::size_t>(p.index)] = after ? p.after : p.before;
    // The line and label tables are restored last, each with its size and its count.
    lines_.put(sheet.lines.entries, sheet.lines.line_count, after);
    labels_.put(sheet.labels.entries, sheet.labels.label_count, after);
}

SheetChange SheetDelta::change() const
{
    SheetChange c;
    // A changed cell marks its slot; repeats from several attributes of one slot are removed by
    // sort_unique.
    for (const auto& cell : cells_)
        c.items.push_back(cell.index / kAttributeCount);
    for (const auto& p : item_places_)
        c.items.push_back(p.index);
    for (const auto& e : labels_.entries)
        c.labels.push_back(e.index);
    for (const auto& p : label_places_)
        c.labels.push_back(p.index);
    sort_unique(c.items);
    sort_unique(c.labels);
    // Shapes are reported only as a flag, while labels are reported by number.
    c.shapes = !lines_.empty();
    c.counts = counts_before_ != counts_after_;
    return c;
}

std::size_t SheetDelta::bytes() const
{
    // sizeof(*this) covers the fixed parts. Each stored change adds its own cells, and spare
    // vector capacity is not counted.
    std::size_t n = sizeof(*this);
    for (const auto& c : cells_)
        n += sizeof(int) + cell_bytes(c.before) + cell_bytes(c.after);
    n += (item_places_.size() + label_places_.size()) * sizeof(Change<Placement>);
    auto entry_bytes = [](const auto& changes) {
        std::size_t total = 0;
        for (const auto& c : changes.entries)
            for (const auto* e : {&c.before, &c.after})
                if (*e)
                    for (const Cell& cell : **e)
                        total += cell_bytes(cell);
        // sizeof does not evaluate entries.front(), so an empty vector is fine here.
        return total + changes.entries.size() * sizeof(changes.entries.front());
    };
    return n + entry_bytes(lines_) + entry_bytes(labels_);
}

// The counters, placements, table sizes and counts are copied whole now, so finish can compare
// against them. The noted flags are sized to the tables as they are at this point.
SheetRecorder::SheetRecorder(Flowsheet& sheet)
    : sheet_(sheet), counts_(sheet.counts), item_places_(sheet.item_places),
      label_places_(sheet.label_places), line_size_(sheet.lines.entries.size()),
      label_size_(sheet.labels.entries.size()), line_count_(sheet.lines.line_count),
      label_count_(sheet.labels.label_count), line_noted_(line_size_, false),
      label_noted_(label_size_, false)
{
    // From here on, cell writes reach the journal with their earlier value, so the recorder must
    // be made before the edit begins.
    sheet_.equipment.attach(&journal_);
}

SheetRecorder::~SheetRecorder()
{
    // If finish never ran, for example because the edit threw, the journal is detached here so the
    // sheet no longer points at it.
    if (!finished_)
        sheet_.equipment.attach(nullptr);
}

void SheetRecorder::label(int n)
{
    // Only indices inside the table as it was at construction are noted; entries the edit appends
    // are found by size in finish. The first call wins, so the saved copy is the value before the
    // first write, provided the call comes before that write.
    if (n >= 0 && static_cast<std::size_t>(n) < label_size_ && !label_noted_[n]) {
        label_noted_[static_cast<std::size_t>(n)] = true;
        labels_.emplace_back(n, sheet_.labels.entries[static_cast<std::size_t>(n)]);
    }
}

void SheetRecorder::line(int i)
{
    if (i >= 0 && static_cast<std::size_t>(i) < line_size_ && !line_noted_[i]) {
        line_noted_[static_cast<std::size_t>(i)] = true;
        lines_.emplace_back(i, sheet_.lines.entries[static_cast<std::size_t>(i)]);
    }
}

void SheetRecorder::lines_from(int index)
{
    // A negative start is clamped to 0.
    for (int i = std::max(index, 0); static_cast<std::size_t>(i) < line_size_; ++i)
        line(i);
}

void SheetRecorder::all_entries()
{
    lines_from(0);
    for (int n = 0; static_cast<std::size_t>(n) < label_size_; ++n)
        label(n);
}

template <class Entry>
void SheetRecorder::entries_of(SheetDelta::EntryChanges<Entry>& changes,
                               const std::vector<std::pair<int, Entry>>& before,
                               const std::vector<Entry>& table, std::size_t size_before,
                               int count_before, int count_after)
{
    changes.size_before = size_before;
    changes.size_after = table.size();
    changes.count_before = count_before;
    changes.count_after = count_after;
    // The flags are sized to the larger table so both loops below can index them.
    std::vector<bool> noted(std::max(size_before, table.size()), false);
    for (const auto& [index, entry] : before) {
        noted[static_cast<std::size_t>(index)] = true;
        std::optional<Entry> after;
        // A noted entry that now lies past the shrunken table is stored with nothing after, so
        // redo drops it again.
        if (static_cast<std::size_t>(index) < table.size())
            after = table[static_cast<std::size_t>(index)];
        changes.add(index, entry, std::move(after));
    }
    // An entry lost by shrinking without being noted has no saved value, so undo could not restore
    // it. That is the logic_error.
    for (std::size_t i = table.size(); i < size_before; ++i)
        if (!noted[i])
            throw std::logic_error("an edit dropped a table entry it did not name");
    // Entries the edit appended are stored with nothing before, so undo removes them.
    for (std::size_t i = size_before; i < table.size(); ++i)
        changes.add(static_cast<int>(i), std::nullopt, table[i]);
}

SheetDelta SheetRecorder::finish()
{
    // Setting finished_ stops the destructor from detaching a second time.
    finished_ = true;
    sheet_.equipment.attach(nullptr);
    SheetDelta d;
    // Each noted cell's saved value is compared with its current one, and a cell written back to
    // its old value is left out.
    for (const auto& [index, before] : journal_.noted()) {
        const Cell& after = sheet_.at(index % kAttributeCount, index / kAttributeCount);
        if (!(before == after))
            d.cells_.push_back({index, before, after});
    }
    d.counts_before_ = counts_;
    d.counts_after_ = sheet_.counts;
    // Placements are compared with the copies taken at construction.
    for (int s = 0; s < kSlotCount; ++s)
        if (!(item_places_[s] == sheet_.item_places[s]))
            d.item_places_.push_back({s, item_places_[s], sheet_.item_places[s]});
    for (int n = 0; n < kLabelLimit; ++n)
        if (!(label_places_[n] == sheet_.label_places[n]))
            d.label_places_.push_back({n, label_places_[n], sheet_.label_places[n]});
    entries_of(d.lines_, lines_, sheet_.lines.entries, line_size_, line_count_,
               sheet_.lines.line_count);
    entries_of(d.labels_, labels_, sheet_.labels.entries, label_size_, label_count_,
               sheet_.labels.label_count);
    return d;
}

} // namespace flowrig
