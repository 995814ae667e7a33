/*
 * Paints a sample flowsheet into a QImage through ShapePainter and checks pixel colours at twip
 * positions, converted to pixels by dividing by the scale. The sample has one connection, a
 * straight line, a rectangle and a circle; a label and an icon are painted after the drawing in
 * the same painter scope. The second test puts text in a numeric shape cell and expects painting
 * to stop after the first line, with no message box.
 */
#include "editor/shape_painter.h"
#include "support/fake_services.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

using namespace flowrig;

// The painter behind the canvas, the printer and the drawing export: every part of
// the drawing lands where its twips say on any device, in its exact colour.
class ShapePainterTest : public QObject {
    Q_OBJECT

private slots:
    void parts_land_at_their_twips_on_any_scale_data();
    void parts_land_at_their_twips_on_any_scale();
    void bad_shape_cell_ends_the_shapes_quietly();
};

namespace {

void set_line(Flowsheet& sheet, int i, double kind, double x1, double y1, double x2, double y2,
              int red, int green, int blue, int width = 1)
{
    // Grows the entry list to at least i + 2 entries and never shrinks it.
    sheet.lines.entries.resize(std::max<size_t>(sheet.lines.entries.size(), i + 2));
    LineEntry& e = sheet.lines.entry(i);
    // Cell order is x1, y1, x2, y2, kind, red, green, blue, then width; index 5 is red, which the
    // second test overwrites.
    e = {Cell(x1),  Cell(y1),    Cell(x2),   Cell(y2), Cell(kind),
         Cell(red), Cell(green), Cell(blue), Cell(0),  Cell(width)};
    // Raises the count to cover entry i, so entries set out of order are all counted.
    sheet.lines.line_count = std::max(sheet.lines.line_count, i + 1);
}

// Pump 0 at (1500, 1500) feeding vessel 0 at (4500, 1500); a red line, a blue
// rectangle and a green circle.
Flowsheet sample()
{
    Flowsheet sheet;
    sheet.reset();
    // Marks row 22 with its anchor at (4500, 1500) and its input end at (1500, 1500); the
    // connection colour is checked midway, at (3000, 1500).
    sheet.at(attr::kDragMark, 22) = Cell("y");
    sheet.at(attr::kAnchorX, 22) = Cell(4500.0);
    sheet.at(attr::kAnchorY, 22) = Cell(1500.0);
    sheet.at(attr::kInputEndX, 22) = Cell(1500.0);
    sheet.at(attr::kInputEndY, 22) = Cell(1500.0);
    set_line(sheet, 0, kLineStraight, 1500, 3000, 4500, 3000, 255, 0, 0);
    set_line(sheet, 1, kLineRectangle, 1500, 4500, 4500, 6000, 0, 0, 255, 3);
    // The test expects the circle's top at y 3000, which is 4500 minus this 1500.
    set_line(sheet, 2, kLineCircle, 7500, 4500, 1500, 0, 0, 255, 0);
    return sheet;
}

} // namespace

void ShapePainterTest::parts_land_at_their_twips_on_any_scale_data()
{
    QTest::addColumn<double>("twips_per_unit");
    QTest::addColumn<double>("pen_scale");
    // 1440 twips per inch over 96 dpi gives 15; over 600 dpi it gives 2.4, with pen scale 15 / 2.4
    // = 6.25.
    QTest::newRow("screen 96 dpi") << 15.0 << 1.0;
    QTest::newRow("twice as fine") << 7.5 << 2.0;
    QTest::newRow("printer 600 dpi") << 2.4 << 6.25;
}

void ShapePainterTest::parts_land_at_their_twips_on_any_scale()
{
    QFETCH(double, twips_per_unit);
    QFETCH(double, pen_scale);
    Flowsheet sheet = sample();
    fakes::RecordingMessages messages;
    // A 10000-twip square: 666 pixels at 15, 4166 at 2.4.
    const int size = static_cast<int>(10000 / twips_per_unit);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPixmap picture(40, 40);
    picture.fill(QColor(10, 200, 30));
    {
        QPainter p(&image);
        ShapePainter shapes(p, twips_per_unit, pen_scale);
        shapes.paint_drawing(sheet, messages);
        LabelStyle style;
        style.text = "Tank";
        style.background = rgb(255, 255, 0);
        shapes.label(QRectF(6000, 7500, 1500, 600), style);
        shapes.icon(QRectF(1500, 7500, 600, 600), picture);
    }
    // Truncating division, so (3000, 1500) at 15 twips per unit samples pixel (200, 100).
    auto colour_at = [&](double x, double y) {
        return image
            .pixelColor(static_cast<int>(x / twips_per_unit), static_cast<int>(y / twips_per_unit))
            .rgb();
    };
    QCOMPARE(colour_at(3000, 1500), QColor(128, 128, 128).rgb()); // connection
    QCOMPARE(colour_at(3000, 3000), QColor(255, 0, 0).rgb());     // line
    QCOMPARE(colour_at(3000, 4500), QColor(0, 0, 255).rgb());     // rectangle edge
    // 5250 lies midway between the rectangle's top and bottom edges.
    QCOMPARE(colour_at(3000, 5250), QColor(Qt::white).rgb());     // not filled
    QCOMPARE(colour_at(7500, 3000), QColor(0, 255, 0).rgb());     // circle top
    // Just inside the label's corner, so the text itself is not sampled.
    QCOMPARE(colour_at(6010, 7510), QColor(255, 255, 0).rgb());   // label background
    QCOMPARE(colour_at(1800, 7800), QColor(10, 200, 30).rgb());   // icon picture
    QVERIFY(messages.boxes.empty());
    // A line of width 3 is three screen pixels wide on every device.
    const int across = static_cast<int>(4500 / twips_per_unit);
    int wide = 0;
    // Scans 10 pixels either side of the rectangle's top edge, scaled by pen_scale; at 15 that is
    // rows 290 to 309.
    for (int y = across - 10 * static_cast<int>(pen_scale); y < across + 10 * pen_scale; ++y)
        if (image.pixelColor(static_cast<int>(3000 / twips_per_unit), y).rgb() ==
            QColor(0, 0, 255).rgb())
            ++wide;
    // Allows one pixel of rounding; at 600 dpi the expected width is 18.75.
    QVERIFY(std::abs(wide - 3 * pen_scale) <= 1.0);
}

void ShapePainterTest::bad_shape_cell_ends_the_shapes_quietly()
{
    Flowsheet sheet = sample();
    sheet.lines.entry(1)[5] = Cell("red"); // no number: error 13, no box
    QImage image(700, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    fakes::RecordingMessages messages;
    {
        QPainter p(&image);
        ShapePainter(p, 15).paint_drawing(sheet, messages);
    }
    // At 15 twips per unit, pixel (200, 200) is twip (3000, 3000), on the red line.
    QCOMPARE(image.pixelColor(200, 200).rgb(), QColor(255, 0, 0).rgb());
    // Pixel (200, 300) is the rectangle's top edge at twip 4500.
    QCOMPARE(image.pixelColor(200, 300).rgb(), QColor(Qt::white).rgb());
    QCOMPARE(image.pixelColor(500, 200).rgb(), QColor(Qt::white).rgb()); // circle not reached
    QVERIFY(messages.boxes.empty());
}

QTEST_MAIN(ShapePainterTest)
#include "shape_painter_test.moc"
