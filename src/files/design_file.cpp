/*
 * Reads and writes design files and turns an opened design into canvas placements. read_design
 * checks for a quoted "start1" marker, clears the sheet, then scans the values between sections
 * and treats each quoted text as a marker. "start1" sets the counts and grows the tables; the
 * later item, "shapes" and "Label" sections read as many cells as the counts then in force give.
 * write_design checks the counts and writes the same sections in the same order.
 * place_opened_design uses the DesignReadProgress filled by read_design to place only the sections
 * read to their end.
 */
#include "files/design_file.h"

#include "files/design_values.h"
#include "settings/window_size.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace flowrig {

namespace {

// Indexed by the Kind's number, both when reading and when writing, so this order must follow the
// Kind values.
constexpr std::array<const char*, 5> kKindMarkers = {"pump1", "vessel1", "control valve1", "valve1",
                                                     "flowmeter1"};
bool is_digit(char c) { return c >= '0' && c <= '9'; }

using ValueReader = DesignValueReader;

// A count from the file, rounded to a whole number as the counters take it; a
// count the tables cannot hold is refused before anything is indexed with it.
int read_count(const Cell& value, int limit)
{
    double n = 0;
    switch (value.kind()) {
    case Cell::Kind::Empty: n = 0; break;
    case Cell::Kind::Number: n = value.number_value(); break;
    // True counts as -1 and is then refused by the range check.
    case Cell::Kind::Bool: n = value.bool_value() ? -1 : 0; break;
    case Cell::Kind::Text: {
        std::optional<double> parsed = parse_design_number(value.text_value());
        if (!parsed)
            throw RunError(err::kTypeMismatch);
        n = *parsed;
        break;
    }
    }
    // Example: 2.5 reads as 2 and 3.5 as 4, under the default rounding mode.
    n = std::nearbyint(n); // halves to even
    // Written as a negation so that a NaN also fails.
    if (!(n >= 0 && n <= limit))
        throw RunError(err::kOutOfBounds);
    return static_cast<int>(n);
}

template <class Table> void grow_to(Table& table, int count)
{
    // Only grows: count 3 leaves at least 4 entries, and a larger table is kept as it is.
    if (table.entries.size() < static_cast<size_t>(count) + 1)
        table.entries.resize(static_cast<size_t>(count) + 1);
}

bool saved_deleted(const LabelEntry& entry)
{
    // Any empty, text or nonzero cell means the label was not saved deleted.
    for (const Cell& c : entry)
        if (!(c.is_number() && c.number_value() == 0))
            return false;
    return true;
}

void put_value(std::string& out, const Cell& cell) { put_design_value(out, cell); }

// A written table cell: blank values become the number 0 in the table as well.
void put_cell(std::string& out, Cell& cell)
{
    // The reference writes back into the sheet, which is why write_design takes the sheet as
    // non-const.
    if (cell.is_blank_value())
        cell = Cell(0.0);
    put_value(out, cell);
}

void check_counts(const Flowsheet& sheet)
{
    // Runs before any byte is written, so an out-of-range count produces no partial file.
    for (int c : sheet.counts)
        if (c < 0 || c > kItemLimit)
            throw RunError(err::kOutOfBounds);
    if (sheet.lines.line_count < 0 || sheet.lines.line_count > kLineFileLimit ||
        sheet.labels.label_count < 0 || sheet.labels.label_count > kLabelLimit)
        throw RunError(err::kOutOfBounds);
}

} // namespace

std::string design_number_text(double value)
{
    if (!std::isfinite(value))
        throw RunError(err::kOverflow);
    // Negative zero compares equal to 0 and is written as "0", without a sign.
    if (value == 0)
        return "0";
    // Fixed notation with the shortest digits that read back the same double;
    // independent of any locale. 1e308 and 5e-324 need some 330 characters.
    char buf[400];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        throw RunError(err::kOverflow);
    return std::string(buf, r.ptr);
}

