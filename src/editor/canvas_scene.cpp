/*
 * Keeps the canvas's one graphics scene. The constructor adds the drawing layer and a fixed pool
 * of icon items, one per kind and number below kItemLimit, and kLabelLimit label items; these are
 * only moved, shown and hidden afterwards. sync copies a Flowsheet's placements onto that pool and
 * rebuilds shape items, keeping those whose entry group is unchanged. Sizes go out in twips as
 * pixels times twips_per_pixel, while stored places come in through pixel_of. part_of and item_of
 * translate between scene items and PartRefs, and mark pushes the selection and focus onto every
 * item.
 */
#include "editor/canvas_scene.h"

#include "editor/drawing_layer.h"
#include "editor/equipment_picture.h"
#include "editor/icon_item.h"
#include "editor/item_pictures.h"
#include "editor/label_item.h"
#include "editor/selection_mark.h"
#include "editor/shape_item.h"
#include "editor/shape_painter.h"
#include "model/run_error.h"
#include "settings/window_size.h"

#include <QPainterPath>

#include <cmath>

namespace flowrig {

CanvasScene::CanvasScene(double twips_per_pixel, const ItemPictures* pictures, QObject* parent)
    : QGraphicsScene(parent), twips_per_pixel_(twips_per_pixel), pictures_(pictures),
      drawing_(new DrawingLayer(twips_per_pixel))
{
    // Items are found by where they are, not by an index kept up to date on every
    // move: a few hundred items are walked faster than a tree is rebuilt.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    addItem(drawing_);
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            auto* icon = new IconItem(kind, n);
            addItem(icon);
            // The kind's numeric value is the outer index, so every kind in kAllKinds must fit the
            // five-wide array.
            icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)] = icon;
        }
    labels_.reserve(kLabelLimit);
    for (int n = 0; n < kLabelLimit; ++n) {
        auto* label = new LabelItem(n);
        addItem(label);
        labels_.push_back(label);
    }
}

CanvasScene::~CanvasScene() = default;

IconItem* CanvasScene::icon(Kind kind, int n) const
{
    if (n < 0 || n >= kItemLimit)
        return nullptr;
    return icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)];
}

IconItem* CanvasScene::icon_at_slot(int slot) const
{
    // Slots whose number reaches kItemLimit have no icon in the pool.
    if (slot < 0 || slot >= kSlotCount || number_of_slot(slot) >= kItemLimit)
        return nullptr;
    return icon(kind_of_slot(slot), number_of_slot(slot));
}

LabelItem* CanvasScene::label(int n) const
{
    if (n < 0 || n >= static_cast<int>(labels_.size()))
        return nullptr;
    return labels_[static_cast<size_t>(n)];
}

double CanvasScene::icon_width(int slot) const
{
    const IconItem* i = icon_at_slot(slot);
    // Pixels times twips per pixel: a 42-pixel icon at 15 twips per pixel reports 630.
    return i ? i->size().width() * twips_per_pixel_ : 0;
}

double CanvasScene::icon_height(int slot) const
{
    const IconItem* i = icon_at_slot(slot);
    return i ? i->size().height() * twips_per_pixel_ : 0;
}

double CanvasScene::label_width(int n) const
{
    const LabelItem* l = label(n);
    return l ? l->size().width() * twips_per_pixel_ : 0;
}

double CanvasScene::label_height(int n) const
{
    const LabelItem* l = label(n);
    return l ? l->size().height() * twips_per_pixel_ : 0;
}

namespace {

// The pixel at 100 % a stored position falls on, as the canvas always placed it.
QPointF pixel_of(double left, double top, double twips_per_pixel)
{
    return QPointF(saturated_pixels(left, twips_per_pixel), saturated_pixels(top, twips_per_pixel));
}

} // namespace

