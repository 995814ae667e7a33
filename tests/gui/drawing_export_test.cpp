/*
 * Checks the drawing export against a printout of the same canvas. Each test starts from a fresh
 * window that init fills with a fixed design: three red shapes, a pump icon and a label. The
 * printed reference goes through print_canvas to a PDF and is turned back into pixels by the
 * external pdftoppm tool. The PNG and SVG exports are compared with it pixel by pixel through
 * differing_share, and the copy command is compared with drawing_image the same way. Other tests
 * read the exported bytes directly: SVG markup, file signatures, image sizes and the warning that
 * a failed write raises.
 */
#include "app/export_commands.h"
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "model/drawing.h"
#include "print/canvas_print.h"
#include "print/drawing_export.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"
#include "support/design_edits.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace flowrig;
using flowrig::testing::edit_design;
using flowrig::testing::FakeApp;
using flowrig::testing::insert_text;

namespace {

const QColor kRed(255, 0, 0);

// The share of pixels of `a` that differ clearly from `b`, over a's size.
double differing_share(const QImage& a, const QImage& b)
{
    // Both images are brought to one format so pixelColor reads them alike. A pixel counts as
    // differing only when its largest channel gap exceeds 100, so smoothing shades near edges
    // mostly stay below the bar.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differ = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            QColor p = x.pixelColor(col, row);
            // Where b is smaller than a, its missing pixels count as black, so a size mismatch
            // shows up as difference.
            QColor q = y.valid(col, row) ? y.pixelColor(col, row) : QColor(Qt::black);
            int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
            if (d > 100)
                ++differ;
        }
    // Example: 30 differing pixels in a 100 by 60 image give 0.005.
    return double(differ) / (x.width() * x.height());
}

} // namespace

class DrawingExportTest : public QObject {
    Q_OBJECT

private:
    // One temporary directory lasts as long as the test object, so the files and ini of every test
    // sit side by side in it.
    QTemporaryDir dir_;
    // init recreates these for each test and cleanup tears them down, so no test sees another
    // test's design.
    std::unique_ptr<FakeApp> app_;
    std::unique_ptr<MainWindow> window_;

    Canvas& canvas() { return *window_->canvas(); }

    // Shapes in the line table, a pump icon and a label: everything the drawing holds.
    void draw_design()
    {
        // The command puts the pump icon on the canvas, and insert_text then adds the label whose
        // text the SVG test looks for.
        window_->run_command("mnupump");
        insert_text(window_->editor(), window_->tool_state(), "Feed line");
        // Canvas pixels times this factor give twips, the unit the sheet stores places in.
        const double t = canvas().twips_per_pixel();
        edit_design(window_->editor(), [&](Flowsheet& sheet) {
            LineTable& lines = sheet.lines;
            auto shape = [&](int kind, double x1, double y1, double x2, double y2, int width) {
                // Each shape is an open entry that is filled and committed. Cells 0 to 3 hold
                // coordinates, cell 4 the kind and cells 5 to 7 the colour, and the width is given
                // up front.
                lines.prepare_open_entry(0, width);
                LineEntry& e = lines.open_entry();
                e[0] = Cell(x1);
                e[1] = Cell(y1);
                e[2] = Cell(x2);
                // A circle's entry leaves cell 3 unset.
                if (kind != kLineCircle)
                    e[3] = Cell(y2);
                e[4] = Cell(kind);
                e[5] = Cell(255); // red
                e[6] = Cell(0);
                e[7] = Cell(0);
                lines.commit();
            };
            shape(kLineStraight, 1500, 1500, 4500, 1500, 3);
            shape(kLineRectangle, 1500, 3000, 4500, 4500, 3);
            shape(kLineCircle, 6000, 3750, 750, 0, 1);
            // Where the design places them, the canvas shows them.
            sheet.item_places[0] = {true, 400 * t, 150 * t};
            // Like the icon above it, the label's place is a canvas pixel, here (100, 120), turned
            // into twips.
            sheet.label_places[0] = {true, 100 * t, 120 * t};
        });
    }
    QImage printed_page()
    {
        // Prints the whole canvas to an A4 PDF and turns it back into pixels. If either step fails
        // the result is a null image, which the caller's isNull check turns into a failure.
        const QString pdf = dir_.filePath("drawing.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // A full page puts the printer's origin at the paper's corner with no margins, so the
        // canvas starts at the page image's top-left.
        printer.setFullPage(true);
        // The printed extent is the canvas's own width and height in twips.
        if (print_canvas(printer, canvas(), canvas().to_twips(canvas().width()),
                         canvas().to_twips(canvas().height())) != 0)
            return {};
        const QString base = dir_.filePath("page");
        QProcess p;
        // With -singlefile, pdftoppm writes one image named base plus .png. The pixel comparisons
        // below depend on 96 pixels per inch lining up with the canvas's pixels.
        p.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, base});
        // Waits up to 30 seconds; a timeout or a non-zero exit gives an empty image.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        QImage page(base + ".png");
        // Only the top-left part of the page, at the canvas's size, is kept.
        return page.copy(QRect(QPoint(0, 0), canvas().size()));
    }

