#pragma once

#include "model/box.h"
#include "model/drawing.h"
#include "model/flowsheet.h"
#include "model/selection.h"

#include <optional>

namespace flowrig {

// What only the window knows: how large an icon and a label show (a label's box
// follows its font), in twips, and how many twips one screen pixel is.
class ShownSizes {
public:
    virtual ~ShownSizes() = default;
    virtual double icon_width(int slot) const = 0;
    virtual double icon_height(int slot) const = 0;
    virtual double label_width(int label) const = 0;
    virtual double label_height(int label) const = 0;
    virtual double twips_per_pixel() const { return 15.0; }
};

// The box of a placed item's icon, and its centre: the anchor (attributes 19, 20)
// once the item has been dropped somewhere, else the middle of its box.
Box item_box(const Flowsheet& sheet, int slot, const ShownSizes& sizes);
Point item_centre(const Flowsheet& sheet, int slot, const ShownSizes& sizes);

// The box of a shown label, and its centre: cells 0, 1 once it has been dropped,
// else the middle of its box.
Box label_box(const Flowsheet& sheet, int label, const ShownSizes& sizes);
Point label_centre(const Flowsheet& sheet, int label, const ShownSizes& sizes);

// The box a drawn shape covers with its pen; nothing for an entry that draws nothing.
std::optional<Box> shape_box(const LineTable& lines, int entry, double twips_per_pixel);

// The box of any part, nothing when it is not shown.
std::optional<Box> part_box(const Flowsheet& sheet, PartRef part, const ShownSizes& sizes);

// Everything the canvas shows (icons, labels, connection lines, shapes), or the
// parts of a selection; nothing when there is nothing.
std::optional<Box> design_extent(const Flowsheet& sheet, const ShownSizes& sizes);
std::optional<Box> selection_extent(const Flowsheet& sheet, const Selection& selection,
                                    const ShownSizes& sizes);

} // namespace flowrig
