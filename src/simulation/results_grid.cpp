/*
 * Formats a run's item values into the nine-column results grid. A picture such as "##.00" is
 * parsed into a count of decimals and a minimum count of whole digits. format_into writes a double
 * through fixed_chars, which rounds small non-negative values itself and leaves the rest to
 * std::to_chars. walk_item_rows visits the items in kind order and yields every cell.
 * ResultsGrid::refresh uses it to write all the cells each time. GridRefresher::layout records
 * those cells once, as pointers into the sheet, and GridRefresher::refresh then rewrites only the
 * values whose number changed.
 */
#include "simulation/results_grid.h"

#include "model/run_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace flowrig {

const char* const kGridHeader[ResultsGrid::kColumns] = {"",         "Flow In",      "Flow Out",
                                                        "Flow Out", "Total Volume", "% Volume",
                                                        "Item in",  "Item Out",     "Item Out"};

std::optional<int> picture_decimals(std::string_view picture)
{
    // Only "##." followed by one or more zeros is accepted: "##.000" gives 3, while "#.00",
    // "##.0#" and "##." give nothing.
    size_t point = picture.find('.');
    if (point == std::string_view::npos)
        return std::nullopt;
    std::string_view before = picture.substr(0, point);
    std::string_view after = picture.substr(point + 1);
    if (before != "##" || after.empty())
        return std::nullopt;
    for (char c : after)
        if (c != '0')
            return std::nullopt;
    return static_cast<int>(after.size());
}

std::string picture_for(int decimals)
{
    // picture_for(4) gives "##.0000". For 0 it gives "##.", which picture_decimals does not accept
    // back.
    return "##." + std::string(static_cast<size_t>(decimals), '0');
}

char* fixed_chars(char* first, char* last, double value, int decimals)
{
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // The fast path needs 0 to 8 decimals and a scaled value below 1e15, so that the whole part is
    // exact in a double and fits an unsigned long long. Negative values, and NaN (which fails
    // every comparison), take to_chars.
    if (decimals >= 0 && decimals <= 8 && value >= 0 && value < 1e15 / kScale[decimals]) {
        // value x 10^decimals is within half a unit in the last place of the exact
        // product, so its rounding to a whole number is that of the exact product
        // unless it lies next to a half: those go the general way.
        const double scaled = value * kScale[decimals];
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        // A fraction within this relative margin of one half may be a tie or a near-tie, so it
        // goes to to_chars. For example, 2.675 at 2 decimals is stored as 2.67499..., but the
        // product rounds to exactly 267.5. The fast path would give "2.68", while to_chars rounds
        // the stored value to "2.67".
        const double margin = scaled * 0x1p-50 + 0x1p-1000;
        if (std::fabs(fraction - 0.5) > margin) {
            unsigned long long digits =
                static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
            char reversed[24];
            int n = 0;
            do {
                // The digits are gathered lowest first. Padding to decimals + 1 digits keeps a
                // zero before the point: 0.05 at 2 decimals gives the digits 5, 0, 0 and the text
                // "0.05".
                reversed[n++] = static_cast<char>('0' + digits % 10);
                digits /= 10;
            } while (digits != 0);
            while (n < decimals + 1)
                reversed[n++] = '0';
            // Room for n digits plus a point is required, even for 0 decimals, where no point is
            // written.
            if (last - first < n + 1)
                return nullptr;
            char* out = first;
            for (int i = n - 1; i >= 0; --i) {
                // The point goes before the digit at index decimals - 1, which leaves n - decimals
                // whole digits in front of it.
                if (i == decimals - 1)
                    *out++ = '.';
                *out++ = reversed[i];
            }
            return out;
        }
    }
    // The general path uses to_chars in fixed notation, which rounds the exact stored value.
    auto [end, ec] = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? end : nullptr;
}

