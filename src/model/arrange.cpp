/*
 * Computes the offsets that snap, align or distribute boxes without moving anything: each function
 * returns one Offset per box, index for index with its input. Align and distribute round each
 * offset to a whole multiple of quantum; a quantum that is zero, negative or NaN leaves offsets
 * unrounded.
 */
#include "model/arrange.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace flowrig {

namespace {

double rounded(double value, double quantum)
{
    // The negated test also catches NaN, for which quantum > 0 is false.
    if (!(quantum > 0))
        return value;
    return std::round(value / quantum) * quantum;
}

} // namespace

double snap_to_grid(double value, double step)
{
    if (!(step > 0))
        return value;
    return std::round(value / step) * step;
}

Offset snapped_move(double reference_x, double reference_y, Offset move, double step)
{
    // The reference point, not the move, lands on the grid: reference x 100 with dx 30 and step
    // 150 snaps 130 to 150, so dx becomes 50.
    return {snap_to_grid(reference_x + move.dx, step) - reference_x,
            snap_to_grid(reference_y + move.dy, step) - reference_y};
}

std::vector<Offset> align_moves(const std::vector<Box>& boxes, Alignment alignment, double quantum)
{
    std::vector<Offset> moves(boxes.size());
    if (boxes.size() < 2)
        return moves;
    Box all = boxes.front();
    for (const Box& b : boxes)
        all = united(all, b);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        Offset& m = moves[i];
        switch (alignment) {
        // Left edges at 300 and 450 give moves of 0 and -150.
        case Alignment::Left: m.dx = all.left - b.left; break;
        case Alignment::Right: m.dx = all.right - b.right; break;
        case Alignment::Top: m.dy = all.top - b.top; break;
        case Alignment::Bottom: m.dy = all.bottom - b.bottom; break;
        case Alignment::CentresX: m.dx = all.centre_x() - b.centre_x(); break;
        case Alignment::CentresY: m.dy = all.centre_y() - b.centre_y(); break;
        }
        m.dx = rounded(m.dx, quantum);
        m.dy = rounded(m.dy, quantum);
    }
    return moves;
}

std::vector<Offset> distribute_moves(const std::vector<Box>& boxes, Axis axis, double quantum)
{
    std::vector<Offset> moves(boxes.size());
    if (boxes.size() < 3)
        return moves;
    const bool across = axis == Axis::Horizontal;
    auto low = [&](const Box& b) { return across ? b.left : b.top; };
    auto size = [&](const Box& b) { return across ? b.width() : b.height(); };
    // In order along the axis; boxes that start together keep their given order.
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return low(boxes[a]) < low(boxes[b]); });
    const Box& first = boxes[order.front()];
    const Box& last = boxes[order.back()];
    double sizes = 0;
    for (size_t i : order)
        sizes += size(boxes[i]);
    // From the first box's low edge to the far edge of the box that starts last.
    const double span = low(last) + size(last) - low(first);
    // Boxes at left 0, 150 and 500, each 100 wide: span 600, sizes 300, gap 150, so the middle box
    // goes to 250, a move of 100.
    const double gap = (span - sizes) / static_cast<double>(boxes.size() - 1);
    double at = low(first);
    for (size_t k = 0; k < order.size(); ++k) {
        const Box& b = boxes[order[k]];
        // The first and the last stay where they are.
        const double move = k == 0 || k + 1 == order.size() ? 0.0 : rounded(at - low(b), quantum);
        (across ? moves[order[k]].dx : moves[order[k]].dy) = move;
        // at is the low edge the next box in order should take.
        at += size(b) + gap;
    }
    return moves;
}

} // namespace flowrig
