#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "files/design_file.h"
#include "print/drawing_export.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace flowrig;
using flowrig::testing::FakeApp;

// Export drawing and Copy drawing take the whole design, not the part the window
// shows: a design three times as wide as the window.
class WholeDrawingExportTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<FakeApp> app_;
    std::unique_ptr<MainWindow> window_;

    Canvas& canvas() { return *window_->canvas(); }

    QByteArray exported(const QString& name)
    {
        const QString path = dir_.filePath(name);
        QFile::remove(path);
        app_->files.names.push_back(path.toStdString());
        window_->run_command("mnuexportdrawing");
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        app_ = std::make_unique<FakeApp>();
        window_ = std::make_unique<MainWindow>(
            app_->ctx, MainWindowOptions{0, dir_.filePath("flowrig.ini").toStdString()});
        window_->resize(640, 480);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // A pump at 200, 300 pixels, a vessel at 1800, 300 (past the right edge), a
        // red line from 100, 600 to 1900, 600 (past the bottom too), a label far
        // right.
        const std::string design =
            "\"start1\"\r\n1\r\n1\r\n0\r\n0\r\n0\r\n1\r\n1\r\n"
            "\"pump1\"\r\n" +
            [] {
                std::string cells;
                for (int a = 0; a < 37; ++a)
                    cells += a == 19   ? "3000\r\n"
                             : a == 20 ? "4500\r\n"
                             : a == 32 ? "\"y\"\r\n"
                                       : "0\r\n";
                return cells;
            }() +
            "\"vessel1\"\r\n" +
            [] {
                std::string cells;
                for (int a = 0; a < 37; ++a)
                    cells += a == 19   ? "27000\r\n"
                             : a == 20 ? "4500\r\n"
                             : a == 32 ? "\"y\"\r\n"
                                       : "0\r\n";
                return cells;
            }() +
            "\"control valve1\"\r\n\"valve1\"\r\n\"flowmeter1\"\r\n"
            "\"shapes\"\r\n1500\r\n9000\r\n28500\r\n9000\r\n-1\r\n255\r\n0\r\n0\r\n0\r\n2\r\n"
            "\"Label\"\r\n24000\r\n7500\r\n\"Far label\"\r\n0\r\n0\r\n\"Arial\"\r\n10\r\n0\r\n0\r\n"
            "16777215\r\n10\r\n"
            "\"end\"\r\n1\r\n1\r\n\"c:\\data.dat\"\r\n2000\r\n9000\r\n0\r\n\"##.00\"\r\n0\r\n";
        const QString path = dir_.filePath("wide.pro");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(design.data(), qint64(design.size()));
        f.close();
        app_->files.names.push_back(path.toStdString());
        window_->run_command("mnuopen");
        QVERIFY(app_->messages.boxes.empty());
        QVERIFY(canvas().width() < 1000);
    }
    void cleanup()
    {
        window_.reset();
        app_.reset();
    }

    void theExportCoversTheWholeDesign()
    {
        const QRect area = drawing_area(canvas());
        // From the pump's frame (left 200 - 21) and the line's start less their
        // margins to the line's end and its pen past the right edge.
        QCOMPARE(area.left(), 100 - 1 - 10);
        QVERIFY(area.right() >= 1900 + 10 - 1);
        QVERIFY(area.width() > canvas().width() * 2);
        const QByteArray png = exported("wide.png");
        QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), area.size() * canvas().devicePixelRatioF());
        // The vessel's icon, far outside the window, is in the picture (its frame
        // is black), and so is the line's far end.
        const QPoint vessel = QPoint(1800 - 21, 300) - area.topLeft();
        QCOMPARE(image.pixelColor(vessel), QColor(Qt::black));
        QCOMPARE(image.pixelColor(QPoint(1890, 600) - area.topLeft()), QColor(Qt::red));
        // The label far right.
        bool label_text = false;
        for (int x = 1600 - area.left() - 40; x < 1600 - area.left() + 40 && !label_text; ++x)
            label_text = image.pixelColor(x, 500 - area.top()).value() < 100;
        QVERIFY(label_text);
    }

    void theBytesDoNotDependOnWhatTheWindowShows()
    {
        const QByteArray wide = exported("a.png");
        const QByteArray wide_svg = exported("a.svg");
        window_->resize(420, 330);
        QTest::qWait(20);
        QCOMPARE(QCryptographicHash::hash(exported("b.png"), QCryptographicHash::Sha256),
                 QCryptographicHash::hash(wide, QCryptographicHash::Sha256));
        QCOMPARE(exported("b.svg"), wide_svg);
        window_->run_command("mnucopydrawing");
        const std::string& copied = app_->clipboard.png;
        QCOMPARE(QImage::fromData(QByteArray(copied.data(), qsizetype(copied.size())), "PNG"),
                 QImage::fromData(wide, "PNG"));
    }

    void aSelectionExportsItsOwnBox()
    {
        canvas().set_selection({PartRef::item(Kind::Pump, 0)});
        // The pump's box (its anchor 200, 300 and 21 pixels either side) and the
        // margin; the vessel and the line are outside.
        QCOMPARE(drawing_area(canvas()), QRect(QPoint(169, 269), QPoint(231, 331)));
        const QImage image = QImage::fromData(exported("pump.png"), "PNG");
        QCOMPARE(image.size(), QSize(63, 63) * canvas().devicePixelRatioF());
        canvas().set_selection({});
        QVERIFY(drawing_area(canvas()).width() > canvas().width() * 2);
    }

    void anEmptyDesignExportsTheCanvasAsItShows()
    {
        window_->run_command("mnunew");
        QCOMPARE(drawing_area(canvas()), canvas().rect());
    }
};

QTEST_MAIN(WholeDrawingExportTest)
#include "whole_drawing_export_test.moc"
