#pragma once

#include "model/flowsheet.h"

#include <string_view>

namespace flowrig {

// The value of a dialog field's text wherever a dialog reads it as a number: the
// leading-number rule (blanks skipped, a sign allowed, 0 when the text does not
// begin with a number). Error 6 for a number beyond the double range.
double field_value(std::string_view text);

// The whole number nearest to `value`, a half going to the even neighbour.
// Error 6 when the result does not fit an int.
int round_half_even(double value);

// How a neighbour's item number is read from its number field. The control valve
// and divert valve dialogs take a pump's number straight from the text, so a text
// that is not a number (the empty text among them) is error 13 there.
enum class NumberRule { FieldValue, PumpFromText };

// The slot of the item that a type text and a number field name. Error 9 for a
// number outside 0 to 19: no link may write into another kind's block.
int neighbour_slot(Kind neighbour, std::string_view number_text, NumberRule rule);

// The kind a type combo's text links to from an item of kind `own`: one of the
// four other kind names, exactly; nothing for "Select", the own kind name, "0" or
// any other text.
std::optional<Kind> linkable_kind(Kind own, std::string_view type_text);

// Which of an item's outputs a link fills; only the divert valve has a second.
enum class OutputEnd { First, Second };

// Links item `number` of `kind` to the input it names: the neighbour's output (or,
// for a divert valve that does not already name the item as output 1, its output 2)
// names the item, and both connection ends are copied. Nothing is ever unlinked.
void link_input_item(Flowsheet& sheet, Kind kind, int number, std::string_view type_text,
                     std::string_view number_text, NumberRule rule = NumberRule::FieldValue);

// Links item `number` of `kind` to the output it names: the neighbour's input names
// the item, and the item's output end (`which`) takes the neighbour's anchor.
void link_output_item(Flowsheet& sheet, Kind kind, int number, std::string_view type_text,
                      std::string_view number_text, OutputEnd which = OutputEnd::First,
                      NumberRule rule = NumberRule::FieldValue);

// The truth an option button takes from a cell: a number is true when not 0, a
// text "True" / "False" (any capitals) or a number text likewise; other texts are
// error 13.
bool option_state_of(const Cell& cell);

// The state a check box takes from a cell: 0 clear, 1 ticked, 2 greyed. Error 13
// for a text that is no number, error 380 for any other number (True among them).
int check_state_of(const Cell& cell);

} // namespace flowrig
