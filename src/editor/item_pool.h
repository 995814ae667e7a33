#pragma once

#include "model/editing.h"
#include "model/flowsheet.h"

#include <QPixmap>
#include <QPointF>

#include <array>
#include <vector>

class QWidget;

namespace flowrig {

class Canvas;
class CanvasItem;
class ItemPictures;
class ShapePainter;

// The canvas's icons and text labels: every control exists from the start, hidden
// and disabled, in index order, and shows what the design places where it places
// it. The design is all it reads; the pictures come from ItemPictures.
class ItemPool {
public:
    ItemPool(Canvas& canvas, const ItemPictures& pictures);

    CanvasItem* icon(Kind kind, int n) const;
    CanvasItem* label(int n) const;

    // Show the icons and labels the design places, where it places them, and hide
    // the rest. A control that comes into view goes on top (an icon with its kind's
    // picture as last loaded); one that stays as it was is not touched.
    void sync(const Flowsheet& sheet);
    void sync_item(const Flowsheet& sheet, int slot);
    void sync_label(const Flowsheet& sheet, int n);

    // An icon's picture; its box is the picture and a one-pixel frame.
    static void set_picture(CanvasItem& icon, const QPixmap& picture);
    // Label n's font, colours and text from a style, sized to its text.
    void style_label(int n, const LabelStyle& style);

    // The shown icons (their pictures at full resolution) and labels, as the canvas
    // shows them, through a painter on any device.
    void paint(ShapePainter& painter, const Flowsheet& sheet) const;

private:
    void show_at(CanvasItem& item, const Placement& place);
    void hide(CanvasItem& item);

    Canvas& canvas_;
    const ItemPictures& pictures_;
    std::array<std::array<CanvasItem*, kItemLimit>, 5> icons_{};
    std::vector<CanvasItem*> labels_;
};

} // namespace flowrig
