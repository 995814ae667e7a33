#pragma once

#include "files/design_file.h"
#include "model/flowsheet.h"

#include <QPixmap>

#include <array>
#include <memory>
#include <string>

class QLabel;

namespace flowrig {

// The pictures of the five kinds and the boxes the canvas gives its controls:
// what placing an item and opening a design measure, without any control of the
// canvas. A kind's bitmap is read afresh whenever an item of it is placed or a
// design holding it is opened (a user may swap the file in between).
class ItemPictures : public ItemBoxes {
public:
    // `program_dir` is read at each load (start-up sets it after the window exists).
    ItemPictures(const std::string& program_dir, double twips_per_pixel);
    ~ItemPictures() override;

    // Loads the kind's bitmap and keeps it; its box is the picture and a one-pixel
    // frame. A failed load leaves the kind without a picture.
    BoxSize icon_box(Kind kind) override;
    // A label's box: its text in its font, as a label control sizes itself.
    BoxSize label_box(const LabelStyle& style) override;
    double twips_per_pixel() const override { return twips_per_pixel_; }

    // The kind's picture as last loaded; null when none was, or the last load failed.
    const QPixmap& picture(Kind kind) const { return pictures_[static_cast<size_t>(kind)]; }

private:
    const std::string& program_dir_;
    double twips_per_pixel_;
    std::array<QPixmap, 5> pictures_;
    std::unique_ptr<QLabel> probe_;
};

// A kind's bitmap: the file in the program directory when there is one (so a user
// can swap in a picture of their own), else the built-in picture. A file that is
// not a readable picture is error 481.
QPixmap load_item_bitmap(const std::string& program_dir, Kind kind);

// The built-in picture of a kind at one device pixel per pixel, one pixmap each, so
// that a picture handed back can be told from a bitmap file's.
const QPixmap& builtin_picture(Kind kind);

// A bitmap drawn for a screen of `pixel_ratio` device pixels per pixel, at the same
// size in pixels.
QPixmap screen_pixmap(const QPixmap& bitmap, qreal pixel_ratio);

} // namespace flowrig
