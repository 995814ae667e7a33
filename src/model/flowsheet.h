#pragma once

#include "model/attributes.h"
#include "model/cell.h"
#include "model/table_cells.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flowrig {

inline constexpr int kAttributeCount = 37; // attributes 0 to 36
inline constexpr int kSlotCount = 110;     // slots 0 to 109
inline constexpr int kSlotsPerKind = 22;   // the last two of each block stay unused
inline constexpr int kItemLimit = 20;      // items 0 to 19 per kind
inline constexpr int kLineCells = 10;
inline constexpr int kLabelCells = 11;
inline constexpr int kLabelLimit = 217; // labels 0 to 216
inline constexpr int kLineLimit = 256;  // committed line entries before overflow

// The five kinds in the order of their slot blocks.
enum class Kind { Pump = 0, Vessel = 1, ControlValve = 2, DivertValve = 3, Flowmeter = 4 };
inline constexpr std::array<Kind, 5> kAllKinds = {Kind::Pump, Kind::Vessel, Kind::ControlValve,
                                                  Kind::DivertValve, Kind::Flowmeter};

struct KindInfo {
    Kind kind;
    const char* name;       // kind name in link cells: "Pump", "Vessel", ...
    int slot_base;          // 0, 22, 44, 66, 88
    const char* icon_array; // pumpimg, vessimg, twowimg, threewimg, flowimg
    const char* bitmap;     // pump.bmp, ...
    const char* dialog;     // adprop, nandprop, orgateprop, ngateprop, notorprop
};

const KindInfo& kind_info(Kind kind);
inline const char* kind_name(Kind kind) { return kind_info(kind).name; }
inline int slot_of(Kind kind, int number) { return kind_info(kind).slot_base + number; }

// The kind a link cell's text names exactly ("Pump", "Vessel", "Control Valve",
// "Valve", "Flowmeter"); nothing for "Select", "", 0 or any other text.
std::optional<Kind> kind_from_name(std::string_view name);
std::optional<Kind> kind_of_link(const Cell& cell);

// The kind whose block holds `slot`, and the item number there.
Kind kind_of_slot(int slot);
inline int number_of_slot(int slot) { return slot % kSlotsPerKind; }

// Position values of attribute 33.
inline constexpr int kPositionBetween = 0;
inline constexpr int kPositionStart = 1;
inline constexpr int kPositionEnd = 2;

// Notes, once per cell, the value an equipment cell held before an edit first
// reached it for writing. The design editor attaches one for the span of an edit,
// so an undo step holds exactly the cells the edit may have changed, whichever
// neighbours a link or a drop reached.
class CellJournal {
public:
    CellJournal();
    void note(int index, const Cell& before);
    // The noted cells (index = slot * kAttributeCount + attribute) in the order
    // they were first reached.
    const std::vector<std::pair<int, Cell>>& noted() const { return before_; }

private:
    std::vector<bool> seen_;
    std::vector<std::pair<int, Cell>> before_;
};

// 37 attributes by 110 slots of loosely typed cells. Out-of-range access is error 9.
// Writable access goes through the journal when one is attached.
class EquipmentTable {
public:
    EquipmentTable() { fill_zero(); }
    EquipmentTable(const EquipmentTable& other) : cells_(other.cells_) {}
    EquipmentTable& operator=(const EquipmentTable& other);

    Cell& at(int attribute, int slot);
    const Cell& at(int attribute, int slot) const;

    void fill_zero();          // every cell = the number 0
    void clear_design();       // attributes 0 to 35 of all slots = 0 (36 kept)
    void clear_run_values();   // 27, 28, 29 of all slots = 0
    void clear_slot(int slot); // attributes 0 to 36 of one slot = 0

    // While attached, every cell reached for writing is noted first. A copy of the
    // table comes without it.
    void attach(CellJournal* journal) { journal_ = journal; }

private:
    Cell& noted(int attribute, int slot);
    void note_all();

    std::array<std::array<Cell, kAttributeCount>, kSlotCount> cells_;
    CellJournal* journal_ = nullptr;
};

