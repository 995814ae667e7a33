#pragma once

#include "model/flowsheet.h"
#include "model/selection.h"

#include <string>

namespace flowrig {

// What a screen reader says for a part of the design: an item's kind and number
// and what it is linked to ("Pump 0, from Flowmeter 0 to Vessel 0"), a label's
// text, a shape's kind.
std::string part_name(const Flowsheet& sheet, PartRef part);

// "Pump 0".
std::string item_name(Kind kind, int number);

} // namespace flowrig