std::optional<double> parse_design_number(std::string_view text)
{
    // Builds a normalised copy for from_chars. A leading '+' is dropped, since from_chars accepts
    // only '-', and a D exponent becomes 'e'.
    std::string_view t = trim_blanks(text);
    std::string norm;
    norm.reserve(t.size() + 1);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        if (negative)
            norm += '-';
        ++i;
    }
    int digits = 0;
    int whole_significant = 0; // digits before the point from the first nonzero one
    int fraction_zeros = 0;    // zeros after the point before the first nonzero digit
    bool nonzero = false;
    while (i < t.size() && is_digit(t[i])) {
        if (t[i] != '0')
            nonzero = true;
        if (nonzero)
            ++whole_significant;
        norm += t[i++];
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        norm += t[i++];
        while (i < t.size() && is_digit(t[i])) {
            if (!nonzero) {
                if (t[i] == '0')
                    ++fraction_zeros;
                else
                    nonzero = true;
            }
            norm += t[i++];
            ++digits;
        }
    }
    // Needs at least one digit on either side of the point: "." and "+" are refused, while ".5"
    // and "5." are read.
    if (digits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        norm += 'e';
        ++i;
        bool exponent_negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            exponent_negative = t[i] == '-';
            norm += t[i++];
        }
        // An exponent mark needs a digit after it, so "1e" and "1E+" are refused.
        if (i >= t.size() || !is_digit(t[i]))
            return std::nullopt;
        while (i < t.size() && is_digit(t[i])) {
            // Digits past the cap are still consumed but no longer added, so the long cannot
            // overflow; the estimate below only tests whether it is above zero.
            if (exponent < 100000)
                exponent = exponent * 10 + (t[i] - '0');
            norm += t[i++];
        }
        if (exponent_negative)
            exponent = -exponent;
    }
    // Trailing characters, as in "12abc" or "1 2", make the text no number.
    if (i != t.size())
        return std::nullopt;

    double value = 0;
    std::from_chars_result r =
        std::from_chars(norm.data(), norm.data() + norm.size(), value, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == norm.data() + norm.size())
        return value;
    if (r.ec != std::errc::result_out_of_range)
        return std::nullopt;
    // Out of range: too large is an overflow, too small reads as zero.
    long magnitude = (whole_significant > 0 ? whole_significant : -fraction_zeros) + exponent;
    // A text whose digits are all zero never counts as an overflow.
    if (nonzero && magnitude > 0)
        throw RunError(err::kOverflow);
    return negative ? -0.0 : 0.0;
}

DesignSettings design_settings_of(const SettingsTable& settings)
{
    DesignSettings d;
    // Only the process time is reduced to its leading number. The other seven cells go out as the
    // table holds them, in DesignValue order.
    d.values = {Cell(settings.at(settings::kProcessTime).leading_number()),
                settings.at(settings::kCaptureInterval),
                settings.at(settings::kDataFile),
                settings.at(settings::kGridHeight),
                settings.at(settings::kGridWidth),
                settings.at(settings::kCellWidth),
                settings.at(settings::kNumberFormat),
                settings.at(settings::kSaveAsDefault)};
    d.found = true;
    return d;
}

bool holds_design_marker(std::string_view file_bytes)
{
    ValueReader in(file_bytes);
    try {
        while (!in.at_end()) {
            Cell value = in.next_between_sections();
            // Only a quoted start1 counts. next_between_sections returns unquoted lines as empty
            // cells, so a bare start1 is no marker.
            if (value.is_text() && value.text_value() == "start1")
                return true;
        }
    } catch (const RunError&) {
        // A text that never ends: no marker after it.
    }
    return false;
}

