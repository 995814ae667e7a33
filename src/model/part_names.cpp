/*
 * Builds the spoken name of a design part: an item with its linked neighbours, a label's text on
 * one line, or a shape's kind taken from its line group. Link cells that cannot be read count as
 * no link rather than stopping the name.
 */
#include "model/part_names.h"

#include "model/editing.h"
#include "model/run_error.h"

namespace flowrig {

namespace {

// The item a link names, as a name, or nothing.
std::string linked_name(const Flowsheet& sheet, int slot, int kind_attr, Kind own)
{
    try {
        // The kind cell and the cell after it, the number, together name the neighbour.
        if (auto t =
                linked_item(sheet, sheet.at(kind_attr, slot), sheet.at(kind_attr + 1, slot), own))
            return item_name(t->kind, t->number);
    } catch (const RunError&) {
        // A link cell that names no item reads as no link.
    }
    return {};
}

std::string shape_name(const LineTable& lines, int entry)
{
    const std::vector<int> group = shape_group(lines, entry);
    const LineEntry& e = lines.entry(group.front());
    double kind = 0;
    try {
        // A kind cell that cannot be read as a number names the shape only as "Shape".
        kind = e[LineCell::kKind].numeric();
    } catch (const RunError&) {
        return "Shape";
    }
    if (kind == kLineRectangle)
        return "Rectangle";
    if (kind == kLineCircle)
        return "Circle";
    // Counted by the group's entries: 4 reads as a double arrow line, 3 or more than 4 as an
    // arrow, 2 as a double line, 1 as a line.
    if (group.size() >= 3)
        return group.size() == 4 ? "Double arrow line" : "Arrow";
    if (group.size() == 2)
        return "Double line";
    return "Line";
}

} // namespace

std::string item_name(Kind kind, int number)
{
    return std::string(kind_name(kind)) + " " + std::to_string(number);
}

std::string part_name(const Flowsheet& sheet, PartRef part)
{
    switch (part.part) {
    case Part::Item: {
        const int s = part.index;
        const Kind kind = kind_of_slot(s);
        std::string name = item_name(kind, number_of_slot(s));
        const std::string from = linked_name(sheet, s, attr::kInputKind, kind);
        std::string to = linked_name(sheet, s, attr::kOutputKind, kind);
        if (kind == Kind::DivertValve) {
            const std::string second = linked_name(sheet, s, attr::kOutput2Kind, kind);
            // A divert valve's two outputs join as "Vessel 0 and Pump 1"; either one alone stands
            // as the only target.
            if (!second.empty())
                to = to.empty() ? second : to + " and " + second;
        }
        if (!from.empty())
            name += ", from " + from;
        // Example: no input and output Vessel 0 give "Pump 0, to Vessel 0"; with input Flowmeter 0
        // it becomes "Pump 0, from Flowmeter 0 to Vessel 0".
        if (!to.empty())
            name += (from.empty() ? ", to " : " to ") + to;
        return name;
    }
    case Part::Label: {
        std::string text = sheet.labels.entry(part.index)[LabelCell::kText].text();
        // Each CR and each LF becomes a space, so a CRLF line break leaves two spaces.
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        return "Text: " + text;
    }
    case Part::Shape: return shape_name(sheet.lines, part.index);
    }
    return {};
}

} // namespace flowrig
