#pragma once

// Names of the cells of a line table entry and a label table entry. The numbers
// are what the design file writes cell by cell, so they never change.

namespace flowrig {

// One shape of the line table. Straight line: start and end point; rectangle: two
// opposite corners; circle: centre and radius (in kX2).
struct LineCell {
    static constexpr int kX1 = 0;
    static constexpr int kY1 = 1;
    static constexpr int kX2 = 2;
    static constexpr int kY2 = 3;
    static constexpr int kRadius = 2;
    static constexpr int kKind = 4; // kLineStraight, kLineRectangle, kLineCircle; 0 deleted
    static constexpr int kRed = 5;  // colour parts 0 to 255; empty reads as 0
    static constexpr int kGreen = 6;
    static constexpr int kBlue = 7;
    static constexpr int kStyle = 8; // draw style
    static constexpr int kWidth = 9; // draw width, pixels
};

// One text label of the label table.
struct LabelCell {
    static constexpr int kX = 0; // centre, written when the label is dropped
    static constexpr int kY = 1;
    static constexpr int kText = 2;
    static constexpr int kBold = 3;   // truth value
    static constexpr int kItalic = 4; // truth value
    static constexpr int kFontName = 5;
    static constexpr int kFontSize = 6;
    static constexpr int kStrikeout = 7; // 1 on, 0 off
    static constexpr int kUnderline = 8; // 1 on, 0 off
    static constexpr int kBackground = 9;
    static constexpr int kFontSizeCopy = 10; // same as kFontSize; this one is read back
};

} // namespace flowrig
