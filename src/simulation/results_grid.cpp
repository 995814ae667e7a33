#include "simulation/results_grid.h"

#include "model/run_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace flowrig {

const char* const kGridHeader[ResultsGrid::kColumns] = {"",         "Flow In",      "Flow Out",
                                                        "Flow Out", "Total Volume", "% Volume",
                                                        "Item in",  "Item Out",     "Item Out"};

std::optional<int> picture_decimals(std::string_view picture)
{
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
    return "##." + std::string(static_cast<size_t>(decimals), '0');
}

namespace {

struct Picture {
    int decimals = 0;
    int min_whole = 0; // "0" before the point forces digits there
};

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
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::fixed, picture.decimals);
    out.clear();
    if (ec != std::errc()) {
        out = "#";
        return;
    }
    const char* first = buf;
    const char* dot = std::find(buf, end, '.');
    const char* whole_end = dot;
    while (first < whole_end && *first == '0')
        ++first;
    int whole_digits = static_cast<int>(whole_end - first);
    bool nonzero = false;
    for (const char* c = first; c < end && !nonzero; ++c)
        nonzero = *c >= '1' && *c <= '9';
    if (value < 0 && nonzero)
        out += '-';
    if (whole_digits < picture.min_whole)
        out.append(static_cast<size_t>(picture.min_whole - whole_digits), '0');
    out.append(first, whole_end);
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
    case Cell::Kind::Bool: format_into(out, cell.bool_value() ? -1.0 : 0.0, picture); return;
    case Cell::Kind::Text:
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
    cells_.assign(static_cast<size_t>(rows) * kColumns, std::string());
}

void ResultsGrid::setup(int rows, int cell_width)
{
    clear(rows);
    widths_.assign(kColumns, cell_width);
    for (int c = 0; c < kColumns; ++c)
        at(0, c) = kGridHeader[c];
}

void ResultsGrid::refresh(const Flowsheet& sheet, const std::function<bool(int)>& visible,
                          std::string_view picture)
{
    static constexpr Kind kOrder[] = {Kind::Flowmeter, Kind::Pump, Kind::Vessel, Kind::DivertValve,
                                      Kind::ControlValve};
    const Picture pic = parse_picture(picture);
    int row = 2;
    for (Kind kind : kOrder) {
        const KindInfo& info = kind_info(kind);
        int count = sheet.count(kind);
        for (int n = 0; n < count && n < kSlotsPerKind; ++n) {
            int s = info.slot_base + n;
            if (!visible(s))
                continue;
            auto value = [&](int c, int a) { value_into(at(row, c), sheet.at(a, s), pic); };
            auto links = [&](int c, int kind_attr) {
                kind_and_number_into(at(row, c), sheet.at(kind_attr, s),
                                     sheet.at(kind_attr + 1, s));
            };
            std::string& name = at(row, GridColumn::kItem);
            name.assign(info.name);
            name += ' ';
            append_cell_text(name, Cell(n));
            value(GridColumn::kFlowIn, attr::kFlowIn);
            switch (kind) {
            case Kind::Flowmeter:
                value(GridColumn::kFlowOut, attr::kFlowOut);
                cell_text_into(at(row, GridColumn::kItemIn), sheet.at(attr::kInputKind, s));
                cell_text_into(at(row, GridColumn::kItemOut), sheet.at(attr::kOutputKind, s));
                break;
            case Kind::Vessel:
                value(GridColumn::kVolume, attr::kVesselVolume);
                value(GridColumn::kLevel, attr::kVesselLevel);
                [[fallthrough]];
            case Kind::Pump:
            case Kind::ControlValve:
                value(GridColumn::kFlowOut, attr::kFlowOut);
                links(GridColumn::kItemIn, attr::kInputKind);
                links(GridColumn::kItemOut, attr::kOutputKind);
                break;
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

} // namespace flowrig
