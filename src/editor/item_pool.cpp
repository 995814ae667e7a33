/*
 * Keeps one canvas control for every icon (each kind, numbers below kItemLimit) and every label
 * (below kLabelLimit), all created in the constructor, and makes them follow a Flowsheet. sync
 * walks every icon slot and then every label, and each sync_ call either shows the control at the
 * sheet's placement or hides it. show_at hands an icon its picture from ItemPictures only when the
 * icon comes into view, and a label is restyled only when its entry differs from the one it last
 * showed. paint reads each control's position back in twips and draws it through a ShapePainter.
 */
#include "editor/item_pool.h"

#include "editor/canvas.h"
#include "editor/canvas_item.h"
#include "editor/equipment_picture.h"
#include "editor/item_pictures.h"
#include "editor/shape_painter.h"
#include "model/run_error.h"

namespace flowrig {

namespace {

// Icons that show a built-in picture carry this property.
constexpr const char* kVectorPicture = "vector_picture";

} // namespace

// Start positions are twips and are turned into canvas pixels; the constructor is the only place
// controls are created, so later syncs only move, show and hide them.
ItemPool::ItemPool(Canvas& canvas, const ItemPictures& pictures)
    : canvas_(canvas), pictures_(pictures)
{
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            auto* item = new CanvasItem(canvas, kind, n);
            const Placement start = icon_start(kind, n);
            item->move(canvas.to_pixels(start.left), canvas.to_pixels(start.top));
            icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)] = item;
        }
    labels_.reserve(kLabelLimit);
    for (int n = 0; n < kLabelLimit; ++n) {
        auto* label = new CanvasItem(canvas, n);
        const Placement start = label_start(n);
        label->move(canvas.to_pixels(start.left), canvas.to_pixels(start.top));
        labels_.push_back(label);
    }
}

CanvasItem* ItemPool::icon(Kind kind, int n) const
{
    // An out-of-range number gives null instead of reading past the array.
    if (n < 0 || n >= kItemLimit)
        return nullptr;
    return icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)];
}

CanvasItem* ItemPool::label(int n) const
{
    // The range comes from labels_, which holds kLabelLimit controls after construction.
    if (n < 0 || n >= static_cast<int>(labels_.size()))
        return nullptr;
    return labels_[static_cast<size_t>(n)];
}

void ItemPool::set_picture(CanvasItem& icon, const QPixmap& picture)
{
    // A null picture (none loaded, or the last load failed) empties the icon, and paint then skips
    // it because its pixmap is null.
    if (picture.isNull()) {
        icon.setProperty(kVectorPicture, false);
        icon.setPixmap(QPixmap());
        return;
    }
    // A built-in picture is drawn afresh for the screen's pixels, so it stays sharp.
    const bool builtin = picture.cacheKey() == builtin_picture(icon.kind()).cacheKey();
    // paint reads this property to decide whether the icon may be redrawn from EquipmentPicture.
    icon.setProperty(kVectorPicture, builtin);
    if (builtin)
        icon.setPixmap(
            QPixmap::fromImage(EquipmentPicture::of(icon.kind()).image(icon.devicePixelRatioF())));
    else
        icon.setPixmap(screen_pixmap(picture, icon.devicePixelRatioF()));
    // The size uses the picture's pixels, not the rescaled pixmap's, plus one pixel of frame on
    // each side: a 32x32 bitmap gives a 34x34 control.
    icon.setFixedSize(picture.size() + QSize(2, 2));
}

void ItemPool::show_at(CanvasItem& item, const Placement& place)
{
    // Placements are twips; the control moves only when its pixel position changed.
    const QPoint at(canvas_.to_pixels(place.left), canvas_.to_pixels(place.top));
    if (item.pos() != at)
        item.move(at);
    if (item.isHidden()) {
        // An icon coming into view shows its kind's picture as last loaded, or
        // stays empty inside its frame when that load failed.
        if (item.is_icon()) {
            const QPixmap& picture = pictures_.picture(item.kind());
            // A built-in picture is held as a freshly drawn pixmap whose key never matches, so it
            // is redrawn every time its icon comes into view; a file's bitmap is set again only
            // when a newer load replaced it.
            if (picture.isNull() || item.pixmap().cacheKey() != picture.cacheKey())
                set_picture(item, picture);
        }
        item.show();
        // Raising puts a control that has just come into view above the others.
        item.raise();
    }
    // Enabled on every call, including for a control that was already shown; hide is what disables
    // it.
    item.setEnabled(true);
}