namespace {

struct Picture {
    int decimals = 0;
    int min_whole = 0; // "0" before the point forces digits there
};

// A "0" before the point counts toward min_whole, and a "#" there adds nothing. Each "0" or "#"
// after the point is one decimal. So "##.00" gives {2, 0}, "0.0#" gives {2, 1}, and a picture with
// no point gives 0 decimals.
Picture parse_picture(std::string_view picture)
{
    Picture p;
    size_t point = picture.find('.');
    for (char c : picture.substr(0, point))
        if (c == '0')
            ++p.min_whole;
    if (point != std::string_view::npos)
        for (char c : picture.substr(point + 1))
            if (c == '0' || c == '#')
                ++p.decimals;
    return p;
}

// Writes the formatted number into `out` (replacing it) without temporaries: the
// grid formats hundreds of numbers per step.
void format_into(std::string& out, double value, const Picture& picture)
{
    // A text that does not fit this buffer makes fixed_chars return nullptr, and the cell then
    // shows "#".
    char buf[400];
    // Only the magnitude is formatted; the sign is added below from the rounded digits. So -0.001
    // with "##.00" shows ".00" and no minus.
    char* end = fixed_chars(buf, buf + sizeof buf, std::fabs(value), picture.decimals);
    out.clear();
    if (!end) {
        out = "#";
        return;
    }
    const char* first = buf;
    const char* dot = std::find(buf, end, '.');
    const char* whole_end = dot;
    // Leading zeros of the whole part are dropped, so 0.5 shows ".50". With no decimals and no
    // forcing zero, a value of 0 leaves the text empty.
    while (first < whole_end && *first == '0')
        ++first;
    int whole_digits = static_cast<int>(whole_end - first);
    bool nonzero = false;
    // The minus depends on the digits as rounded, not on the value itself.
    for (const char* c = first; c < end && !nonzero; ++c)
        nonzero = *c >= '1' && *c <= '9';
    if (value < 0 && nonzero)
        out += '-';
    if (whole_digits < picture.min_whole)
        out.append(static_cast<size_t>(picture.min_whole - whole_digits), '0');
    out.append(first, whole_end);
    // The range from dot to end includes the point itself.
    if (picture.decimals > 0)
        out.append(dot, static_cast<const char*>(end));
}

} // namespace

std::string format_number(double value, std::string_view picture)
{
    std::string out;
    format_into(out, value, parse_picture(picture));
    return out;
}

namespace {

// Appends the cell's text; texts and whole numbers without temporaries, since the
// grid shows many.
void append_cell_text(std::string& out, const Cell& c)
{
    if (c.is_text()) {
        out += c.text_value();
        return;
    }
    if (c.is_number()) {
        double v = c.number_value();
        // A whole number below 1e15 in magnitude converts exactly to long long, so Cell(3) appends
        // "3". Other numbers fall back to Cell::text().
        if (v == std::trunc(v) && std::fabs(v) < 1e15) {
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
            if (ec == std::errc()) {
                out.append(buf, end);
                return;
            }
        }
    }
    out += c.text();
}

void cell_text_into(std::string& out, const Cell& c)
{
    out.clear();
    append_cell_text(out, c);
}

void kind_and_number_into(std::string& out, const Cell& kind, const Cell& number)
{
    out.clear();
    append_cell_text(out, kind);
    out += ' ';
    append_cell_text(out, number);
}

} // namespace

namespace {

void value_into(std::string& out, const Cell& cell, const Picture& picture)
{
    switch (cell.kind()) {
    case Cell::Kind::Empty: out.clear(); return;
    case Cell::Kind::Number: format_into(out, cell.number_value(), picture); return;
    // true is shown as -1, so "##.00" gives "-1.00".
    case Cell::Kind::Bool: format_into(out, cell.bool_value() ? -1.0 : 0.0, picture); return;
    case Cell::Kind::Text:
        // A text that parses as a number is formatted with the picture. Any other text is shown as
        // it is.
        if (auto n = parse_number(cell.text_value()))
            format_into(out, *n, picture);
        else
            out = cell.text_value();
        return;
    }
}

} // namespace

std::string grid_value_text(const Cell& cell, std::string_view picture)
{
    std::string out;
    value_into(out, cell, parse_picture(picture));
    return out;
}

const std::string& ResultsGrid::cell(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= kColumns)
        throw RunError(err::kOutOfBounds);
    // The cells are stored row-major, at index row * 9 + column.
    return cells_[static_cast<size_t>(row * kColumns + column)];
}

std::string& ResultsGrid::at(int row, int column)
{
    if (row < 0 || row >= rows_ || column < 0 || column >= kColumns)
        throw RunError(err::kOutOfBounds);
    return cells_[static_cast<size_t>(row * kColumns + column)];
}

int ResultsGrid::column_width(int column) const
{
    if (column < 0 || column >= kColumns)
        throw RunError(err::kOutOfBounds);
    return widths_[static_cast<size_t>(column)];
}

