/*
 * Writes one design value per line and reads the values back. put_design_value writes a text in
 * quotes, a bare number, #TRUE# or #FALSE#, or nothing, each followed by CR LF. DesignValueReader
 * walks the bytes with one position: next() parses a bare line as empty, a truth value or a
 * number. next_between_sections skips bare lines without parsing them, so only quoted markers come
 * through.
 */
#include "files/design_values.h"

#include "files/cp1252.h"
#include "files/design_file.h"
#include "model/run_error.h"

namespace flowrig {

namespace {

constexpr std::string_view kTrue = "#TRUE#";
constexpr std::string_view kFalse = "#FALSE#";

} // namespace

std::string_view trim_blanks(std::string_view s)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

void put_design_value(std::string& out, const Cell& value, bool cp1252)
{
    switch (value.kind()) {
    // An empty cell writes just the line end, which reads back as an empty value.
    case Cell::Kind::Empty: break;
    case Cell::Kind::Number: out += design_number_text(value.number_value()); break;
    case Cell::Kind::Bool: out += value.bool_value() ? kTrue : kFalse; break;
    case Cell::Kind::Text:
        out += '"';
        out += cp1252 ? utf8_to_cp1252(value.text_value()) : value.text_value();
        out += '"';
        break;
    }
    out += "\r\n";
}

Cell DesignValueReader::next()
{
    if (at_end())
        throw RunError(err::kInputPastEnd);
    if (data_[pos_] == '"')
        return next_text();
    size_t end = data_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos)
        end = data_.size();
    std::string_view line = trim_blanks(data_.substr(pos_, end - pos_));
    pos_ = end;
    skip_line_end();
    // A line of blanks only also gives an empty cell.
    if (line.empty())
        return Cell();
    if (line == kTrue)
        return Cell::boolean(true);
    if (line == kFalse)
        return Cell::boolean(false);
    std::optional<double> number = parse_design_number(line);
    if (!number)
        throw RunError(err::kTypeMismatch);
    return Cell(*number);
}

Cell DesignValueReader::next_between_sections()
{
    if (at_end())
        throw RunError(err::kInputPastEnd);
    if (data_[pos_] == '"')
        return next_text();
    size_t end = data_.find_first_of("\r\n", pos_);
    pos_ = end == std::string_view::npos ? data_.size() : end;
    skip_line_end();
    return Cell();
}

Cell DesignValueReader::next_text()
{
    // The closing quote is the first one followed by a line end or the end of the data, so the
    // line "a"b" reads as a"b.
    size_t from = pos_ + 1;
    for (;;) {
        size_t quote = data_.find('"', from);
        if (quote == std::string_view::npos)
            throw RunError(err::kInputPastEnd);
        size_t after = quote + 1;
        if (after == data_.size() || data_[after] == '\r' || data_[after] == '\n') {
            std::string_view inside = data_.substr(pos_ + 1, quote - pos_ - 1);
            std::string text = cp1252_ ? cp1252_to_utf8(inside) : std::string(inside);
            pos_ = after;
            skip_line_end();
            return Cell(std::move(text));
        }
        from = after;
    }
}

// Takes CR LF, a lone LF or a lone CR as one line end. LF followed by CR counts as two line ends
// and leaves an empty value between them.
void DesignValueReader::skip_line_end()
{
    if (pos_ < data_.size() && data_[pos_] == '\r')
        ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n')
        ++pos_;
}

} // namespace flowrig
