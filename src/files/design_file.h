#pragma once

#include "model/cell.h"
#include "model/editing.h"
#include "model/flowsheet.h"
#include "model/run_error.h"
#include "settings/settings_table.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// A design file (.pro): one value per line, CR LF, Windows-1252.
//   "start1", the seven counts, "pump1" + 37 cells per pump, "vessel1",
//   "control valve1", "valve1", "flowmeter1" likewise, "shapes" + 10 cells per
//   line entry, "Label" + 11 cells per label, "end" + the eight settings values.
// Texts stand in double quotes, numbers bare in plain decimal notation with a
// point, truth values as #TRUE# / #FALSE#, an empty value as an empty line.

inline constexpr int kDesignSettingsCount = 8;
// The 16-bit line counter bounds the shapes a file may hold.
inline constexpr int kLineFileLimit = 32767;

// The eight values after "end", as the file holds them: process time, capture
// interval, results data file, grid height, grid width, cell width, number format,
// Save as default. Opening a design does not apply them.
struct DesignSettings {
    std::array<Cell, kDesignSettingsCount> values{};
    bool found = false; // the file had an "end" section
};

// Where each of the eight values stands in `DesignSettings::values`.
struct DesignValue {
    static constexpr int kProcessTime = 0;
    static constexpr int kCaptureInterval = 1;
    static constexpr int kDataFile = 2;
    static constexpr int kGridHeight = 3;
    static constexpr int kGridWidth = 4;
    static constexpr int kCellWidth = 5;
    static constexpr int kNumberFormat = 6;
    static constexpr int kSaveAsDefault = 7;
};

// The settings table's cells in file order.
DesignSettings design_settings_of(const SettingsTable& settings);

// A file in which no "start1" marker is found is no design: reading it fails with
// this error before anything is touched.
inline constexpr int kNotADesign = 321;
inline constexpr const char* kNotADesignText = "Not a Flowrig design";
bool holds_design_marker(std::string_view file_bytes);

// Read a design file's bytes into `sheet`. A file without "start1" fails with
// kNotADesign and leaves `sheet` as it was. Otherwise the design is cleared first, so nothing
// of the previous design survives. Reading stops at the first fault with the
// RunError of that fault (62 past the end, 13 a bare value that is no number,
// 6 a number beyond the double range, 9 a count the tables cannot hold; values
// between sections that are no marker, bare words included, are skipped); what was
// read until then stays loaded, and the tables always hold at least count + 1
// entries. A label saved deleted (all eleven cells 0) comes back deleted.
// `progress`, when given, tells which sections were read to their end, also when
// the reading stopped at a fault: only those may be shown on the canvas.
struct DesignReadProgress {
    std::array<bool, 5> items_read{}; // by kind
    bool labels_read = false;
};
DesignSettings read_design(std::string_view file_bytes, Flowsheet& sheet,
                           DesignReadProgress* progress = nullptr);

// The file bytes of the design. Every written cell that is blank (empty, "", 0 or
// False) becomes the number 0 in the table too; deleted labels are written as
// eleven 0 values and stay deleted in memory. Throws RunError 9 for counts beyond
// the tables and 6 for a number that is not finite.
std::string write_design(Flowsheet& sheet, const SettingsTable& settings);

// After an open: the slots whose icon is shown (attribute 32 is "y"), kind by kind
// in file order, and the labels shown (entries 0 .. label_count - 1 not deleted).
std::vector<int> icon_slots(const Flowsheet& sheet);
std::vector<int> shown_labels(const Flowsheet& sheet);

// A control's box on the canvas, twips.
struct BoxSize {
    double width = 0;
    double height = 0;
};

// What the window measures for placing a design: the box of a kind's icon (its
// picture and frame) and of a label in a style, and the twips of one pixel.
class ItemBoxes {
public:
    virtual ~ItemBoxes() = default;
    // Throws RunError: 53 when the kind has no picture, 481 for one that is no picture.
    virtual BoxSize icon_box(Kind kind) = 0;
    virtual BoxSize label_box(const LabelStyle& style) = 0;
    virtual double twips_per_pixel() const = 0;
};

// A box centred on (x, y) twips, on whole pixels; an edge that would be negative
// counts by its absolute value, as an opened design places its controls.
Placement centred_placement(double x, double y, BoxSize box, double twips_per_pixel);

// After an open, for the sections read to their end: the icons of the items whose
// mark is "y" centred on their anchors (attributes 19, 20), and the labels not
// deleted centred on cells 0, 1. A value a control refuses (error 380) skips that
// item or label; any other error ends the placing and is thrown.
void place_opened_design(Flowsheet& sheet, const DesignReadProgress& progress, ItemBoxes& boxes);

// The warning box text for a failed save or open, or nothing for the silent
// numbers. The open skips error 380 silently; the save is silent for 424 to 500.
inline constexpr const char* kCanNotFindFile = "Can not find file";
std::optional<std::string> save_failure_message(const RunError& error);
std::optional<std::string> open_failure_message(const RunError& error);

// Numbers as the file holds them: plain decimal notation with a point, the fewest
// digits that read back the same double, no exponent, no leading space.
std::string design_number_text(double value);

// A bare value as a number: sign, digits, point, exponent (E or D); ".5" and
// "1E+20" included. Nothing when the text is no number; error 6 beyond the range.
std::optional<double> parse_design_number(std::string_view text);

} // namespace flowrig
