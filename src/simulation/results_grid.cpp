#include "simulation/results_grid.h"

#include "model/run_error.h"

#include <charconv>
#include <cmath>

namespace flowrig {

const char* const kGridHeader[ResultsGrid::kColumns] = {
    "",         "Flow In",       "Flow Out", "Flow Out", "Total Volume",
    "% Volume", "Item in",       "Item Out", "Item Out"};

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

std::string picture_for(int decimals) { return "##." + std::string(static_cast<size_t>(decimals), '0'); }

std::string format_number(double value, std::string_view picture)
{
    size_t point = picture.find('.');
    std::string_view before = picture.substr(0, point);
    int decimals = 0;
    if (point != std::string_view::npos)
        for (char c : picture.substr(point + 1))
            if (c == '0' || c == '#')
                ++decimals;
    int min_whole = 0;
    for (char c : before)
        if (c == '0')
            ++min_whole;

    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return "#";
    std::string digits(buf, end);
    // Drop the zero before the point unless the picture asks for digits there.
    size_t dot = digits.find('.');
    size_t whole_len = dot == std::string::npos ? digits.size() : dot;
    size_t leading = 0;
    while (leading < whole_len && digits[leading] == '0')
        ++leading;
    size_t keep_from = leading;
    if (whole_len - leading < static_cast<size_t>(min_whole))
        keep_from = whole_len > static_cast<size_t>(min_whole)
                        ? whole_len - static_cast<size_t>(min_whole)
                        : 0;
    digits.erase(0, keep_from);
    if (static_cast<int>(whole_len - keep_from) < min_whole)
        digits.insert(0, static_cast<size_t>(min_whole) - (whole_len - keep_from), '0');
    if (dot != std::string::npos && decimals == 0)
        digits.erase(digits.find('.'));
    bool nonzero = digits.find_first_of("123456789") != std::string::npos;
    if (value < 0 && nonzero)
        digits.insert(0, 1, '-');
    return digits;
}

namespace {

// The cell's text; whole numbers without snprintf, since the grid shows many.
std::string cell_text(const Cell& c)
{
    if (c.is_number()) {
        double v = c.number_value();
        if (v == std::trunc(v) && std::fabs(v) < 1e15) {
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
            if (ec == std::errc())
                return std::string(buf, end);
        }
    }
    return c.text();
}

std::string kind_and_number(const Cell& kind, const Cell& number)
{
    std::string t = cell_text(kind);
    t += ' ';
    t += cell_text(number);
    return t;
}

} // namespace

std::string grid_value_text(const Cell& cell, std::string_view picture)
{
    switch (cell.kind()) {
    case Cell::Kind::Empty: return "";
    case Cell::Kind::Number: return format_number(cell.number_value(), picture);
    case Cell::Kind::Bool: return format_number(cell.bool_value() ? -1.0 : 0.0, picture);
    case Cell::Kind::Text:
        if (auto n = parse_number(cell.text_value()))
            return format_number(*n, picture);
        return cell.text_value();
    }
    return "";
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
    static constexpr Kind kOrder[] = {Kind::Flowmeter, Kind::Pump, Kind::Vessel,
                                      Kind::DivertValve, Kind::ControlValve};
    int row = 2;
    for (Kind kind : kOrder) {
        const KindInfo& info = kind_info(kind);
        int count = sheet.count(kind);
        for (int n = 0; n < count && n < kSlotsPerKind; ++n) {
            int s = info.slot_base + n;
            if (!visible(s))
                continue;
            auto value = [&](int a) { return grid_value_text(sheet.at(a, s), picture); };
            at(row, 0) = std::string(info.name) + " " + std::to_string(n);
            at(row, 1) = value(attr::kFlowIn);
            switch (kind) {
            case Kind::Flowmeter:
                at(row, 2) = value(attr::kFlowOut);
                at(row, 6) = cell_text(sheet.at(attr::kInputKind, s));
                at(row, 7) = cell_text(sheet.at(attr::kOutputKind, s));
                break;
            case Kind::Vessel:
                at(row, 4) = value(attr::kVolume);
                at(row, 5) = value(5);
                [[fallthrough]];
            case Kind::Pump:
            case Kind::ControlValve:
                at(row, 2) = value(attr::kFlowOut);
                at(row, 6) = kind_and_number(sheet.at(attr::kInputKind, s),
                                             sheet.at(attr::kInputNumber, s));
                at(row, 7) = kind_and_number(sheet.at(attr::kOutputKind, s),
                                             sheet.at(attr::kOutputNumber, s));
                break;
            case Kind::DivertValve:
                at(row, 2) = value(attr::kVolume);
                at(row, 3) = value(attr::kFlowOut);
                at(row, 6) = kind_and_number(sheet.at(attr::kInputKind, s),
                                             sheet.at(attr::kInputNumber, s));
                at(row, 7) = kind_and_number(sheet.at(attr::kOutputKind, s),
                                             sheet.at(attr::kOutputNumber, s));
                at(row, 8) = kind_and_number(sheet.at(attr::kOutput2Kind, s),
                                             sheet.at(attr::kOutput2Number, s));
                break;
            }
            ++row;
        }
    }
}

} // namespace flowrig