void CanvasScene::show_at(QGraphicsItem& item, const Placement& place)
{
    const QPointF at = pixel_of(place.left, place.top, twips_per_pixel_);
    // An unchanged position is not set again.
    if (item.pos() != at)
        item.setPos(at);
    if (!item.isVisible()) {
        // An icon coming into view shows its kind's picture as last loaded; and a
        // control that comes into view goes on top, as a shown widget does.
        if (auto* icon = dynamic_cast<IconItem*>(&item))
            show_picture(*icon);
        // next_z_ only grows, so the item that came into view last is drawn above all earlier
        // ones.
        item.setZValue(next_z_++);
        item.show();
    }
    // Enabled even when already visible, pairing with hide, which disables.
    item.setEnabled(true);
}

void CanvasScene::hide(QGraphicsItem& item)
{
    if (item.isVisible()) {
        item.hide();
        item.setEnabled(false);
    }
}

void CanvasScene::show_picture(IconItem& icon)
{
    // With no loaded pictures every icon falls back to its built-in picture.
    if (!pictures_) {
        icon.set_builtin_picture();
        return;
    }
    const QPixmap& picture = pictures_->picture(icon.kind());
    if (picture.isNull())
        icon.set_no_picture();
    else if (picture.cacheKey() == builtin_picture(icon.kind()).cacheKey())
        icon.set_builtin_picture();
    else
        icon.set_bitmap(picture);
}

void CanvasScene::sync_item(const Flowsheet& sheet, int slot)
{
    IconItem* item = icon_at_slot(slot);
    if (!item)
        return;
    const Placement& place = sheet.item_places[static_cast<size_t>(slot)];
    if (place.shown)
        show_at(*item, place);
    else
        hide(*item);
}

void CanvasScene::sync_label(const Flowsheet& sheet, int n)
{
    LabelItem* item = label(n);
    if (!item)
        return;
    const Placement& place = sheet.label_places[static_cast<size_t>(n)];
    // A label whose entry is missing stays hidden even where its placement says shown.
    if (!place.shown || n >= static_cast<int>(sheet.labels.entries.size())) {
        hide(*item);
        return;
    }
    const LabelEntry& entry = sheet.labels.entries[static_cast<size_t>(n)];
    // Restyling is the slow part of a label; only a changed entry is restyled.
    if (!item->styled_as(entry)) {
        try {
            item->set_style(decode_label(entry));
        } catch (const RunError&) {
            // Cells that are no style leave the label as it was.
        }
        // Recorded even when decoding failed, so the same bad entry is not decoded again on each
        // sync.
        item->set_styled_as(entry);
    }
    show_at(*item, place);
}

void CanvasScene::sync(const Flowsheet& sheet)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (number_of_slot(slot) < kItemLimit)
            sync_item(sheet, slot);
    for (int n = 0; n < kLabelLimit; ++n)
        sync_label(sheet, n);
    sync_shapes(sheet);
}

void CanvasScene::paint_parts(ShapePainter& painter) const
{
    const double t = twips_per_pixel_;
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            const IconItem* i = icon(kind, n);
            if (!i->isVisible() || !i->has_picture())
                continue;
            // The box is inset one pixel on each side before scaling to twips: an icon at (10, 20)
            // sized 42 by 42 paints at (11, 21) sized 40 by 40.
            const QRectF box((i->pos() + QPointF(1, 1)) * t, QSizeF(i->size() - QSize(2, 2)) * t);
            if (i->has_builtin_picture() && painter.vector_icons())
                painter.icon(box, EquipmentPicture::of(kind));
            else
                painter.icon(box, i->pixmap());
        }
    for (const LabelItem* l : labels_)
        if (l->isVisible())
            painter.label(QRectF(l->pos() * t, QSizeF(l->size()) * t), l->style());
}

