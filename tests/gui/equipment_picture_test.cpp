/*
 * Checks EquipmentPicture for each kind in kAllKinds, one data row per kind, named by its bitmap
 * file. At scale 1 its image must equal the kind's 40 by 40 bitmap exactly. At scale 2 it must be
 * an 80 by 80 picture close to the bitmap but with edge shades of its own. Drawn into an SVG it
 * must be vectors. Two tests also paint through a QPainter with draw() and check that the result
 * matches image() at the same scale.
 */
#include "editor/equipment_picture.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QTest>

using namespace flowrig;

namespace {

QImage bitmap_file(Kind kind)
{
    // Reads the bitmap from the resources directory found relative to FLOWRIG_TEST_DATA and
    // converts it to RGB32, the format the picture's image is compared in.
    return QImage(QString(FLOWRIG_TEST_DATA "/../../resources/") + kind_info(kind).bitmap)
        .convertToFormat(QImage::Format_RGB32);
}

int worst_difference(QRgb a, QRgb b)
{
    // Returns the largest gap over the three colour channels, ignoring alpha. For example, (10,
    // 200, 30) against (0, 90, 30) gives 110.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class EquipmentPictureTest : public QObject {
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        // The kind is stored as an int because the data column is declared int.
        for (Kind kind : kAllKinds)
            QTest::newRow(kind_info(kind).bitmap) << static_cast<int>(kind);
    }

    // Each test's _data slot reuses the same rows.
    void atOneDevicePixelEveryPixelIsTheBitmaps_data() { kinds_data(); }
    void atOneDevicePixelEveryPixelIsTheBitmaps()
    {
        QFETCH(int, kind);
        const QImage want = bitmap_file(Kind(kind));
        QCOMPARE(want.size(), QSize(40, 40));
        const QImage got =
            EquipmentPicture::of(Kind(kind)).image(1.0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(got.size(), want.size());
        // The first differing pixel fails the test, reporting both values in hex.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (got.pixel(x, y) != want.pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1, %2 is %3, the bitmap's %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(got.pixel(x, y), 0, 16)
                                         .arg(want.pixel(x, y), 0, 16)));
        // Drawn for a device of one pixel per pixel, it is the same picture.
        QImage device(60, 60, QImage::Format_RGB32);
        // Magenta marks untouched pixels. After drawing at (7, 9), the square there must equal the
        // bitmap, and the pixel just left of it must still be magenta.
        device.fill(Qt::magenta);
        QPainter p(&device);
        EquipmentPicture::of(Kind(kind)).draw(p, QRectF(7, 9, 40, 40));
        p.end();
        QCOMPARE(device.copy(7, 9, 40, 40), want);
        QCOMPARE(device.pixel(6, 9), QColor(Qt::magenta).rgb());
    }

    void atTwiceTheScaleItIsDrawnNotEnlarged_data() { kinds_data(); }
    void atTwiceTheScaleItIsDrawnNotEnlarged()
    {
        QFETCH(int, kind);
        const QImage one = bitmap_file(Kind(kind));
        const QImage two =
            EquipmentPicture::of(Kind(kind)).image(2.0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(two.size(), QSize(80, 80));
        QCOMPARE(two.devicePixelRatio(), 2.0);
        // The same picture: few pixels stray far from the bitmap's pixel under them.
        // Yet not the bitmap enlarged: edges have shades of their own.
        int far = 0, shades = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                // Each pixel of the doubled picture is set against the bitmap pixel it covers; for
                // example, (13, 8) is compared with (6, 4).
                const int d = worst_difference(two.pixel(x, y), one.pixel(x / 2, y / 2));
                // A gap over 100 counts as far off, and one from 21 to 100 as a shade. Plain pixel
                // doubling would produce no shades, since each pixel would equal its source.
                if (d > 100)
                    ++far;
                else if (d > 20)
                    ++shades;
            }
        // At most a tenth of the pixels, fewer than 640 of the 6400, may be far off.
        QVERIFY2(far < 80 * 80 / 10, qPrintable(QString("%1 pixels far off").arg(far)));
        QVERIFY2(shades > 0, "the picture is the bitmap enlarged");
        // A painter at that scale gets the same picture.
        QImage device(80, 80, QImage::Format_RGB32);
        // At a ratio of 2, the 40 by 40 logical rect covers all 80 by 80 device pixels, so the
        // result must equal image(2.0).
        device.setDevicePixelRatio(2.0);
        QPainter p(&device);
        EquipmentPicture::of(Kind(kind)).draw(p, QRectF(0, 0, 40, 40));
        p.end();
        QCOMPARE(device, two);
    }

    void anSvgHoldsVectorsAndNoPicture_data() { kinds_data(); }
    void anSvgHoldsVectorsAndNoPicture()
    {
        QFETCH(int, kind);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(40, 40));
        QPainter p(&svg);
        EquipmentPicture::of(Kind(kind)).draw(p, QRectF(0, 0, 40, 40));
        p.end();
        // QSvgGenerator writes an <image element for pixmaps. None may appear, and at least one
        // vector element must.
        QVERIFY(!bytes.contains("<image"));
        QVERIFY(bytes.contains("<path") || bytes.contains("<rect") || bytes.contains("<line"));
    }
};

QTEST_MAIN(EquipmentPictureTest)
#include "equipment_picture_test.moc"