void ResultsGrid::clear(int rows)
{
    if (rows < 0)
        throw RunError(err::kOutOfBounds);
    rows_ = rows;
    // Every cell is blanked, the header row too. setup writes the header again afterward; a bare
    // clear leaves it blank.
    cells_.assign(static_cast<size_t>(rows) * kColumns, std::string());
}

void ResultsGrid::setup(int rows, int cell_width)
{
    clear(rows);
    widths_.assign(kColumns, cell_width);
    // The header fills row 0. The item rows start at row 2, so this code leaves row 1 blank.
    for (int c = 0; c < kColumns; ++c)
        at(0, c) = kGridHeader[c];
}

namespace {

// The grid's rows after the header: one per item shown, flowmeters first, then
// pumps, vessels, divert valves and control valves, each kind in number order. Calls
// on_text(row, column, text) for the name and links of an item and on_value(row,
// column, cell) for each value, in the order the grid is written.
template <class OnValue, class OnText>
void walk_item_rows(const Flowsheet& sheet, const std::function<bool(int)>& visible,
                    OnValue on_value, OnText on_text)
{
    static constexpr Kind kOrder[] = {Kind::Flowmeter, Kind::Pump, Kind::Vessel, Kind::DivertValve,
                                      Kind::ControlValve};
    std::string text;
    // A row is used only by a visible item, so hidden items leave no gaps. At most kSlotsPerKind
    // items of each kind are shown.
    int row = 2;
    for (Kind kind : kOrder) {
        const KindInfo& info = kind_info(kind);
        int count = sheet.count(kind);
        for (int n = 0; n < count && n < kSlotsPerKind; ++n) {
            // visible is asked about the slot number, which is the kind's slot_base plus the item
            // number.
            int s = info.slot_base + n;
            if (!visible(s))
                continue;
            auto value = [&](int c, int a) { on_value(row, c, sheet.at(a, s)); };
            // The attribute kind_attr holds the linked item's kind, and kind_attr + 1 holds its
            // number. They are joined with a space into one text.
            auto links = [&](int c, int kind_attr) {
                kind_and_number_into(text, sheet.at(kind_attr, s), sheet.at(kind_attr + 1, s));
                on_text(row, c, text);
            };
            auto cell_text = [&](int c, int a) {
                cell_text_into(text, sheet.at(a, s));
                on_text(row, c, text);
            };
            text.assign(info.name);
            text += ' ';
            // The name cell is the kind's name, a space, and the item number n.
            append_cell_text(text, Cell(n));
            on_text(row, GridColumn::kItem, text);
            value(GridColumn::kFlowIn, attr::kFlowIn);
            switch (kind) {
            case Kind::Flowmeter:
                value(GridColumn::kFlowOut, attr::kFlowOut);
                // A flowmeter's in and out columns show only the kind cell's text. The other kinds
                // show a kind and a number.
                cell_text(GridColumn::kItemIn, attr::kInputKind);
                cell_text(GridColumn::kItemOut, attr::kOutputKind);
                break;
            case Kind::Vessel:
                value(GridColumn::kVolume, attr::kVesselVolume);
                value(GridColumn::kLevel, attr::kVesselLevel);
                // Vessels also get the flow out and the in and out links of pumps and control
                // valves.
                [[fallthrough]];
            case Kind::Pump:
            case Kind::ControlValve:
                value(GridColumn::kFlowOut, attr::kFlowOut);
                links(GridColumn::kItemIn, attr::kInputKind);
                links(GridColumn::kItemOut, attr::kOutputKind);
                break;
            // A divert valve fills both flow-out columns and a third link, for its second output.
            case Kind::DivertValve:
                value(GridColumn::kFlowOut, attr::kDivertOutput1Flow);
                value(GridColumn::kFlowOut2, attr::kDivertOutput2Flow);
                links(GridColumn::kItemIn, attr::kInputKind);
                links(GridColumn::kItemOut, attr::kOutputKind);
                links(GridColumn::kItemOut2, attr::kOutput2Kind);
                break;
            }
            ++row;
        }
    }
}

} // namespace

void ResultsGrid::refresh(const Flowsheet& sheet, const std::function<bool(int)>& visible,
                          std::string_view picture)
{
    const Picture pic = parse_picture(picture);
    // at() throws on the first row past the grid's rows. Cells written before that point keep
    // their new text.
    walk_item_rows(
        sheet, visible,
        [&](int row, int column, const Cell& cell) { value_into(at(row, column), cell, pic); },
        [&](int row, int column, const std::string& text) { at(row, column) = text; });
}

} // namespace flowrig

