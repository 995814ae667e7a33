#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace flowrig;
using flowrig::testing::FakeApp;

// The canvas on a HiDPI screen: QT_SCALE_FACTOR is 2 unless the test command sets
// another (it also runs at 1.25 and 1.5).
class HiDpiTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<FakeApp> app_;
    std::unique_ptr<MainWindow> window_;
    Canvas& canvas() { return *window_->canvas(); }
    qreal ratio() { return canvas().devicePixelRatioF(); }

    // Device pixels of the canvas on screen, as the user sees them.
    QImage screen() { return canvas().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The run of non-background pixels crossing device column or row `at` between
    // `from` and `to`; fails when any of them is not pure black.
    int black_run(const QImage& img, bool column, int at, int from, int to, bool& sharp)
    {
        int count = 0;
        for (int i = from; i < to; ++i) {
            QColor c = column ? img.pixelColor(at, i) : img.pixelColor(i, at);
            if (c == QColor(Qt::white))
                continue;
            ++count;
            if (c != QColor(Qt::black))
                sharp = false;
        }
        return count;
    }

private slots:
    void init()
    {
        app_ = std::make_unique<FakeApp>();
        window_ = std::make_unique<MainWindow>(
            app_->ctx, MainWindowOptions{0, dir_.filePath("flowrig.ini").toStdString()});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(ratio() == qgetenv("QT_SCALE_FACTOR").toDouble());
    }
    void cleanup()
    {
        window_.reset();
        app_.reset();
    }

    void twipsStillMapThroughTheLogicalDpi()
    {
        QCOMPARE(canvas().twips_per_pixel(), 15.0);
        QCOMPARE(canvas().to_pixels(1500), 100);
        // A drop stores the same twips as at scale 1, so saved designs do not change.
        window_->run_command("mnupump");
        IconItem* pump = canvas().icon(Kind::Pump, 0);
        testing::drag_to(canvas(), *pump, QPoint(300, 320));
        QCOMPARE(window_->editor().sheet().at(attr::kAnchorX, slot_of(Kind::Pump, 0)).numeric(),
                 4500.0);
        QCOMPARE(window_->editor().sheet().at(attr::kAnchorY, slot_of(Kind::Pump, 0)).numeric(),
                 4800.0);
    }

    void aOnePixelLineIsWholeDevicePixelsWideAndSharp()
    {
        // Near the bottom, below the toolbar and the results grid, on a canvas that a
        // small screen may have made small.
        const int w = canvas().width(), h = canvas().height();
        const int across = h - 40, down = w / 2;
        const double t = canvas().twips_per_pixel();
        Pen pen; // solid, one pixel, black
        canvas().line(20 * t, across * t, (w - 20) * t, across * t, pen);
        canvas().line(down * t, (across + 5) * t, down * t, (h - 5) * t, pen);
        const qreal r = ratio();
        // The drawing is made in device pixels, not enlarged from logical ones.
        QCOMPARE(canvas().back_image().devicePixelRatio(), r);
        // (It only grows, so it may be larger than the canvas is now.)
        const QSize device = (QSizeF(canvas().size()) * r).toSize();
        QVERIFY(canvas().back_image().width() >= device.width());
        QVERIFY(canvas().back_image().height() >= device.height());
        QImage img = screen();
        const int want = std::max(1, int(std::lround(r)));
        bool sharp = true;
        QCOMPARE(black_run(img, true, int(w / 4 * r), int((across - 10) * r), int((across + 4) * r),
                           sharp),
                 want);
        QCOMPARE(black_run(img, false, int((across + 20) * r), int((down - 10) * r),
                           int((down + 10) * r), sharp),
                 want);
        QVERIFY(sharp);
        // The line lies where a scale of 1 puts it, on the device pixel grid.
        QCOMPARE(img.pixelColor(int(w / 4 * r), int(std::floor(across * r))), QColor(Qt::black));
    }

    void iconsAreDrawnAtTheDevicePixelRatio()
    {
        window_->run_command("mnupump");
        IconItem* pump = canvas().icon(Kind::Pump, 0);
        QPixmap shown = pump->pixmap();
        QCOMPARE(shown.devicePixelRatio(), ratio());
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(40, 40));
        QCOMPARE(pump->size(), QSize(42, 42));
        const Placement start = icon_start(Kind::Pump, 0);
        QCOMPARE(pump->pos().toPoint(),
                 QPoint(canvas().to_pixels(start.left), canvas().to_pixels(start.top)));
    }
};

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