DesignSettings read_design(std::string_view file_bytes, Flowsheet& sheet,
                           DesignReadProgress* progress)
{
    // Text, random bytes or an empty file: refused before the design is touched.
    if (!holds_design_marker(file_bytes))
        throw RunError(kNotADesign, kNotADesignText);
    sheet.clear_design();
    DesignSettings settings;
    ValueReader in(file_bytes);
    while (!in.at_end()) {
        Cell value = in.next_between_sections();
        if (!value.is_text())
            continue;
        const std::string& marker = value.text_value();
        if (marker == "start1") {
            // The item counts come first, in sheet.counts order, then the line count, then the
            // label count.
            for (int& count : sheet.counts)
                count = read_count(in.next(), kItemLimit);
            sheet.lines.line_count = read_count(in.next(), kLineFileLimit);
            // Growing here keeps entries 0 to count valid even when the file has no shapes or
            // Label section.
            grow_to(sheet.lines, sheet.lines.line_count);
            sheet.labels.label_count = read_count(in.next(), kLabelLimit);
            grow_to(sheet.labels, sheet.labels.label_count);
            continue;
        }
        bool item_section = false;
        // Each marker names at most one kind, so at most one pass of this loop reads cells.
        for (Kind kind : kAllKinds) {
            if (marker != kKindMarkers[static_cast<size_t>(kind)])
                continue;
            item_section = true;
            int base = kind_info(kind).slot_base;
            // Cells go item by item, all attributes of one item before the next, into column base
            // + i of the equipment table; write_design uses the same order.
            for (int i = 0; i < sheet.count(kind); ++i)
                for (int a = 0; a < kAttributeCount; ++a)
                    sheet.equipment.at(a, base + i) = in.next();
            // Set only after the whole section is read. A fault inside the section leaves this
            // kind unmarked, so its icons are not placed.
            if (progress)
                progress->items_read[static_cast<size_t>(kind)] = true;
        }
        if (item_section)
            continue;
        if (marker == "shapes") {
            int count = sheet.lines.line_count;
            // assign resets every entry to its default and keeps count + 1 entries, so a repeated
            // section replaces the earlier one.
            sheet.lines.entries.assign(static_cast<size_t>(count) + 1, LineEntry{});
            for (int i = 0; i < count; ++i)
                for (Cell& c : sheet.lines.entries[static_cast<size_t>(i)])
                    c = in.next();
        } else if (marker == "Label") {
            int count = sheet.labels.label_count;
            sheet.labels.entries.assign(static_cast<size_t>(count) + 1, LabelEntry{});
            for (int i = 0; i < count; ++i) {
                LabelEntry& entry = sheet.labels.entries[static_cast<size_t>(i)];
                for (Cell& c : entry)
                    c = in.next();
                // A deleted label was saved as eleven 0 values; it comes back in
                // the form a deletion leaves, so it stays deleted.
                if (saved_deleted(entry))
                    sheet.labels.blank(i);
            }
            if (progress)
                progress->labels_read = true;
        } else if (marker == "end") {
            // Set before the values are read; a fault while reading them throws, so partial
            // settings are never returned.
            settings.found = true;
            for (Cell& c : settings.values)
                c = in.next();
        }
    }
    return settings;
}

std::string write_design(Flowsheet& sheet, const SettingsTable& settings)
{
    check_counts(sheet);
    std::string out;
    out.reserve(64 * 1024);
    // Section order and cell order mirror read_design, so a written file reads back into the same
    // tables.
    put_value(out, Cell("start1"));
    for (int c : sheet.counts)
        put_value(out, Cell(c));
    put_value(out, Cell(sheet.lines.line_count));
    put_value(out, Cell(sheet.labels.label_count));

    for (Kind kind : kAllKinds) {
        put_value(out, Cell(kKindMarkers[static_cast<size_t>(kind)]));
        int base = kind_info(kind).slot_base;
        for (int i = 0; i < sheet.count(kind); ++i)
            for (int a = 0; a < kAttributeCount; ++a)
                put_cell(out, sheet.equipment.at(a, base + i));
    }

    put_value(out, Cell("shapes"));
    for (int i = 0; i < sheet.lines.line_count; ++i)
        for (Cell& c : sheet.lines.entry(i))
            put_cell(out, c);

    put_value(out, Cell("Label"));
    for (int i = 0; i < sheet.labels.label_count; ++i) {
        // A deleted label is written as eleven 0 values and keeps its deleted
        // form in memory, so the canvas and the next save still see it deleted.
        if (sheet.labels.is_deleted(i)) {
            for (int c = 0; c < kLabelCells; ++c)
                put_value(out, Cell(0.0));
            continue;
        }
        for (Cell& c : sheet.labels.entry(i))
            put_cell(out, c);
    }

    put_value(out, Cell("end"));
    // The settings come from the current settings table, not from any file read earlier.
    for (const Cell& c : design_settings_of(settings).values)
        put_value(out, c);
    return out;
}