using LineEntry = std::array<Cell, kLineCells>;
using LabelEntry = std::array<Cell, kLabelCells>;

// Line kinds in cell 4.
inline constexpr int kLineStraight = -1;
inline constexpr int kLineRectangle = 1;
inline constexpr int kLineCircle = 2;

// Drawn shapes. `line_count` entries are committed; the entry at `line_count`
// (when it exists) is the open entry the next drawing action fills.
struct LineTable {
    std::vector<LineEntry> entries;
    int line_count = 0;

    // Grow so that entry `line_count` exists; its cells 8, 9 = style, width.
    void prepare_open_entry(int style, int width);
    // Commit the open entry: error 6 when `line_count` is already 256 or more.
    void commit();
    // Append a stroke (arrow heads): line_count + 1, then write entry line_count.
    void prodraw_lines(double x1, double y1, double x2, double y2, int style, int width);
    // All ten cells of entry i = 0.
    void blank(int index);
    // One blank entry, line_count 0.
    void clear();
    LineEntry& open_entry();
    LineEntry& entry(int index);
    const LineEntry& entry(int index) const;
};

// Text labels; a deleted label keeps its entry with all cells the empty text.
struct LabelTable {
    std::vector<LabelEntry> entries;
    int label_count = 0;

    // Grow to label_count + 1 entries and return the new entry; the caller fills
    // cells 2 to 10 and then calls `commit_insert`.
    LabelEntry& begin_insert();
    void commit_insert() { ++label_count; }
    void move(int index, double x, double y);
    void blank(int index);
    void clear();
    bool is_deleted(int index) const;
    LabelEntry& entry(int index);
    const LabelEntry& entry(int index) const;
};

// Where the canvas shows an item's icon or a text label: the model knows what is
// placed, not the widgets. Not saved; opening a design places what its file shows.
struct Placement {
    bool shown = false;
    double left = 0; // twips, the top-left corner of the box on the canvas
    double top = 0;
    bool operator==(const Placement&) const = default;
};

// Where icon n of a kind and label n first appear (shown), twips: icons within left
// 60 to 180 and top 2100 to 2244, labels within left 60 to 132 and top 2496 to 2520.
Placement icon_start(Kind kind, int n);
Placement label_start(int n);

// The whole design: equipment, counters, shapes and labels, and what is placed.
struct Flowsheet {
    EquipmentTable equipment;
    std::array<int, 5> counts{}; // pump, vessel, control valve, divert valve, flowmeter
    LineTable lines;
    LabelTable labels;
    std::array<Placement, kSlotCount> item_places{}; // by slot
    std::array<Placement, kLabelLimit> label_places{};

    int& count(Kind kind) { return counts[static_cast<size_t>(kind)]; }
    int count(Kind kind) const { return counts[static_cast<size_t>(kind)]; }
    Cell& at(int attribute, int slot) { return equipment.at(attribute, slot); }
    const Cell& at(int attribute, int slot) const { return equipment.at(attribute, slot); }

    // Everything back to the state after start-up.
    void reset();
    // Clear the design (Clear all, New, and an open before it reads): attributes 0
    // to 35 of every slot 0, counters 0, line and label tables a single empty entry
    // with both counts 0, nothing placed.
    void clear_design();
    // Whether the icon of item `slot` is on the canvas (a run fills the results
    // grid from these).
    bool is_placed(int slot) const;
    // Number of rows of the results grid: all counters + 7.
    int grid_row_count() const;
};

// Colours are red + 256 x green + 65536 x blue.
inline std::uint32_t rgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) + 256u * static_cast<std::uint32_t>(green) +
           65536u * static_cast<std::uint32_t>(blue);
}
inline int red_of(std::uint32_t colour) { return static_cast<int>(colour & 0xff); }
inline int green_of(std::uint32_t colour) { return static_cast<int>((colour >> 8) & 0xff); }
inline int blue_of(std::uint32_t colour) { return static_cast<int>((colour >> 16) & 0xff); }

} // namespace flowrig
