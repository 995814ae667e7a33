#pragma once

#include "model/flowsheet.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// A number shown with a picture such as "##.00": the zeros after the point give the
// fixed count of decimals (rounded), "#" before it shows the digits needed and none
// for a value below 1 (0.5 -> ".50"), a "0" before the point forces a digit.
std::string format_number(double value, std::string_view picture);

// The count of decimals of a picture "##.00" ... "##.000000"; nothing for a text
// that is no such picture.
std::optional<int> picture_decimals(std::string_view picture);
// The picture with `decimals` zeros after the point.
std::string picture_for(int decimals);

// A cell as the grid shows a value: a number (or a text that is one) formatted
// with the picture, any other text as it is, an empty cell blank.
std::string grid_value_text(const Cell& cell, std::string_view picture);

// The grid's columns, as their headings name them.
struct GridColumn {
    static constexpr int kItem = 0;
    static constexpr int kFlowIn = 1;
    static constexpr int kFlowOut = 2;  // divert valve: output 1
    static constexpr int kFlowOut2 = 3; // divert valve: output 2
    static constexpr int kVolume = 4;   // vessel
    static constexpr int kLevel = 5;    // vessel, % of capacity
    static constexpr int kItemIn = 6;
    static constexpr int kItemOut = 7;
    static constexpr int kItemOut2 = 8; // divert valve
};

// The model of `datad_grid`: 9 columns of text cells, one row per grid row.
class ResultsGrid {
public:
    static constexpr int kColumns = 9;

    int row_count() const { return rows_; }
    const std::string& cell(int row, int column) const;
    int column_width(int column) const;

    // Set-up at the start of a run: `rows` blank rows, every column `cell_width`
    // twips wide, and the header row.
    void setup(int rows, int cell_width);
    // The item rows after a step: flowmeters, pumps, vessels, divert valves and
    // control valves, each kind by item number, only items whose icon is shown.
    // Error 9 when the items no longer fit the rows of the set-up.
    void refresh(const Flowsheet& sheet, const std::function<bool(int slot)>& visible,
                 std::string_view picture);
    // `rows` blank rows, the header row too (clear data).
    void clear(int rows);

private:
    std::string& at(int row, int column);

    int rows_ = 0;
    std::vector<std::string> cells_;
    std::vector<int> widths_ = std::vector<int>(kColumns, 0);
};

// The header texts of columns 0 to 8.
extern const char* const kGridHeader[ResultsGrid::kColumns];

} // namespace flowrig
