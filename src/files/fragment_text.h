#pragma once

#include "model/fragment.h"

#include <optional>
#include <string>
#include <string_view>

namespace flowrig {

// A copied part of a design as text, in the design file's value encoding (one
// value a line, CR LF, texts in double quotes, UTF-8):
//   "Flowrig fragment", the format number 1,
//   "items", the count, then per item: its kind name, its number, the left and top
//     of its icon (twips), and its 37 cells;
//   "shapes", the count, then per shape its 10 cells;
//   "Label", the count, then per label: its number, the left and top of its box,
//     and its 11 cells;
//   "end".
// Cells keep their kind exactly (an empty cell is an empty line, False #FALSE#).
inline constexpr const char* kFragmentMimeType = "application/x-flowrig-fragment";

std::string fragment_text(const Fragment& fragment);

// The fragment a text holds, or nothing when it is not one (any other text, a
// newer format, a count the tables cannot hold, a text cut short).
std::optional<Fragment> read_fragment(std::string_view text);

} // namespace flowrig