std::vector<int> icon_slots(const Flowsheet& sheet)
{
    std::vector<int> slots;
    for (Kind kind : kAllKinds) {
        int base = kind_info(kind).slot_base;
        // Also bounded by kItemLimit, so a larger count is cut off at the limit.
        for (int i = 0; i < sheet.count(kind) && i < kItemLimit; ++i) {
            const Cell& mark = sheet.at(attr::kDragMark, base + i);
            // Only the exact text "y" shows the icon; "Y", "yes" or a number does not.
            if (mark.is_text() && mark.text_value() == "y")
                slots.push_back(base + i);
        }
    }
    return slots;
}

std::vector<int> shown_labels(const Flowsheet& sheet)
{
    std::vector<int> shown;
    // A label count larger than the table is cut to the entries that exist.
    int count =
        std::min<int>(sheet.labels.label_count, static_cast<int>(sheet.labels.entries.size()));
    for (int i = 0; i < count; ++i)
        if (!sheet.labels.is_deleted(i))
            shown.push_back(i);
    return shown;
}

Placement centred_placement(double x, double y, BoxSize box, double tpp)
{
    // The edge is the centre minus half the box. abs folds a negative edge back, so centre 10 with
    // half 30 gives an edge from 20, not -20.
    auto edge = [tpp](double centre, double extent) {
        // The half box in whole pixels, as the control's own size gives it.
        const double half = saturated_pixels(extent, tpp) * tpp / 2;
        return saturated_pixels(std::abs(centre - half), tpp) * tpp;
    };
    return {true, edge(x, box.width), edge(y, box.height)};
}

void place_opened_design(Flowsheet& sheet, const DesignReadProgress& progress, ItemBoxes& boxes)
{
    // Runs one placement and swallows only kInvalidProperty, which skips that item or label. Any
    // other error leaves this function, and the placements made so far are kept.
    auto step = [](auto&& body) {
        try {
            body();
        } catch (const RunError& e) {
            if (e.code() != err::kInvalidProperty)
                throw;
        }
    };
    const double tpp = boxes.twips_per_pixel();
    for (int slot : icon_slots(sheet)) {
        const Kind kind = kind_of_slot(slot);
        if (!progress.items_read[static_cast<size_t>(kind)])
            continue;
        step([&] {
            const BoxSize box = boxes.icon_box(kind);
            sheet.item_places[static_cast<size_t>(slot)] =
                centred_placement(sheet.at(attr::kAnchorX, slot).numeric(),
                                  sheet.at(attr::kAnchorY, slot).numeric(), box, tpp);
        });
    }
    if (!progress.labels_read)
        return;
    for (int n : shown_labels(sheet)) {
        // Checked outside step, so this error is never swallowed; it stops the placing before
        // label_places is indexed with n.
        if (n >= kLabelLimit)
            throw RunError(err::kOutOfBounds);
        step([&] {
            const LabelEntry& e = sheet.labels.entry(n);
            const BoxSize box = boxes.label_box(decode_label(e));
            sheet.label_places[static_cast<size_t>(n)] =
                centred_placement(e[LabelCell::kX].numeric(), e[LabelCell::kY].numeric(), box, tpp);
        });
    }
}

std::optional<std::string> save_failure_message(const RunError& error)
{
    int code = error.code();
    // The two ranges skip 53. Codes above 423, and codes of 0 or below, get no message.
    if (code == err::kFileNotFound)
        return std::string(kCanNotFindFile);
    if (code >= 1 && code <= 52)
        return "File Error" + error.description();
    if (code >= 54 && code <= 423)
        return "File Error1" + error.description();
    return std::nullopt;
}

std::optional<std::string> open_failure_message(const RunError& error)
{
    int code = error.code();
    if (code == err::kFileNotFound)
        return std::string(kCanNotFindFile);
    // Example: code 52 gives "File Error", then the description, then "52", with nothing between
    // them.
    if (code >= 1 && code <= 52)
        return "File Error" + error.description() + std::to_string(code);
    // Checked before the wider range so that this code stays silent.
    if (code == err::kInvalidProperty)
        return std::nullopt;
    if (code >= 54 && code <= 500)
        return "File Error1" + error.description();
    return std::nullopt;
}

} // namespace flowrig
