#pragma once

#include "model/editing.h"
#include "model/flowsheet.h"

#include <QPixmap>
#include <QPointF>

#include <array>
#include <string>
#include <vector>

class QWidget;

namespace flowrig {

class Canvas;
class CanvasItem;
class ShapePainter;

// The canvas's icons and text labels: every control exists from the start, hidden
// and disabled, in index order, and shows what the design places where it places
// it.
class ItemPool {
public:
    explicit ItemPool(Canvas& canvas);

    CanvasItem* icon(Kind kind, int n) const;
    CanvasItem* label(int n) const;
    // Where icon n of a kind and label n first appear, twips.
    static QPointF icon_start(Kind kind, int n);
    static QPointF label_start(int n);

    // Show the icons and labels the design places, where it places them, and hide
    // the rest. A control that comes into view goes on top; one that stays as it
    // was is not touched.
    void sync(const Flowsheet& sheet);

    // An icon's picture; its box is the picture and a one-pixel frame.
    static void set_picture(CanvasItem& icon, const QPixmap& picture);
    // Label n's font, colours and text from a style, sized to its text.
    void style_label(int n, const LabelStyle& style);
    // The style label entry n holds, as an opened design shows it.
    static LabelStyle entry_style(const LabelEntry& entry);

    // The box of a control in twips (for placing it centred on a point).
    QSizeF size_twips(const QWidget& control) const;

    // Opening a design: place item n's icon centred on its anchor (attributes 19,
    // 20), and label n styled from its entry and centred on cells 0, 1. Negative
    // edges count by their absolute value. Throws RunError (bitmap, bad cells).
    void place_loaded_icon(Flowsheet& sheet, const std::string& program_dir, Kind kind, int n);
    void place_loaded_label(Flowsheet& sheet, int n);

    // The shown icons (their pictures at full resolution) and labels, as the canvas
    // shows them, through a painter on any device.
    void paint(ShapePainter& painter, const Flowsheet& sheet) const;

private:
    void sync_label(int n, const LabelEntry& entry, const Placement& place);
    void show_at(CanvasItem& item, const Placement& place);

    Canvas& canvas_;
    std::array<std::array<CanvasItem*, kItemLimit>, 5> icons_{};
    std::vector<CanvasItem*> labels_;
};

// A kind's bitmap: the file in the program directory when there is one (so a user
// can swap in a picture of their own), else the built-in picture. A file that is
// not a readable picture is error 481.
QPixmap load_item_bitmap(const std::string& program_dir, Kind kind);

// A bitmap drawn for a screen of `pixel_ratio` device pixels per pixel, at the same
// size in pixels.
QPixmap screen_pixmap(const QPixmap& bitmap, qreal pixel_ratio);

} // namespace flowrig
