#pragma once

#include "model/attributes.h"
#include "model/cell.h"
#include "model/table_cells.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// 37 attributes by 110 slots of loosely typed cells. Out-of-range access is error 9.
class EquipmentTable {
public:
    EquipmentTable() { fill_zero(); }

    Cell& at(int attribute, int slot);
    const Cell& at(int attribute, int slot) const;

    void fill_zero();          // every cell = the number 0
    void clear_design();       // attributes 0 to 35 of all slots = 0 (36 kept)
    void clear_run_values();   // 27, 28, 29 of all slots = 0
    void clear_slot(int slot); // attributes 0 to 36 of one slot = 0

private:
    std::array<std::array<Cell, kAttributeCount>, kSlotCount> cells_;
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

// The whole design: equipment, counters, shapes and labels.
struct Flowsheet {
    EquipmentTable equipment;
    std::array<int, 5> counts{}; // pump, vessel, control valve, divert valve, flowmeter
    LineTable lines;
    LabelTable labels;

    int& count(Kind kind) { return counts[static_cast<size_t>(kind)]; }
    int count(Kind kind) const { return counts[static_cast<size_t>(kind)]; }
    Cell& at(int attribute, int slot) { return equipment.at(attribute, slot); }
    const Cell& at(int attribute, int slot) const { return equipment.at(attribute, slot); }

    // Everything back to the state after start-up.
    void reset();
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
