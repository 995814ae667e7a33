#pragma once

#include "model/cell.h"

#include <string>
#include <string_view>

namespace flowrig {

// The value encoding of design files, shared by the design file and the clipboard's
// fragments: one value per line ending CR LF; a text between double quotes with
// nothing escaped, a number bare in plain decimal notation with a point, a truth
// value as #TRUE# / #FALSE#, an empty value as an empty line.

// A bare value without the spaces and tabs around it.
std::string_view trim_blanks(std::string_view s);

// Append one value and its line end. Texts are written in Windows-1252 when
// `cp1252` is set (the design file), else as they are (UTF-8).
void put_design_value(std::string& out, const Cell& value, bool cp1252 = true);

// Reads values one by one. A line that begins with a double quote holds a text,
// which runs to the next double quote that ends a line: label texts may hold line
// breaks and double quotes, and are written between quotes unchanged.
class DesignValueReader {
public:
    explicit DesignValueReader(std::string_view data, bool cp1252 = true)
        : data_(data), cp1252_(cp1252)
    {
    }

    bool at_end() const { return pos_ >= data_.size(); }

    // The next value: error 62 past the end, 13 for a bare value that is no number,
    // 6 for a number beyond the double range.
    Cell next();

    // Between sections only texts matter (every marker is one): a bare value,
    // whatever it holds, is passed over unread and comes back empty.
    Cell next_between_sections();

private:
    Cell next_text();
    // CR LF, a lone LF or a lone CR.
    void skip_line_end();

    std::string_view data_;
    size_t pos_ = 0;
    bool cp1252_;
};

} // namespace flowrig