void CanvasScene::sync_shapes(const Flowsheet& sheet)
{
    const double t = twips_per_pixel_;
    const LineTable& lines = sheet.lines;
    // Indexed by line entry; a negative count gives an empty vector.
    std::vector<ShapeItem*> next(static_cast<size_t>(std::max(0, lines.line_count)), nullptr);
    for (int i = 0; i < lines.line_count; ++i) {
        if (!is_drawn_shape(lines, i))
            continue;
        const std::vector<int> group = shape_group(lines, i);
        // Only a group's first entry builds the item, leaving the rest of the group null.
        if (group.front() != i)
            continue;
        QPainterPath path;
        for (int e : group) {
            if (!is_drawn_shape(lines, e))
                continue;
            const LineEntry& c = lines.entry(e);
            // Table coordinates are twips; dividing by t gives scene pixels.
            const double x1 = c[LineCell::kX1].numeric() / t, y1 = c[LineCell::kY1].numeric() / t;
            const double kind = c[LineCell::kKind].numeric();
            if (kind == kLineCircle) {
                // The radius's sign is dropped, so a negative radius draws the same circle.
                const double r = std::abs(c[LineCell::kRadius].numeric()) / t;
                path.addEllipse(QPointF(x1, y1), r, r);
            } else {
                const double x2 = c[LineCell::kX2].numeric() / t,
                             y2 = c[LineCell::kY2].numeric() / t;
                if (kind == kLineRectangle) {
                    // Normalizing lets the two corners come in any order.
                    path.addRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
                } else {
                    // Every kind other than circle and rectangle is a straight segment.
                    path.moveTo(x1, y1);
                    path.lineTo(x2, y2);
                }
            }
        }
        ShapeItem* item =
            static_cast<size_t>(i) < shapes_.size() ? shapes_[static_cast<size_t>(i)] : nullptr;
        // An old item is reused only when it covers exactly the same entries.
        if (item && item->entries() == group) {
            item->set_strokes(path);
            // Nulling the old slot keeps the item out of the delete loop below.
            shapes_[static_cast<size_t>(i)] = nullptr; // kept
        } else {
            item = new ShapeItem(group, path);
            addItem(item);
        }
        // Z 0 keeps shapes under icons and labels, whose z starts at 1.
        item->setZValue(0);
        next[static_cast<size_t>(i)] = item;
    }
    // What is left is a shape that no longer draws or was regrouped; deleting a graphics item also
    // takes it out of the scene.
    for (ShapeItem* gone : shapes_)
        delete gone;
    shapes_ = std::move(next);
}

std::optional<PartRef> CanvasScene::part_of(const QGraphicsItem* item) const
{
    if (auto* i = dynamic_cast<const IconItem*>(item))
        return PartRef::item(i->kind(), i->index());
    if (auto* l = dynamic_cast<const LabelItem*>(item))
        return PartRef::label(l->index());
    if (auto* s = dynamic_cast<const ShapeItem*>(item))
        return PartRef::shape(s->first_entry());
    // Other items, such as the drawing layer, stand for no part.
    return std::nullopt;
}

QGraphicsItem* CanvasScene::item_of(PartRef part) const
{
    switch (part.part) {
    // An item part's index is a slot, not a number within its kind.
    case Part::Item: return icon_at_slot(part.index);
    case Part::Label: return label(part.index);
    case Part::Shape:
        // A shape is found by any of its entries, not only its first.
        for (ShapeItem* s : shapes_)
            if (s && std::find(s->entries().begin(), s->entries().end(), part.index) !=
                         s->entries().end())
                return s;
        return nullptr;
    }
    return nullptr;
}

void CanvasScene::mark(const Selection& selection, std::optional<PartRef> focus)
{
    // With no focus, nothing is marked focused.
    auto focused = [&](PartRef p) { return focus && *focus == p; };
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            const PartRef p = PartRef::item(kind, n);
            icon(kind, n)->set_marked(selection.contains(p), focused(p));
        }
    for (int n = 0; n < kLabelLimit; ++n) {
        const PartRef p = PartRef::label(n);
        labels_[static_cast<size_t>(n)]->set_marked(selection.contains(p), focused(p));
    }
    for (ShapeItem* s : shapes_)
        if (s) {
            const PartRef p = PartRef::shape(s->first_entry());
            s->set_marked(selection.contains(p), focused(p));
        }
}

void CanvasScene::set_item_names(bool shown)
{
    for (auto& kind : icons_)
        for (IconItem* i : kind)
            i->set_name_shown(shown);
}

} // namespace flowrig
