#pragma once

#include <algorithm>

namespace flowrig {

// A rectangle on the canvas in twips, edges inclusive of what it holds.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    double centre_x() const { return (left + right) / 2; }
    double centre_y() const { return (top + bottom) / 2; }
    Box moved(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool contains(const Box& other) const
    {
        return other.left >= left && other.right <= right && other.top >= top &&
               other.bottom <= bottom;
    }
    bool operator==(const Box&) const = default;
};

// The smallest box that holds both.
inline Box united(const Box& a, const Box& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// A move on the canvas, twips.
struct Offset {
    double dx = 0;
    double dy = 0;
    bool operator==(const Offset&) const = default;
};

} // namespace flowrig
