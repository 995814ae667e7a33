#include "model/sheet_delta.h"

#include <algorithm>

namespace flowrig {

namespace {

std::size_t cell_bytes(const Cell& c)
{
    return sizeof(Cell) + (c.is_text() ? c.text_value().capacity() : 0);
}

} // namespace

template <class Entry>
void SheetDelta::EntryChanges<Entry>::diff(const std::vector<Entry>& before,
                                           const std::vector<Entry>& after, int count_before_,
                                           int count_after_)
{
    size_before = before.size();
    size_after = after.size();
    count_before = count_before_;
    count_after = count_after_;
    const std::size_t n = std::max(before.size(), after.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<Entry> b, a;
        if (i < before.size())
            b = before[i];
        if (i < after.size())
            a = after[i];
        if (b != a)
            entries.push_back({static_cast<int>(i), std::move(b), std::move(a)});
    }
}

template <class Entry>
void SheetDelta::EntryChanges<Entry>::put(std::vector<Entry>& table, int& count, bool after) const
{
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
    return entries.empty() && size_before == size_after && count_before == count_after;
}

SheetDelta SheetDelta::between(const Flowsheet& before, const Flowsheet& after)
{
    SheetDelta d;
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
    for (const auto& c : cells_)
        sheet.at(c.index % kAttributeCount, c.index / kAttributeCount) = after ? c.after : c.before;
    sheet.counts = after ? counts_after_ : counts_before_;
    for (const auto& p : item_places_)
        sheet.item_places[static_cast<std::size_t>(p.index)] = after ? p.after : p.before;
    for (const auto& p : label_places_)
        sheet.label_places[static_cast<std::size_t>(p.index)] = after ? p.after : p.before;
    lines_.put(sheet.lines.entries, sheet.lines.line_count, after);
    labels_.put(sheet.labels.entries, sheet.labels.label_count, after);
}

std::size_t SheetDelta::bytes() const
{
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
        return total + changes.entries.size() * sizeof(changes.entries.front());
    };
    return n + entry_bytes(lines_) + entry_bytes(labels_);
}

} // namespace flowrig