private slots:
    void init()
    {
        // Each test gets a new fake app and a window whose settings file lives in the shared
        // temporary directory.
        app_ = std::make_unique<FakeApp>();
        window_ = std::make_unique<MainWindow>(
            app_->ctx, MainWindowOptions{0, dir_.filePath("flowrig.ini").toStdString()});
        window_->resize(640, 480);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        draw_design();
    }
    void cleanup()
    {
        // The window is reset first because it was built on app_->ctx.
        window_.reset();
        app_.reset();
    }

    void pngAndSvgMatchThePrintedPage()
    {
        // The test is skipped rather than failed when the rasteriser is absent.
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        // The export covers the drawing: the page's part under it.
        const QRect area = drawing_area(canvas());
        QVERIFY(canvas().rect().contains(area));
        // The printed page, cropped to the drawing's area, is the reference both exports are
        // judged by.
        QImage page = printed_page().copy(area);
        QVERIFY(!page.isNull());

        const QString png = dir_.filePath("drawing.png"), svg = dir_.filePath("drawing.svg");
        QVERIFY(export_drawing(canvas(), png));
        QVERIFY(export_drawing(canvas(), svg));
        QImage from_png(png);
        // The PNG is drawn at the screen's device pixel ratio: at 2.0, an area of 300 by 200 gives
        // a 600 by 400 file.
        QCOMPARE(from_png.size(), area.size() * canvas().devicePixelRatioF());
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        // The SVG is rendered onto white at the area's size, so it lines up with the cropped page
        // without scaling.
        QImage from_svg(area.size(), QImage::Format_RGB32);
        from_svg.fill(Qt::white);
        QPainter p(&from_svg);
        renderer.render(&p);
        p.end();

        for (const QImage* image : {&page, &from_png, &from_svg}) {
            // The red line, the icon and the label are where the canvas shows them.
            const QPoint at = QPoint(200, 100) - area.topLeft();
            // All three images must show strong red and little green at that point, shifted into
            // the cropped coordinates.
            QVERIFY(image->pixelColor(at).red() > 200);
            QVERIFY(image->pixelColor(at).green() < 80);
        }
        // Fewer than one in a hundred of the canvas's pixels differ (the SVG's lines
        // are smoothed).
        const double share =
            double(area.width() * area.height()) / (canvas().width() * canvas().height());
        // The share measured over the area is scaled to a share of the whole canvas. With an area
        // a quarter of the canvas, up to 4% of the area's pixels may differ.
        QVERIFY(differing_share(from_png, page) * share < 0.01);
        QVERIFY(differing_share(from_svg, page) * share < 0.01);
        // No toolbar and no results grid: the drawing's top-left is bare canvas.
        QCOMPARE(from_png.pixelColor(5, 5), canvas().background());
    }

    void theSvgHoldsVectorsTextAndIcons()
    {
        // drawing_svg returns the SVG bytes directly, without writing a file.
        const QByteArray svg = drawing_svg(canvas());
        // The red line and the circle as vector paths, not as a picture of them.
        QVERIFY(svg.contains("stroke=\"#ff0000\""));
        QVERIFY(svg.contains("<path") || svg.contains("<polyline") || svg.contains("<line"));
        // The label's text must appear as text in the markup.
        QVERIFY(svg.contains("Feed line"));
        // The built-in icon as vectors too: no embedded picture.
        QVERIFY(!svg.contains("<image"));
    }

    void theFileTypeAndNameChooseTheFormat_data()
    {
        // Each row gives the name the fake dialog returns, the bytes the file must begin with, and
        // the PNG's scale. A scale of 0 marks SVG, whose size is not checked.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("starts");
        QTest::addColumn<double>("ratio");
        // \x89PNG is the PNG file signature; an @2x before the extension asks for twice the size.
        QTest::newRow("PNG") << "plan.png" << QByteArray("\x89PNG") << 1.0;
        QTest::newRow("PNG at twice the size") << "plan@2x.png" << QByteArray("\x89PNG") << 2.0;
        QTest::newRow("SVG") << "plan.svg" << QByteArray("<?xml") << 0.0;
    }

    void theFileTypeAndNameChooseTheFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, starts);
        QFETCH(double, ratio);
        const QString path = dir_.filePath(name);
        // dir_ is shared by every row, so an earlier row's file is removed first and cannot pass
        // for this row's output.
        QFile::remove(path);
        app_->files.names.push_back(path.toStdString());
        window_->run_command("mnuexportdrawing");
        // The dialog is asked with png as the default extension, whichever format the chosen name
        // then selects.
        QCOMPARE(app_->files.asked_extensions.back(), std::string("png"));
        QVERIFY(app_->messages.boxes.empty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(starts));
        // A PNG's size is the drawing area times the row's scale times the device pixel ratio.
        if (ratio > 0)
            QCOMPARE(QImage(path).size(),
                     drawing_area(canvas()).size() * (ratio * canvas().devicePixelRatioF()));
    }

    void aFileThatCannotBeWrittenShowsAWarning()
    {
        // A directory that does not exist makes the write fail, which must raise exactly one box,
        // a warning.
        app_->files.names.push_back(dir_.filePath("no/such/dir/plan.png").toStdString());
        window_->run_command("mnuexportdrawing");
        QCOMPARE(app_->messages.boxes.size(), size_t(1));
        QCOMPARE(app_->messages.boxes[0].icon, MsgIcon::Warning);
    }

    void copyDrawingPutsThePictureOnTheClipboard()
    {
        window_->run_command("mnucopydrawing");
        // The fake clipboard keeps the PNG as a byte string, which is decoded here.
        const std::string& png = app_->clipboard.png;
        QImage copied = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                         static_cast<int>(png.size()), "PNG");
        QImage drawn = drawing_image(canvas(), canvas().devicePixelRatioF());
        QCOMPARE(copied.size(), drawn.size());
        // A share of zero means no pixel differs by more than 100 in any channel; it does not mean
        // the bytes are equal.
        QVERIFY(differing_share(copied, drawn) == 0.0);
    }
};

QTEST_MAIN(DrawingExportTest)
#include "drawing_export_test.moc"
