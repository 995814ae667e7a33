#include "editor/item_pool.h"

#include "editor/canvas.h"
#include "editor/canvas_item.h"
#include "editor/equipment_picture.h"
#include "editor/shape_painter.h"
#include "model/run_error.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace flowrig {

namespace {

// The built-in picture of a kind at one device pixel per pixel, one pixmap each, so
// that a picture handed back can be told from a bitmap file's. Never freed: a pixmap
// must not outlive the application object, which a static's destructor would.
const QPixmap& builtin_picture(Kind kind)
{
    static const auto* pictures = [] {
        auto* p = new std::array<QPixmap, 5>;
        for (Kind k : kAllKinds)
            (*p)[static_cast<size_t>(k)] = QPixmap::fromImage(EquipmentPicture::of(k).image(1.0));
        return p;
    }();
    return (*pictures)[static_cast<size_t>(kind)];
}

// Icons that show a built-in picture carry this property.
constexpr const char* kVectorPicture = "vector_picture";

} // namespace

QPixmap load_item_bitmap(const std::string& program_dir, Kind kind)
{
    const char* file = kind_info(kind).bitmap;
    QString own = QDir(QString::fromStdString(program_dir)).filePath(file);
    QPixmap pixmap;
    if (!program_dir.empty() && QFileInfo(own).isFile()) {
        if (!pixmap.load(own))
            throw RunError(err::kInvalidPicture);
        return pixmap;
    }
    return builtin_picture(kind);
}

QPixmap screen_pixmap(const QPixmap& bitmap, qreal pixel_ratio)
{
    if (pixel_ratio == bitmap.devicePixelRatio())
        return bitmap;
    // Whole ratios keep the bitmap's pixels crisp; fractional ones are smoothed, so
    // no row or column of the picture comes out wider than its neighbours.
    const bool whole = pixel_ratio == std::round(pixel_ratio);
    QPixmap scaled = bitmap.scaled(bitmap.size() * pixel_ratio, Qt::IgnoreAspectRatio,
                                   whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(pixel_ratio);
    return scaled;
}

ItemPool::ItemPool(Canvas& canvas) : canvas_(canvas)
{
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            auto* item = new CanvasItem(canvas, kind, n);
            QPointF start = icon_start(kind, n);
            item->move(canvas.to_pixels(start.x()), canvas.to_pixels(start.y()));
            icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)] = item;
        }
    labels_.reserve(kLabelLimit);
    for (int n = 0; n < kLabelLimit; ++n) {
        auto* label = new CanvasItem(canvas, n);
        QPointF start = label_start(n);
        label->move(canvas.to_pixels(start.x()), canvas.to_pixels(start.y()));
        labels_.push_back(label);
    }
}

QPointF ItemPool::icon_start(Kind kind, int n)
{
    // Kinds side by side, items of a kind a little apart, all within left 60 to
    // 180 and top 2100 to 2244.
    int k = static_cast<int>(kind);
    return {60.0 + 24.0 * k + 6.0 * (n % 5), 2100.0 + 7.0 * n};
}

QPointF ItemPool::label_start(int n) { return {60.0 + 6.0 * (n % 13), 2496.0 + (n % 25)}; }

CanvasItem* ItemPool::icon(Kind kind, int n) const
{
    if (n < 0 || n >= kItemLimit)
        return nullptr;
    return icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)];
}

CanvasItem* ItemPool::label(int n) const
{
    if (n < 0 || n >= static_cast<int>(labels_.size()))
        return nullptr;
    return labels_[static_cast<size_t>(n)];
}

QSizeF ItemPool::size_twips(const QWidget& control) const
{
    return {canvas_.to_twips(control.width()), canvas_.to_twips(control.height())};
}

void ItemPool::set_picture(CanvasItem& icon, const QPixmap& picture)
{
    // A built-in picture is drawn afresh for the screen's pixels, so it stays sharp.
    const bool builtin = picture.cacheKey() == builtin_picture(icon.kind()).cacheKey();
    icon.setProperty(kVectorPicture, builtin);
    if (builtin)
        icon.setPixmap(
            QPixmap::fromImage(EquipmentPicture::of(icon.kind()).image(icon.devicePixelRatioF())));
    else
        icon.setPixmap(screen_pixmap(picture, icon.devicePixelRatioF()));
    icon.setFixedSize(picture.size() + QSize(2, 2));
}

void ItemPool::show_at(CanvasItem& item, const Placement& place)
{
    const QPoint at(canvas_.to_pixels(place.left), canvas_.to_pixels(place.top));
    if (item.pos() != at)
        item.move(at);
    if (item.isHidden()) {
        item.show();
        item.raise();
    }
    item.setEnabled(true);
}

