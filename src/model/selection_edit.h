#pragma once

#include "model/box.h"
#include "model/design_boxes.h"
#include "model/flowsheet.h"
#include "model/selection.h"

#include <utility>
#include <vector>

namespace flowrig {

// Edits of a selection, on the design's tables as the single-item edits make them:
// a moved item is dropped at its new centre (its connection ends and its
// neighbours' follow), a moved label takes its new centre in cells 0 and 1, a moved
// shape its new coordinates.

// The move as far as it may go: the canvas draws from stored positions above 0, so
// a move that would take a centre or a shape's point to 0 or below stops on that
// axis.
Offset limited_move(const Flowsheet& sheet, const Selection& selection, Offset move,
                    const ShownSizes& sizes);

// Move every part of the selection by `move` (limited as above); returns the move
// made.
Offset move_selection(Flowsheet& sheet, const Selection& selection, Offset move,
                      const ShownSizes& sizes);

// Move each part by its own offset (aligning, distributing); a part whose move
// would take it to 0 or below stays on that axis.
void move_parts(Flowsheet& sheet, const std::vector<std::pair<PartRef, Offset>>& moves,
                const ShownSizes& sizes);

// Delete every part: items with their links (their neighbours are unlinked),
// labels and shapes, each as its own delete does.
void delete_selection(Flowsheet& sheet, const Selection& selection);

// The selection with every shape's whole group (an arrow's head, a double line's
// copy) added.
Selection with_shape_groups(const LineTable& lines, const Selection& selection);

} // namespace flowrig