namespace flowrig {

void GridRefresher::layout(const Flowsheet& sheet, const std::function<bool(int)>& visible,
                           std::string_view picture)
{
    entries_.clear();
    const Picture pic = parse_picture(picture);
    decimals_ = pic.decimals;
    min_whole_ = pic.min_whole;
    walk_item_rows(
        sheet, visible,
        [&](int row, int column, const Cell& cell) {
            Entry e;
            e.row = row;
            e.column = column;
            // The entry keeps a pointer to the sheet's own cell, so it relies on that cell staying
            // in place until layout is run again.
            e.cell = &cell;
            entries_.push_back(std::move(e));
        },
        [&](int row, int column, const std::string& text) {
            Entry e;
            e.row = row;
            e.column = column;
            e.text = text;
            entries_.push_back(std::move(e));
        });
    values_.clear();
    unsure_.clear();
    // values_ lists the indexes of the value entries in their order. unsure_ holds those whose
    // cell is not a number now, and check examines only these.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].cell)
            continue;
        values_.push_back(i);
        // A run writes numbers only: a cell that holds one now always will.
        if (!entries_[i].cell->is_number())
            unsure_.push_back(i);
    }
    // Every text entry starts out unwritten after a layout.
    texts_unknown_ = entries_.size() - values_.size();
}

void GridRefresher::check(const ResultsGrid& grid) const
{
    const int rows = grid.row_count();
    // The entries are in ascending row order, so this finds the first entry whose row does not
    // fit. With 5 rows, the entries of rows 2 to 4 come before past.
    const std::size_t past = static_cast<std::size_t>(
        std::partition_point(entries_.begin(), entries_.end(),
                             [rows](const Entry& e) { return e.row < rows; }) -
        entries_.begin());
    // A value that is a text beyond the range of a double stops the refresh there.
    for (std::size_t i : unsure_) {
        if (i >= past)
            break;
        const Cell& c = *entries_[i].cell;
        if (c.is_text())
            parse_number(c.text_value());
    }
    // Out of bounds is raised only after the fitting entries have been checked, in the same order
    // refresh writes them.
    if (past < entries_.size())
        throw RunError(err::kOutOfBounds);
}

void GridRefresher::forget()
{
    for (Entry& e : entries_)
        e.known = false;
    // Forgetting resets the unwritten count to all the text entries, which forces the next refresh
    // into the full pass.
    texts_unknown_ = entries_.size() - values_.size();
}

void GridRefresher::refresh(ResultsGrid& grid)
{
    const int rows = grid.row_count();
    const Picture pic{decimals_, min_whole_};
    // Once every text is in the grid, only the values can change.
    if (texts_unknown_ == 0) {
        for (std::size_t i : values_) {
            Entry& e = entries_[i];
            const Cell& c = *e.cell;
            if (c.is_number()) {
                const double number = c.number_value();
                // A bitwise compare treats 0.0 and -0.0 as different and a NaN as equal to itself,
                // where == would not.
                if (e.known && std::memcmp(&number, &e.shown, sizeof number) == 0)
                    continue;
                format_into(
                    grid.cells_[static_cast<size_t>(e.row * ResultsGrid::kColumns + e.column)],
                    number, pic);
                e.shown = number;
                e.known = true;
            } else {
                // A cell that is not a number is formatted on every pass. Clearing known makes
                // sure a later number is written too.
                e.known = false;
                value_into(
                    grid.cells_[static_cast<size_t>(e.row * ResultsGrid::kColumns + e.column)], c,
                    pic);
            }
        }
        return;
    }
    for (Entry& e : entries_) {
        // The items no longer fit the rows of the set-up.
        if (e.row >= rows)
            throw RunError(err::kOutOfBounds);
        std::string& out =
            grid.cells_[static_cast<size_t>(e.row * ResultsGrid::kColumns + e.column)];
        if (!e.cell) {
            if (!e.known) {
                out = e.text;
                e.known = true;
                // Each text is counted down once; when the count reaches 0, later refreshes take
                // the value-only path.
                --texts_unknown_;
            }
            continue;
        }
        const Cell& c = *e.cell;
        if (c.is_number()) {
            const double number = c.number_value();
            if (e.known && std::memcmp(&number, &e.shown, sizeof number) == 0)
                continue;
            format_into(out, number, pic);
            e.shown = number;
            e.known = true;
        } else {
            e.known = false;
            value_into(out, c, pic);
        }
    }
}

} // namespace flowrig
