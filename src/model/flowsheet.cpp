/*
 * Holds the design model: a kind table giving each item kind its name, slot block and resource
 * names, a bounds-checked equipment grid, and growable line and label tables. Every writable
 * equipment access passes through noted, and bulk clears call note_all first, so an attached
 * CellJournal records each cell's prior value once before it changes. The line and label tables
 * count committed entries and keep an open entry at that count, which the tools fill before
 * committing.
 */
#include "model/flowsheet.h"

#include "model/run_error.h"

namespace flowrig {

namespace {

// The order must match the Kind values, since kind_info indexes by the enum and kind_of_slot by
// slot / 22; each slot_base is 22 times its position.
const std::array<KindInfo, 5> kKinds = {{
    {Kind::Pump, "Pump", 0, "pumpimg", "pump.bmp", "adprop"},
    {Kind::Vessel, "Vessel", 22, "vessimg", "vessel.bmp", "nandprop"},
    {Kind::ControlValve, "Control Valve", 44, "twowimg", "valve2way.bmp", "orgateprop"},
    {Kind::DivertValve, "Valve", 66, "threewimg", "valve3way.bmp", "ngateprop"},
    {Kind::Flowmeter, "Flowmeter", 88, "flowimg", "flowmeter.bmp", "notorprop"},
}};

} // namespace

const KindInfo& kind_info(Kind kind) { return kKinds[static_cast<size_t>(kind)]; }

std::optional<Kind> kind_from_name(std::string_view name)
{
    for (const KindInfo& info : kKinds)
        if (name == info.name)
            return info.kind;
    return std::nullopt;
}

std::optional<Kind> kind_of_link(const Cell& cell)
{
    if (!cell.is_text())
        return std::nullopt;
    return kind_from_name(cell.text_value());
}

Kind kind_of_slot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        throw RunError(err::kOutOfBounds);
    // E.g. slot 70 gives 70 / 22 = 3, the divert valve block; the two unused slots at the end of
    // each block map to that block's kind too.
    return kKinds[static_cast<size_t>(slot / kSlotsPerKind)].kind;
}

// One flag per cell, indexed as note's index is: slot * 37 + attribute.
CellJournal::CellJournal() : seen_(static_cast<size_t>(kSlotCount * kAttributeCount), false) {}

void CellJournal::note(int index, const Cell& before)
{
    // Only the first note of a cell is kept, so the journal holds the value from before the edit
    // began, whatever later writes did.
    if (seen_[static_cast<size_t>(index)])
        return;
    seen_[static_cast<size_t>(index)] = true;
    before_.emplace_back(index, before);
}

EquipmentTable& EquipmentTable::operator=(const EquipmentTable& other)
{
    if (this != &other) {
        // The old cells are noted before the copy overwrites them; journal_ itself is not copied,
        // so this table keeps its own journal.
        note_all();
        cells_ = other.cells_;
    }
    return *this;
}

Cell& EquipmentTable::noted(int attribute, int slot)
{
    Cell& c = cells_[static_cast<size_t>(slot)][static_cast<size_t>(attribute)];
    // The cell is noted before the reference is returned, because the caller writes through it
    // afterward; reads through the non-const at are noted as well.
    if (journal_)
        journal_->note(slot * kAttributeCount + attribute, c);
    return c;
}

void EquipmentTable::note_all()
{
    if (journal_)
        for (int s = 0; s < kSlotCount; ++s)
            for (int a = 0; a < kAttributeCount; ++a)
                noted(a, s);
}

Placement icon_start(Kind kind, int n)
{
    // Kinds side by side, items of a kind a little apart.
    const int k = static_cast<int>(kind);
    // E.g. kind 2, item 7: left 60 + 48 + 12 = 120, top 2100 + 49 = 2149.
    return {true, 60.0 + 24.0 * k + 6.0 * (n % 5), 2100.0 + 7.0 * n};
}

// E.g. label 30: left 60 + 6 × 4 = 84, top 2496 + 5 = 2501.
Placement label_start(int n) { return {true, 60.0 + 6.0 * (n % 13), 2496.0 + (n % 25)}; }

Cell& EquipmentTable::at(int attribute, int slot)
{
    if (attribute < 0 || attribute >= kAttributeCount || slot < 0 || slot >= kSlotCount)
        throw RunError(err::kOutOfBounds);
    return noted(attribute, slot);
}

const Cell& EquipmentTable::at(int attribute, int slot) const
{
    if (attribute < 0 || attribute >= kAttributeCount || slot < 0 || slot >= kSlotCount)
        throw RunError(err::kOutOfBounds);
    return cells_[static_cast<size_t>(slot)][static_cast<size_t>(attribute)];
}

void EquipmentTable::fill_zero()
{
    note_all();
    for (auto& slot : cells_)
        for (Cell& c : slot)
            c = Cell(0.0);
}

void EquipmentTable::clear_design()
{
    note_all();
    for (auto& slot : cells_)
        for (int a = 0; a <= 35; ++a)
            slot[static_cast<size_t>(a)] = Cell(0.0);
}

