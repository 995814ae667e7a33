#pragma once

#include "model/cell.h"

namespace flowrig {

// A text cell's number by the leading-number rule. The dialogs store plain decimal
// texts; those are read without a copy, any other text takes the general rule.
double text_number(const Cell& c);

// A cell's number as a step reads it; numbers, the usual case, in line.
inline double cell_number(const Cell& c)
{
    if (c.is_number()) [[likely]]
        return c.number_value();
    return text_number(c);
}

} // namespace flowrig
