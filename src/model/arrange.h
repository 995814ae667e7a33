#pragma once

#include "model/box.h"

#include <vector>

namespace flowrig {

// The arithmetic of snapping, aligning and distributing, on boxes in twips. Each
// result is the move of every box, rounded to whole multiples of `quantum` (one
// screen pixel in twips) so that what moves stays on the pixel grid.

// The step of the snapping grid: 150 twips, ten pixels at 96 dpi.
inline constexpr double kGridStep = 150.0;

// The multiple of `step` nearest to `value` (halves away from zero).
double snap_to_grid(double value, double step);

// The move that puts `reference` + `move` on the grid: the move itself, adjusted.
Offset snapped_move(double reference_x, double reference_y, Offset move, double step);

enum class Alignment {
    Left,     // left edges on the leftmost
    Right,    // right edges on the rightmost
    Top,      // top edges on the topmost
    Bottom,   // bottom edges on the lowest
    CentresX, // centres on one vertical line, the middle of the boxes together
    CentresY, // centres on one horizontal line, likewise
};

// The move of each box that aligns them; no move for fewer than two.
std::vector<Offset> align_moves(const std::vector<Box>& boxes, Alignment alignment, double quantum);

enum class Axis { Horizontal, Vertical };

// The move of each box that leaves equal gaps between neighbours along `axis`; the
// first and the last (by their left or top edges) stay. Three or more boxes;
// fewer stay where they are.
std::vector<Offset> distribute_moves(const std::vector<Box>& boxes, Axis axis, double quantum);

} // namespace flowrig
