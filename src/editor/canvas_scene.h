#pragma once

#include "model/design_boxes.h"
#include "model/flowsheet.h"
#include "model/selection.h"

#include <QGraphicsScene>

#include <array>
#include <vector>

namespace flowrig {

class DrawingLayer;
class IconItem;
class ItemPictures;
class ShapePainter;
class LabelItem;
class ShapeItem;

// What the canvas shows, as items of one scene: the drawing layer (connection lines
// and shapes as strokes), an item per icon and per label, and an item per drawn
// shape for picking it and marking it selected. Scene units are pixels at 100 %,
// the origin the canvas's top-left corner.
class CanvasScene : public QGraphicsScene, public ShownSizes {
    Q_OBJECT

public:
    // `pictures`: the kinds' pictures as last loaded; without them every icon shows
    // its kind's built-in picture.
    CanvasScene(double twips_per_pixel, const ItemPictures* pictures = nullptr,
                QObject* parent = nullptr);
    ~CanvasScene() override;

    double twips_per_pixel() const override { return twips_per_pixel_; }
    DrawingLayer& drawing() { return *drawing_; }
    const DrawingLayer& drawing() const { return *drawing_; }
    IconItem* icon(Kind kind, int n) const;
    IconItem* icon_at_slot(int slot) const;
    LabelItem* label(int n) const;

    // Show the icons and labels the design places, where it places them, and hide
    // the rest; an item that comes into view goes on top. Labels whose entry changed
    // are restyled. Shapes get an item each.
    void sync(const Flowsheet& sheet);
    void sync_item(const Flowsheet& sheet, int slot);
    void sync_label(const Flowsheet& sheet, int n);
    void sync_shapes(const Flowsheet& sheet);

    // The shown icons and labels through a painter on any device, icons by kind and
    // number, then labels, as printing always drew them.
    void paint_parts(ShapePainter& painter) const;

    // ShownSizes, twips.
    double icon_width(int slot) const override;
    double icon_height(int slot) const override;
    double label_width(int label) const override;
    double label_height(int label) const override;

    // The part a scene item stands for, if any.
    std::optional<PartRef> part_of(const QGraphicsItem* item) const;
    QGraphicsItem* item_of(PartRef part) const;

    // Mark the selected parts and the one with the keyboard focus.
    void mark(const Selection& selection, std::optional<PartRef> focus);

    // "Pump 0" under every icon.
    void set_item_names(bool shown);

private:
    void show_at(QGraphicsItem& item, const Placement& place);
    void hide(QGraphicsItem& item);
    void show_picture(IconItem& icon);

    double twips_per_pixel_;
    const ItemPictures* pictures_;
    DrawingLayer* drawing_;
    std::array<std::array<IconItem*, kItemLimit>, 5> icons_{};
    std::vector<LabelItem*> labels_;
    std::vector<ShapeItem*> shapes_; // by entry; null where no shape draws
    double next_z_ = 1;
};

} // namespace flowrig
