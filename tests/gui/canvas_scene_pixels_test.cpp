/*
 * Builds the design files in a temporary directory with a Python script, then opens each one in a
 * real MainWindow with the mnuopen command and grabs the canvas. It then draws the same sheet
 * through CanvasScene in a QGraphicsView sized to that canvas and compares the two images pixel by
 * pixel. The scene takes its twips per pixel, sheet, background, size and picture size from the
 * canvas the window has just drawn, so window_picture has to run first. When any pixel differs,
 * both images are saved to the temp directory and the failure reports the count and the first
 * differing point.
 */
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/canvas_scene.h"
#include "editor/drawing_layer.h"
#include "model/drawing.h"
#include "support/app_fakes.h"

#include <QDir>
#include <QGraphicsView>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace flowrig;
using flowrig::testing::FakeApp;

// The scene shows a design exactly as the canvas widget does at 100 %: icons, labels,
// connection lines and every kind of shape, pixel for pixel, over designs that use
// every kind of canvas content (the ones the real-window comparison uses).
class CanvasScenePixelsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    // The design in the window's canvas, without the toolbar and the grid over it.
    QImage window_picture(const QString& design, QSize size, std::unique_ptr<FakeApp>& app,
                          std::unique_ptr<MainWindow>& window)
    {
        // app and window come back through the references so they outlive this call: the test
        // still reads the canvas and the fake's message boxes.
        app = std::make_unique<FakeApp>();
        window = std::make_unique<MainWindow>(
            app->ctx, MainWindowOptions{0, dir_.filePath("flowrig.ini").toStdString()});
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return {};
        // The queued name is what the fake file source hands to mnuopen, so the command opens this
        // design.
        app->files.names.push_back(design.toStdString());
        window->run_command("mnuopen");
        window->toolbar()->hide();
        window->grid()->hide();
        return window->canvas()->grab().toImage();
    }

private slots:
    void initTestCase()
    {
        const QString script = QString(FLOWRIG_TEST_DATA) + "/../e2e/make_canvas_designs.py";
        // The script writes the .pro designs into dir_. A non-zero exit stops the whole run in
        // initTestCase.
        QCOMPARE(QProcess::execute("/usr/bin/python3", {script, dir_.path()}), 0);
    }

    void theSceneShowsTheDesignAsTheCanvasDoes_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QSize>("window");
        // Each design is checked at two window sizes, which gives the canvas two sizes to draw at.
        for (const char* name : {"shapes", "labels", "items", "wide"}) {
            QTest::addRow("%s default", name) << QString(name) << QSize(644, 500);
            QTest::addRow("%s large", name) << QString(name) << QSize(1000, 800);
        }
    }

    void theSceneShowsTheDesignAsTheCanvasDoes()
    {
        QFETCH(QString, design);
        QFETCH(QSize, window);
        std::unique_ptr<FakeApp> app;
        std::unique_ptr<MainWindow> main;
        const QImage shown = window_picture(dir_.filePath(design + ".pro"), window, app, main);
        QVERIFY(!shown.isNull());
        QVERIFY(app->messages.boxes.empty());
        Canvas& canvas = *main->canvas();

        CanvasScene scene(canvas.twips_per_pixel());
        scene.sync(canvas.sheet());
        // Draws the sheet into the scene's drawing, reporting problems through the same fake
        // messages.
        redraw_canvas(canvas.sheet(), scene.drawing(), app->messages);
        QGraphicsView view(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setBackgroundBrush(canvas.background());
        // The scene rect starts at 0,0 and matches the canvas size, so one scene unit is one pixel
        // from the top left, as on the canvas.
        const QRectF area(QPointF(0, 0), QSizeF(canvas.size()));
        scene.setSceneRect(area);
        scene.drawing().set_rect(area);
        // The picture the canvas has drawn into, as large as it has ever been.
        scene.drawing().grow_picture(
            (QSizeF(canvas.back_image().size()) / canvas.back_image().devicePixelRatio()).toSize());
        view.setSceneRect(area);
        view.resize(canvas.size());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Converted to the canvas image's format so pixel() values compare like for like.
        const QImage drawn = view.grab().toImage().convertToFormat(shown.format());

        QCOMPARE(drawn.size(), shown.size());
        int differ = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != drawn.pixel(x, y)) {
                    // differ counts every mismatch, but first is set only on the first one.
                    if (differ++ == 0)
                        first = QPoint(x, y);
                }
        if (differ) {
            shown.save(QDir::temp().filePath(design + ".canvas.png"));
            drawn.save(QDir::temp().filePath(design + ".scene.png"));
        }
        QVERIFY2(differ == 0, qPrintable(QString("%1 pixels differ, the first at %2, %3")
                                             .arg(differ)
                                             .arg(first.x())
                                             .arg(first.y())));
    }
};

QTEST_MAIN(CanvasScenePixelsTest)
#include "canvas_scene_pixels_test.moc"