void EquipmentTable::clear_run_values()
{
    note_all();
    for (auto& slot : cells_) {
        slot[attr::kFlowIn] = Cell(0.0);
        slot[attr::kVolume] = Cell(0.0);
        slot[attr::kFlowOut] = Cell(0.0);
    }
}

void EquipmentTable::clear_slot(int slot)
{
    for (int a = 0; a < kAttributeCount; ++a)
        at(a, slot) = Cell(0.0);
}

void LineTable::prepare_open_entry(int style, int width)
{
    if (line_count < 0)
        throw RunError(err::kOutOfBounds);
    if (entries.size() < static_cast<size_t>(line_count) + 1)
        entries.resize(static_cast<size_t>(line_count) + 1);
    // Only style and width are set; the other cells of an entry reused at this index keep what
    // they held.
    LineEntry& e = entries[static_cast<size_t>(line_count)];
    e[LineCell::kStyle] = Cell(style);
    e[LineCell::kWidth] = Cell(width);
}

void LineTable::commit()
{
    // The check comes before the increment, so line_count can reach 256 but not pass it.
    if (line_count >= kLineLimit)
        throw RunError(err::kOverflow);
    ++line_count;
}

void LineTable::prodraw_lines(double x1, double y1, double x2, double y2, int style, int width)
{
    // The count rises before the write, so with line_count 4 the stroke goes into entry 5 and the
    // count becomes 5.
    ++line_count;
    if (entries.size() < static_cast<size_t>(line_count) + 1)
        entries.resize(static_cast<size_t>(line_count) + 1);
    LineEntry& e = entries[static_cast<size_t>(line_count)];
    e[LineCell::kX1] = Cell(x1);
    e[LineCell::kY1] = Cell(y1);
    e[LineCell::kX2] = Cell(x2);
    e[LineCell::kY2] = Cell(y2);
    e[LineCell::kKind] = Cell(kLineStraight);
    e[LineCell::kStyle] = Cell(style);
    e[LineCell::kWidth] = Cell(width);
}

void LineTable::blank(int index)
{
    for (Cell& c : entry(index))
        c = Cell(0.0);
}

void LineTable::clear()
{
    entries.assign(1, LineEntry{});
    line_count = 0;
}

LineEntry& LineTable::open_entry()
{
    if (entries.size() < static_cast<size_t>(line_count) + 1)
        entries.resize(static_cast<size_t>(line_count) + 1);
    return entries[static_cast<size_t>(line_count)];
}

LineEntry& LineTable::entry(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        throw RunError(err::kOutOfBounds);
    return entries[static_cast<size_t>(index)];
}

const LineEntry& LineTable::entry(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        throw RunError(err::kOutOfBounds);
    return entries[static_cast<size_t>(index)];
}

LabelEntry& LabelTable::begin_insert()
{
    if (label_count < 0 || label_count >= kLabelLimit)
        throw RunError(err::kOutOfBounds);
    if (entries.size() < static_cast<size_t>(label_count) + 1)
        entries.resize(static_cast<size_t>(label_count) + 1);
    return entries[static_cast<size_t>(label_count)];
}

void LabelTable::move(int index, double x, double y)
{
    LabelEntry& e = entry(index);
    e[LabelCell::kX] = Cell(x);
    e[LabelCell::kY] = Cell(y);
}

void LabelTable::blank(int index)
{
    for (Cell& c : entry(index))
        c = Cell(std::string());
}

void LabelTable::clear()
{
    entries.assign(1, LabelEntry{});
    label_count = 0;
}

bool LabelTable::is_deleted(int index) const
{
    // Deleted only when all 11 cells are empty text; a single number cell, even 0, makes the label
    // live.
    for (const Cell& c : entry(index))
        if (!(c.is_text() && c.text_value().empty()))
            return false;
    return true;
}

LabelEntry& LabelTable::entry(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        throw RunError(err::kOutOfBounds);
    return entries[static_cast<size_t>(index)];
}

const LabelEntry& LabelTable::entry(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        throw RunError(err::kOutOfBounds);
    return entries[static_cast<size_t>(index)];
}

void Flowsheet::reset()
{
    equipment.fill_zero();
    counts.fill(0);
    // Unlike clear_design, fill_zero also zeroes attribute 36, and the tables are left with no
    // entries at all rather than one blank entry.
    lines = LineTable{};
    labels = LabelTable{};
    item_places.fill(Placement{});
    label_places.fill(Placement{});
}

void Flowsheet::clear_design()
{
    equipment.clear_design();
    counts.fill(0);
    lines.clear();
    labels.clear();
    item_places.fill(Placement{});
    label_places.fill(Placement{});
}

bool Flowsheet::is_placed(int slot) const
{
    return slot >= 0 && slot < kSlotCount && item_places[static_cast<size_t>(slot)].shown;
}

int Flowsheet::grid_row_count() const
{
    int rows = 7;
    // E.g. counts 2, 1, 0, 3 and 0 give 7 + 6 = 13 rows.
    for (int c : counts)
        rows += c;
    return rows;
}

} // namespace flowrig
