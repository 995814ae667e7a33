#pragma once

#include "model/editing.h"
#include "model/table_cells.h"

#include <QGraphicsObject>
#include <QPixmap>

#include <algorithm>
#include <optional>

class QLabel;

namespace flowrig {

// A text label on the canvas (`protxt`): its text in its font on its background,
// sized to its text. At 100 % it shows pixel for pixel as a label widget would; at
// any other zoom the text is drawn again at that size.
class LabelItem : public QGraphicsObject {
    Q_OBJECT

public:
    explicit LabelItem(int index, QGraphicsItem* parent = nullptr);
    ~LabelItem() override;

    int index() const { return index_; }

    // The style the label shows, and whether it shows it already (a moved label
    // differs only in its centre's cells and keeps its picture).
    void set_style(const LabelStyle& style);
    bool styled_as(const LabelEntry& entry) const
    {
        return entry_ && std::equal(entry.begin() + LabelCell::kText, entry.end(),
                                    entry_->begin() + LabelCell::kText);
    }
    void set_styled_as(const LabelEntry& entry) { entry_ = entry; }
    const LabelStyle& style() const { return style_; }

    // Its size in pixels at 100 %.
    QSize size() const { return size_; }
    QRect rect() const { return QRect(QPoint(0, 0), size_); }
    int width() const { return size_.width(); }
    int height() const { return size_.height(); }
    bool isHidden() const { return !isVisible(); }
    // Where the box shows on the canvas, in its pixels (the view's zoom and scroll).
    QRect geometry() const;
    // What it shows: its text, its font and its background (the palette's Window).
    QString text() const;
    QFont font() const;
    QPalette palette() const;
    // Selected, and holding the keyboard focus.
    void set_marked(bool selected, bool focused);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The label as a label widget shows it, at `scale` device pixels a pixel.
    QPixmap picture(qreal scale) const;

private:
    int index_;
    LabelStyle style_;
    QSize size_;
    qreal drawn_at_ = 0; // the last scale drawn without a picture
    std::optional<LabelEntry> entry_;
    mutable QPixmap picture_;
    bool selected_ = false;
    bool focused_ = false;
};

} // namespace flowrig
