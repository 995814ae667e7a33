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

// std::to_chars(first, last, value, fixed, decimals) for a value that is not
// negative: the same characters, with the values a run shows (well inside the range
// of whole numbers a double holds exactly) written without the general algorithm.
// The end of the characters, or nullptr when they do not fit.
char* fixed_chars(char* first, char* last, double value, int decimals);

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
    friend class GridRefresher;
    std::string& at(int row, int column);

    int rows_ = 0;
    std::vector<std::string> cells_;
    std::vector<int> widths_ = std::vector<int>(kColumns, 0);
};

// A run's refresh of the grid after each step: the same cells as
// ResultsGrid::refresh, but what does not change from one step to the next is kept:
// which items have rows, their names and links (laid out again when the design may
// have changed), and each value's text while its number stays the same.
class GridRefresher {
public:
    // The rows of the items shown, in the order `refresh` gives them.
    void layout(const Flowsheet& sheet, const std::function<bool(int slot)>& visible,
                std::string_view picture);
    // The grid was set up or cleared: every cell is written again.
    void forget();
    // As grid.refresh(sheet, visible, picture) with the layout's arguments: error 9
    // after the rows that fit when the items no longer fit the rows.
    void refresh(ResultsGrid& grid);
    // The error that refresh would raise now, without writing the grid.
    void check(const ResultsGrid& grid) const;

private:
    // One cell the refresh writes, in the order it writes them: a text of the
    // design, or a value the run changes.
    struct Entry {
        int row = 0;
        int column = 0;
        const Cell* cell = nullptr; // a value's cell; none for a text
        std::string text;
        double shown = 0;   // the number a value's text shows
        bool known = false; // the grid holds this entry's text now
    };
    std::vector<Entry> entries_;
    std::vector<std::size_t> values_; // the entries that are values
    std::vector<std::size_t> unsure_; // values whose cells held no number at the layout
    std::size_t texts_unknown_ = 0;   // texts not written since the layout or the clearing
    int decimals_ = 0;
    int min_whole_ = 0;
};

// The header texts of columns 0 to 8.
extern const char* const kGridHeader[ResultsGrid::kColumns];

} // namespace flowrig
