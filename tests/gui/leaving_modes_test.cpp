/*
 * Checks that leaving a drawing or delete mode clears what the canvas's back image showed for that
 * mode. It also checks that deleting an item hides its icon and erases its connection from the
 * back image with no further redraw. blank() scans the back image for any pixel with nonzero
 * alpha. Each test gets a fresh FakeApp and a 640 by 480 MainWindow, shown and active before any
 * click.
 */
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"
#include "support/design_edits.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace flowrig;
using flowrig::testing::FakeApp;

namespace {

// Nothing drawn in the back image: no connection, shape, rubber band or box.
bool blank(const QImage& image)
{
    // Stops at the first pixel with any alpha, so a single drawn pixel makes the image not blank;
    // an image with no pixels counts as blank.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

// Leaving a mode ends what it had begun, and a delete takes its connections along.
class LeavingModesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<FakeApp> app_;
    std::unique_ptr<MainWindow> w_;

    Canvas* canvas() const { return w_->canvas(); }

private slots:
    void init()
    {
        app_ = std::make_unique<FakeApp>();
        w_ = std::make_unique<MainWindow>(app_->ctx,
                                          MainWindowOptions{0, dir_.filePath("i").toStdString()});
        w_->resize(640, 480);
        w_->show();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    }
    void cleanup()
    {
        w_.reset();
        app_.reset();
    }

    void leavingAModeEndsItsRubberBand_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("by_double_click"); // else: a first click, then Esc
        QTest::newRow("Delete line, Esc") << "mnudeleteline" << false;
        QTest::newRow("Delete line, background double-click") << "mnudeleteline" << true;
        QTest::newRow("delete iTem, background double-click") << "mnuedititem" << true;
        QTest::newRow("Line, Esc") << "mnuproline" << false;
        QTest::newRow("Circle, Esc") << "mnuprocircle" << false;
    }
    void leavingAModeEndsItsRubberBand()
    {
        QFETCH(QString, tool);
        QFETCH(bool, by_double_click);
        // first is the mode's first click; pointer is where the band is dragged to afterwards.
        const QPoint first(200, 250), pointer(300, 330);
        w_->run_command(tool);
        if (by_double_click) {
            QTest::mouseDClick(canvas(), Qt::LeftButton, {}, first);
        } else {
            QTest::mouseClick(canvas(), Qt::LeftButton, {}, first);
            QTest::mouseMove(canvas(), pointer);
            if (tool != "mnuedititem")
                QVERIFY(!blank(canvas()->back_image())); // the band follows the pointer
            QTest::keyClick(w_->windowHandle(), Qt::Key_Escape);
        }
        QVERIFY(!w_->canvas()->tool().delete_mode());
        QVERIFY(blank(canvas()->back_image()));
        // Moving on after leaving the mode must not bring the band back.
        QTest::mouseMove(canvas(), pointer + QPoint(40, 20));
        QVERIFY(blank(canvas()->back_image()));
        // The next tool starts from its own first click.
        w_->run_command("mnuprosquare");
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 300));
        // A count of one shows that the square tool did not inherit the click made in the earlier
        // mode; the line count shows that no line was added to the sheet.
        QCOMPARE(canvas()->tool().click_count(), 1);
        QCOMPARE(w_->editor().sheet().lines.line_count, 0);
        QVERIFY(app_->messages.boxes.empty());
    }

    void deletingAnItemRemovesItsConnectionAtOnce()
    {
        // The toolbar commands gand and nand place one pump and one vessel.
        w_->run_command("gand");
        w_->run_command("nand");
        const int pump = slot_of(Kind::Pump, 0), vessel = slot_of(Kind::Vessel, 0);
        // Wires the pump's output to vessel 0 and the vessel's input to pump 0. It gives the
        // vessel's connection an anchor at (6000, 4500) and an input end at (1500, 4500), so the
        // connection runs straight along y 4500.
        flowrig::testing::edit_design(w_->editor(), [&](Flowsheet& sheet) {
            sheet.at(attr::kOutputKind, pump) = Cell("Vessel");
            sheet.at(attr::kOutputNumber, pump) = Cell(0);
            sheet.at(attr::kInputKind, vessel) = Cell("Pump");
            sheet.at(attr::kInputNumber, vessel) = Cell(0);
            sheet.at(attr::kDragMark, vessel) = Cell("y");
            sheet.at(attr::kAnchorX, vessel) = Cell(6000);
            sheet.at(attr::kAnchorY, vessel) = Cell(4500);
            sheet.at(attr::kInputEndX, vessel) = Cell(1500);
            sheet.at(attr::kInputEndY, vessel) = Cell(4500);
        });
        // Redrawn so that the back image shows the new connection before it is sampled.
        canvas()->redraw_all();
        // (1500 + 6000) / 2 = 3750, the midpoint of the connection, which must be drawn at this
        // point.
        const QPoint middle(canvas()->to_pixels(3750), canvas()->to_pixels(4500));
        QVERIFY(qAlpha(canvas()->back_image().pixel(middle)) != 0);

        w_->run_command("mnuedititem");
        IconItem* icon = canvas()->icon(Kind::Pump, 0);
        testing::double_click_on(*canvas(), *icon);
        QVERIFY(icon->isHidden());
        // There is no redraw_all after the delete, so the double click itself must have erased the
        // connection.
        QCOMPARE(qAlpha(canvas()->back_image().pixel(middle)), 0);
    }
};

QTEST_MAIN(LeavingModesTest)
#include "leaving_modes_test.moc"
