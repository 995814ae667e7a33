#pragma once

#include <QGraphicsItem>
#include <QPainterPath>

#include <vector>

namespace flowrig {

// A drawn shape as the user picks it: the entries of the line table it is made of
// (an arrow's shaft and head, a double line's two lines), where its strokes run,
// and whether it is selected. The drawing layer draws the shape itself; this item
// draws only its selection mark.
class ShapeItem : public QGraphicsItem {
public:
    ShapeItem(std::vector<int> entries, QPainterPath strokes);

    const std::vector<int>& entries() const { return entries_; }
    int first_entry() const { return entries_.front(); }
    void set_strokes(const QPainterPath& strokes);

    void set_marked(bool marked, bool focused);

    QRectF boundingRect() const override;
    // Near the strokes: within a few pixels of them.
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    std::vector<int> entries_;
    QPainterPath strokes_;
    QPainterPath pick_;
    bool marked_ = false;
    bool focused_ = false;
};

} // namespace flowrig
