#pragma once

#include "model/flowsheet.h"
#include "model/links.h"
#include "model/services.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace flowrig {

// The linked item a link cell pair names, when it names one of the four kinds
// other than `own`: the kind and its slot. Nothing for "Select", "", 0, the own
// kind or any other text. An item number outside its kind's block is error 9.
struct LinkTarget {
    Kind kind;
    int number;
    int slot;
};
std::optional<LinkTarget> linked_item(const Flowsheet& sheet, const Cell& kind_cell,
                                      const Cell& number_cell, Kind own);

// An item number as a link cell holds it (a number or a digit text).
int item_number(const Cell& cell);

// The drop of item n of `kind` with its centre at (x, y): its anchor, and the
// connection ends on its side and its neighbours' side.
void drop_item(Flowsheet& sheet, Kind kind, int n, double x, double y);

// Delete item n of `kind`: unlink its neighbours, then all its cells = 0. The
// counter stays.
void delete_item(Flowsheet& sheet, Kind kind, int n);

// A text label's text and style as Apply Text hands it over.
struct LabelStyle {
    std::string text;
    FontChoice font;
    bool strike = false;
    bool underline = false;
    std::uint32_t background = 0xffffff;
};

inline constexpr const char* kItemLimitText =
    "The number limit for this kind of item has been reached (20 items for each kind)";
inline constexpr const char* kLabelLimitText =
    "The limit of text labels has been reached (217 labels)";
inline constexpr const char* kNoTextToEdit = "There is no TEXT to edit !";

// A label text as its cell holds it: every typed line break (LF, CR or CR LF)
// becomes CR LF.
std::string label_cell_text(std::string_view typed);

// Cells 2 to 10 of a label entry; the text as label_cell_text gives it.
void write_label_style(LabelEntry& entry, const LabelStyle& style);
// Insert a new label; nothing (and nothing changed) when 217 labels exist.
std::optional<int> insert_label(LabelTable& labels, const LabelStyle& style);
// The one reading of a label entry, for the canvas, an opened design, printing and
// Edit text: bold and italic as truth cells, the size from cell 10 (the one read
// back), strikethrough and underline on when their cell is 1. Error 13 for cells
// that are no number where a number belongs (a deleted label's empty texts among
// them).
LabelStyle decode_label(const LabelEntry& entry);
// decode_label of entry `index`; error 9 for a number the table does not hold.
LabelStyle label_style(const LabelTable& labels, int index);

// A truth cell as labels keep them: True/False, -1/0, or their texts.
bool truth_of(const Cell& cell);

} // namespace flowrig