void ItemPool::hide(CanvasItem& item)
{
    // A control that is already hidden is left as it is.
    if (!item.isHidden()) {
        item.hide();
        item.setEnabled(false);
    }
}

void ItemPool::sync_item(const Flowsheet& sheet, int slot)
{
    // The slot is split into kind and number; a number out of range yields null, and then nothing
    // is done.
    CanvasItem* item = icon(kind_of_slot(slot), number_of_slot(slot));
    if (!item)
        return;
    const Placement& place = sheet.item_places[static_cast<size_t>(slot)];
    if (place.shown)
        show_at(*item, place);
    else
        hide(*item);
}

void ItemPool::sync_label(const Flowsheet& sheet, int n)
{
    CanvasItem* item = label(n);
    if (!item)
        return;
    const Placement& place = sheet.label_places[static_cast<size_t>(n)];
    // A label also stays hidden when the sheet has no entry for it: with 3 entries, labels 3 and
    // up are hidden even if their places say shown.
    if (!place.shown || n >= static_cast<int>(sheet.labels.entries.size())) {
        hide(*item);
        return;
    }
    const LabelEntry& entry = sheet.labels.entries[static_cast<size_t>(n)];
    // Restyling is the slow part of a label; only a changed entry is restyled.
    if (!item->styled_as(entry)) {
        // The entry is recorded even when decoding fails, so the same bad cells are not decoded
        // again on the next sync.
        try {
            style_label(n, decode_label(entry));
        } catch (const RunError&) {
            // Cells that are no style leave the label as it was.
        }
        item->set_styled_as(entry);
    }
    show_at(*item, place);
}

void ItemPool::sync(const Flowsheet& sheet)
{
    // Icons go kind by kind and number by number, then labels in index order.
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n)
            sync_item(sheet, slot_of(kind, n));
    for (int n = 0; n < kLabelLimit; ++n)
        sync_label(sheet, n);
}

void ItemPool::paint(ShapePainter& painter, const Flowsheet& sheet) const
{
    // Turns a control's pixel rectangle back into twips, the units ShapePainter takes.
    auto twips_box = [this](const QRect& r) {
        return QRectF(canvas_.to_twips(r.x()), canvas_.to_twips(r.y()), canvas_.to_twips(r.width()),
                      canvas_.to_twips(r.height()));
    };
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            const CanvasItem* item = icon(kind, n);
            // Unplaced slots and icons without a picture are skipped, just as the canvas shows
            // nothing for them.
            if (!sheet.is_placed(slot_of(kind, n)) || item->pixmap().isNull())
                continue;
            // contentsRect excludes the frame, so the box is the picture alone; painter.icon draws
            // the frame around it.
            const QRectF box = twips_box(item->contentsRect().translated(item->pos()));
            // Vectors are used only when the painter asks for them and the icon shows a built-in
            // picture; a file's bitmap is always drawn as pixels.
            if (painter.vector_icons() && item->property(kVectorPicture).toBool())
                painter.icon(box, EquipmentPicture::of(kind));
            else
                painter.icon(box, item->pixmap());
        }
    for (int n = 0; n < kLabelLimit; ++n) {
        const CanvasItem* item = label(n);
        // The same test as sync_label, so paint draws exactly the labels the canvas shows.
        if (!sheet.label_places[static_cast<size_t>(n)].shown ||
            n >= static_cast<int>(sheet.labels.entries.size()))
            continue;
        try {
            // The style is decoded from the design afresh and drawn in the box the control
            // occupies on the canvas.
            painter.label(twips_box(item->geometry()), decode_label(sheet.labels.entry(n)));
        } catch (const RunError&) {
            // A label whose cells are not a style is not drawn.
        }
    }
}

void ItemPool::style_label(int n, const LabelStyle& style)
{
    CanvasItem* item = label(n);
    // An out-of-range label number is a run error, not a silent no-op.
    if (!item)
        throw RunError(err::kOutOfBounds);
    item->setFont(ShapePainter::label_font(style));
    QPalette pal = item->palette();
    pal.setColor(QPalette::Window, QColor(red_of(style.background), green_of(style.background),
                                          blue_of(style.background)));
    item->setPalette(pal);
    // Without auto-fill, the Window colour set in the palette would not be painted behind the
    // text.
    item->setAutoFillBackground(true);
    item->setText(ShapePainter::label_text(style.text));
    // Sizes the control to its text in the new font.
    item->adjustSize();
}

} // namespace flowrig