void ItemPool::sync(const Flowsheet& sheet)
{
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            CanvasItem& item = *icon(kind, n);
            const Placement& place = sheet.item_places[static_cast<size_t>(slot_of(kind, n))];
            if (place.shown) {
                show_at(item, place);
            } else if (!item.isHidden()) {
                item.hide();
                item.setEnabled(false);
            }
        }
    for (int n = 0; n < kLabelLimit; ++n) {
        const Placement& place = sheet.label_places[static_cast<size_t>(n)];
        const bool in_table = n < static_cast<int>(sheet.labels.entries.size());
        if (place.shown && in_table) {
            sync_label(n, sheet.labels.entries[static_cast<size_t>(n)], place);
        } else if (!labels_[static_cast<size_t>(n)]->isHidden()) {
            labels_[static_cast<size_t>(n)]->hide();
            labels_[static_cast<size_t>(n)]->setEnabled(false);
        }
    }
}

void ItemPool::place_loaded_icon(Flowsheet& sheet, const std::string& program_dir, Kind kind, int n)
{
    CanvasItem* item = icon(kind, n);
    if (!item)
        throw RunError(err::kOutOfBounds);
    set_picture(*item, load_item_bitmap(program_dir, kind));
    const int s = slot_of(kind, n);
    const QSizeF half = size_twips(*item) / 2;
    Placement& place = sheet.item_places[static_cast<size_t>(s)];
    place.left = canvas_.to_twips(
        canvas_.to_pixels(std::abs(sheet.at(attr::kAnchorX, s).numeric() - half.width())));
    place.top = canvas_.to_twips(
        canvas_.to_pixels(std::abs(sheet.at(attr::kAnchorY, s).numeric() - half.height())));
    place.shown = true;
}

void ItemPool::place_loaded_label(Flowsheet& sheet, int n)
{
    if (!label(n))
        throw RunError(err::kOutOfBounds);
    const LabelEntry& e = sheet.labels.entry(n);
    style_label(n, entry_style(e));
    const QSizeF half = size_twips(*label(n)) / 2;
    Placement& place = sheet.label_places[static_cast<size_t>(n)];
    place.left = canvas_.to_twips(canvas_.to_pixels(std::abs(e[0].numeric() - half.width())));
    place.top = canvas_.to_twips(canvas_.to_pixels(std::abs(e[1].numeric() - half.height())));
    place.shown = true;
}

void ItemPool::paint(ShapePainter& painter, const Flowsheet& sheet) const
{
    auto twips_box = [this](const QRect& r) {
        return QRectF(canvas_.to_twips(r.x()), canvas_.to_twips(r.y()), canvas_.to_twips(r.width()),
                      canvas_.to_twips(r.height()));
    };
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            const CanvasItem* item = icon(kind, n);
            if (item->isHidden() || item->pixmap().isNull())
                continue;
            const QRectF box = twips_box(item->contentsRect().translated(item->pos()));
            if (painter.vector_icons() && item->property(kVectorPicture).toBool())
                painter.icon(box, EquipmentPicture::of(kind));
            else
                painter.icon(box, item->pixmap());
        }
    for (int n = 0; n < kLabelLimit; ++n) {
        const CanvasItem* item = label(n);
        if (item->isHidden() || n >= static_cast<int>(sheet.labels.entries.size()))
            continue;
        try {
            painter.label(twips_box(item->geometry()), entry_style(sheet.labels.entry(n)));
        } catch (const RunError&) {
            // A label whose cells are not a style is not drawn.
        }
    }
}

LabelStyle ItemPool::entry_style(const LabelEntry& e)
{
    LabelStyle style;
    style.font.bold = truth_of(e[3]);
    style.font.italic = truth_of(e[4]);
    style.font.name = e[5].text();
    style.font.size = e[10].numeric();
    style.strike = e[7].equals_number(1);
    style.underline = e[8].equals_number(1);
    style.background = static_cast<std::uint32_t>(e[9].numeric());
    style.text = e[2].text();
    return style;
}

void ItemPool::sync_label(int n, const LabelEntry& entry, const Placement& place)
{
    CanvasItem& label = *labels_[static_cast<size_t>(n)];
    // Restyling is the slow part of a label; only a changed entry is restyled.
    if (!label.styled_as(entry)) {
        try {
            style_label(n, entry_style(entry));
        } catch (const RunError&) {
            // Cells that are no style leave the label as it was.
        }
        label.set_styled_as(entry);
    }
    show_at(label, place);
}

void ItemPool::style_label(int n, const LabelStyle& style)
{
    CanvasItem* item = label(n);
    if (!item)
        throw RunError(err::kOutOfBounds);
    item->setFont(ShapePainter::label_font(style));
    QPalette pal = item->palette();
    pal.setColor(QPalette::Window, QColor(red_of(style.background), green_of(style.background),
                                          blue_of(style.background)));
    item->setPalette(pal);
    item->setAutoFillBackground(true);
    item->setText(ShapePainter::label_text(style.text));
    item->adjustSize();
}

} // namespace flowrig
