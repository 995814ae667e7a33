#include "editor/item_pictures.h"

#include "editor/equipment_picture.h"
#include "editor/shape_painter.h"
#include "model/run_error.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <cmath>

namespace flowrig {

const QPixmap& builtin_picture(Kind kind)
{
    // Never freed: a pixmap must not outlive the application object, which a
    // static's destructor would.
    static const auto* pictures = [] {
        auto* p = new std::array<QPixmap, 5>;
        for (Kind k : kAllKinds)
            (*p)[static_cast<size_t>(k)] = QPixmap::fromImage(EquipmentPicture::of(k).image(1.0));
        return p;
    }();
    return (*pictures)[static_cast<size_t>(kind)];
}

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

ItemPictures::ItemPictures(const std::string& program_dir, double twips_per_pixel)
    : program_dir_(program_dir), twips_per_pixel_(twips_per_pixel)
{
}

ItemPictures::~ItemPictures() = default;

BoxSize ItemPictures::icon_box(Kind kind)
{
    QPixmap& kept = pictures_[static_cast<size_t>(kind)];
    kept = QPixmap();
    kept = load_item_bitmap(program_dir_, kind);
    const QSize box = kept.size() + QSize(2, 2);
    return {box.width() * twips_per_pixel_, box.height() * twips_per_pixel_};
}

BoxSize ItemPictures::label_box(const LabelStyle& style)
{
    // A label control sizes itself to its text; a control of the same kind that
    // never shows measures it the same way.
    if (!probe_)
        probe_ = std::make_unique<QLabel>();
    probe_->setFont(ShapePainter::label_font(style));
    probe_->setText(ShapePainter::label_text(style.text));
    // What adjustSize gives a label on the canvas (a window's size would be held to
    // the screen; the probe never shows).
    const QSize box = probe_->sizeHint();
    return {box.width() * twips_per_pixel_, box.height() * twips_per_pixel_};
}

} // namespace flowrig
