/*
 * Edits item links and text labels. Each slot holds kind and number pairs for its input and
 * outputs, and linked_item turns a pair into the neighbour's slot. drop_item and delete_item
 * follow those links both ways to move or clear the matching ends in the neighbour's slot,
 * choosing between a divert valve's two outputs by which one names the item. write_label_style
 * stores a LabelStyle in a label's cells, and decode_label reads one back.
 */
#include "model/editing.h"

#include "model/run_error.h"

#include <cmath>

namespace flowrig {

// The half-unit margins let values round to -32768 or 32767; 32767.5 and NaN fail as error 6
// before any rounding.
int item_number(const Cell& cell)
{
    double v = cell.numeric();
    if (!(v > -32768.5 && v < 32767.5))
        throw RunError(err::kOverflow);
    return static_cast<int>(std::nearbyint(v));
}

std::optional<LinkTarget> linked_item(const Flowsheet& sheet, const Cell& kind_cell,
                                      const Cell& number_cell, Kind own)
{
    (void)sheet;
    std::optional<Kind> kind = kind_of_link(kind_cell);
    // A link naming the item's own kind counts as no link, as does any text that names no kind.
    if (!kind || *kind == own)
        return std::nullopt;
    int number = item_number(number_cell);
    // A number past its kind's block would land in another kind's slots.
    if (number < 0 || number >= kSlotsPerKind)
        throw RunError(err::kOutOfBounds);
    // E.g. Vessel number 3 maps to slot 22 + 3 = 25.
    return LinkTarget{*kind, number, slot_of(*kind, number)};
}

namespace {

// These are the forms that mean nothing is linked. A text naming no kind still reaches
// linked_item, which returns nothing, so drop_item leaves those ends as they were.
bool names_no_item(const Cell& c)
{
    if (c.is_empty())
        return true;
    if (c.is_text())
        return c.text_value().empty() || c.text_value() == "Select";
    return c.is_number() && c.number_value() == 0;
}

bool names_item(const Flowsheet& sheet, int slot, int kind_attr, int number_attr, Kind kind, int n)
{
    return sheet.at(kind_attr, slot).equals_text(kind_name(kind)) &&
           sheet.at(number_attr, slot).equals_number(n);
}

} // namespace

void drop_item(Flowsheet& sheet, Kind kind, int n, double x, double y)
{
    const int s = slot_of(kind, n);
    sheet.at(attr::kAnchorX, s) = Cell(x);
    sheet.at(attr::kAnchorY, s) = Cell(y);

    // Input side: the feeding item's output end comes to the drop point.
    const Cell& in_kind = sheet.at(attr::kInputKind, s);
    if (names_no_item(in_kind)) {
        sheet.at(attr::kInputEndX, s) = Cell(0.0);
        sheet.at(attr::kInputEndY, s) = Cell(0.0);
    } else if (auto t = linked_item(sheet, in_kind, sheet.at(attr::kInputNumber, s), kind)) {
        bool first_output = true;
        // A divert valve feeds through one of two outputs: the first when that pair names this
        // item, otherwise the second.
        if (t->kind == Kind::DivertValve)
            first_output =
                names_item(sheet, t->slot, attr::kOutputKind, attr::kOutputNumber, kind, n);
        int ex = first_output ? attr::kOutputEndX : attr::kOutput2EndX;
        sheet.at(ex, t->slot) = Cell(x);
        // The Y cell is taken as the attribute right after the X one.
        sheet.at(ex + 1, t->slot) = Cell(y);
        // This end takes the feeder's anchor, so redraw_lines draws from this item's anchor to the
        // feeder's.
        sheet.at(attr::kInputEndX, s) = sheet.at(attr::kAnchorX, t->slot);
        sheet.at(attr::kInputEndY, s) = sheet.at(attr::kAnchorY, t->slot);
    }

    // Output sides: each fed item's input end comes to the drop point.
    auto output = [&](int kind_attr, int number_attr, int end_attr) {
        const Cell& out_kind = sheet.at(kind_attr, s);
        if (names_no_item(out_kind)) {
            sheet.at(end_attr, s) = Cell(0.0);
            sheet.at(end_attr + 1, s) = Cell(0.0);
        } else if (auto t = linked_item(sheet, out_kind, sheet.at(number_attr, s), kind)) {
            sheet.at(attr::kInputEndX, t->slot) = Cell(x);
            sheet.at(attr::kInputEndY, t->slot) = Cell(y);
            sheet.at(end_attr, s) = sheet.at(attr::kAnchorX, t->slot);
            sheet.at(end_attr + 1, s) = sheet.at(attr::kAnchorY, t->slot);
        }
    };
    output(attr::kOutputKind, attr::kOutputNumber, attr::kOutputEndX);
    if (kind == Kind::DivertValve)
        output(attr::kOutput2Kind, attr::kOutput2Number, attr::kOutput2EndX);
}

void delete_item(Flowsheet& sheet, Kind kind, int n)
{
    const int s = slot_of(kind, n);
    auto unlink_input_of = [&](int t) {
        sheet.at(attr::kInputKind, t) = Cell(std::string());
        sheet.at(attr::kInputNumber, t) = Cell(0.0);
        sheet.at(attr::kInputEndX, t) = Cell(0.0);
        sheet.at(attr::kInputEndY, t) = Cell(0.0);
    };

    // Neighbours are unlinked first, because the link cells read here are lost once clear_slot
    // writes 0 over them.
    if (auto t = linked_item(sheet, sheet.at(attr::kInputKind, s), sheet.at(attr::kInputNumber, s),
                             kind)) {
        bool first_output = true;
        if (t->kind == Kind::DivertValve)
            first_output =
                names_item(sheet, t->slot, attr::kOutputKind, attr::kOutputNumber, kind, n);
        int k = first_output ? attr::kOutputKind : attr::kOutput2Kind;
        int e = first_output ? attr::kOutputEndX : attr::kOutput2EndX;
        sheet.at(k, t->slot) = Cell(std::string());
        // k + 1 is the number cell of that output pair, and e + 1 is its Y end.
        sheet.at(k + 1, t->slot) = Cell(0.0);
        sheet.at(e, t->slot) = Cell(0.0);
        sheet.at(e + 1, t->slot) = Cell(0.0);
    }
    if (auto t = linked_item(sheet, sheet.at(attr::kOutputKind, s),
                             sheet.at(attr::kOutputNumber, s), kind))
        unlink_input_of(t->slot);
    if (kind == Kind::DivertValve)
        if (auto t = linked_item(sheet, sheet.at(attr::kOutput2Kind, s),
                                 sheet.at(attr::kOutput2Number, s), kind))
            unlink_input_of(t->slot);
    // clear_slot writes through at, so an attached journal notes every cell of the slot.
    sheet.equipment.clear_slot(s);
}

std::string label_cell_text(std::string_view typed)
{
    std::string out;
    out.reserve(typed.size() + 8);
    for (size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == '\r' || c == '\n') {
            // A CR directly followed by LF is one break: e.g. "a\rb\nc\r\nd" becomes
            // "a\r\nb\r\nc\r\nd".
            if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

void write_label_style(LabelEntry& e, const LabelStyle& style)
{
    e[LabelCell::kText] = Cell(label_cell_text(style.text));
    e[LabelCell::kBold] = Cell::boolean(style.font.bold);
    e[LabelCell::kItalic] = Cell::boolean(style.font.italic);
    e[LabelCell::kFontName] = Cell(style.font.name);
    e[LabelCell::kFontSize] = Cell(style.font.size);
    e[LabelCell::kStrikeout] = Cell(style.strike ? 1 : 0);
    e[LabelCell::kUnderline] = Cell(style.underline ? 1 : 0);
    e[LabelCell::kBackground] = Cell(static_cast<double>(style.background));
    e[LabelCell::kFontSizeCopy] = Cell(style.font.size);
}

std::optional<int> insert_label(LabelTable& labels, const LabelStyle& style)
{
    // This check keeps begin_insert from throwing error 9. The number returned is the count before
    // the insert, which is the new label's index.
    if (labels.label_count >= kLabelLimit)
        return std::nullopt;
    int n = labels.label_count;
    write_label_style(labels.begin_insert(), style);
    labels.commit_insert();
    return n;
}

bool truth_of(const Cell& cell)
{
    // Tried in order: a boolean cell, then the exact texts "True" and "False", then is_true for
    // anything else.
    if (cell.is_bool())
        return cell.bool_value();
    if (cell.is_text() && (cell.text_value() == "True" || cell.text_value() == "False"))
        return cell.text_value() == "True";
    return cell.is_true();
}

LabelStyle decode_label(const LabelEntry& e)
{
    LabelStyle style;
    style.font.name = e[LabelCell::kFontName].text();
    style.font.bold = truth_of(e[LabelCell::kBold]);
    style.font.italic = truth_of(e[LabelCell::kItalic]);
    // write_label_style stores the same value in both size cells.
    style.font.size = e[LabelCell::kFontSizeCopy].numeric();
    style.text = e[LabelCell::kText].text();
    // On when the cell equals 1, the value write_label_style stores for on.
    style.strike = e[LabelCell::kStrikeout].equals_number(1);
    style.underline = e[LabelCell::kUnderline].equals_number(1);
    style.background = static_cast<std::uint32_t>(e[LabelCell::kBackground].numeric());
    return style;
}

LabelStyle label_style(const LabelTable& labels, int index)
{
    return decode_label(labels.entry(index));
}

} // namespace flowrig
