/*
 * Builds a MainWindow on a FakeApp whose settings file lives at cfg/flowrig.ini in a temporary
 * directory. Tests check the sizes, colours, settings cells, status panels and actions that come
 * from the defaults or from that file, and what shutdown writes back. Tests that need a file write
 * it themselves with CRLF lines, and init removes it first because the directory lasts across test
 * functions. Errors are observed through the fake's recorded message boxes.
 */
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "settings/ui/settings_dialog.h"
#include "support/app_fakes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace flowrig;
using flowrig::testing::FakeApp;

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // The cfg subdirectory is not created here; tests that write the file make it with mkpath, and
    // the others rely on the file being absent.
    QString ini() const { return dir_.filePath("cfg/flowrig.ini"); }
    MainWindowOptions options() const { return {0, ini().toStdString()}; }
    QString read_ini() const
    {
        QFile f(ini());
        // Empty when the file cannot be opened; otherwise the bytes are read as Latin-1.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

private slots:
    // dir_ lives as long as the test object, so without this a file written by one test would be
    // read by the next.
    void init() { QFile::remove(ini()); }

    void startsWithTheDefaultsWithoutASettingsFile()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        QCOMPARE(w.objectName(), QString("Form1"));
        QCOMPARE(w.windowTitle(), QString("Flowrig  - Press F1 for Help"));
        QCOMPARE(w.width_twips(), 9660.0);
        QCOMPARE(w.height_twips(), 7000.0);
        QCOMPARE(w.canvas()->background(), QColor(Qt::white));
        // Whole pixels: within one pixel's twips of the settings.
        QVERIFY(std::abs(w.canvas()->to_twips(w.grid()->width()) - 9528.0) < 15);
        QVERIFY(std::abs(w.canvas()->to_twips(w.grid()->height()) - 1788.0) < 15);
        QCOMPARE(w.grid()->columnCount(), 9);
        QCOMPARE(w.editor().settings().at(0, 3).text(), std::string("1788"));
        QCOMPARE(w.editor().settings().at(1, 3).text(), std::string("9528"));
        QCOMPARE(w.editor().settings().at(0, 4).text(), std::string("##.00"));
        QCOMPARE(w.editor().draw().line_settings[5].text(), std::string("10"));
        QCOMPARE(w.editor().draw().line_settings[6].text(), std::string("40"));
        QVERIFY(w.editor().sheet().equipment.at(36, 109).equals_number(0));
        QVERIFY(app.messages.boxes.empty());
        for (QAction* a : w.findChildren<QAction*>("mnufile1"))
            QVERIFY(!a->isVisible());
        QCOMPARE(w.status_panel(1)->text(), QString("Start Time"));
        QCOMPARE(w.status_panel(3)->text(), QString("End Time"));
        QCOMPARE(w.status_panel(5)->text(), QString("Current time"));
        QVERIFY(w.status_panel(2)->text().isEmpty());
        QVERIFY(w.findChild<QToolBar*>("Toolbar1"));
    }

    void widensEveryGridColumnByTheCellWidth()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        int first = w.grid()->columnWidth(0);
        for (int c = 1; c < 9; ++c)
            QCOMPARE(w.grid()->columnWidth(c), first);
        // Each part is converted on its own and rounds separately, so the width is to_pixels(600)
        // plus to_pixels(1350), not to_pixels(1950).
        QCOMPARE(first, w.canvas()->to_pixels(600) + w.canvas()->to_pixels(1350));
    }

    void readsTheSettingsFile()
    {
        QDir().mkpath(dir_.filePath("cfg"));
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Keys have a space after the equals sign and lines end in CRLF; save= 1 under [grid] is
        // what sets settings cell (1, 4).
        f.write("[settings]\r\nwidth= 12000\r\nheight= 9000\r\n[grid]\r\nbackgroundprogram=255\r\n"
                "save= 1\r\n");
        f.close();
        FakeApp app;
        MainWindow w(app.ctx, options());
        QCOMPARE(w.width_twips(), 12000.0);
        QCOMPARE(w.height_twips(), 9000.0);
        // backgroundprogram=255 is expected to give a pure red canvas background.
        QCOMPARE(w.canvas()->background(), QColor(255, 0, 0));
        QVERIFY(w.editor().settings().at(1, 4).equals_number(1));
        // The dialog was made before the save flag was read: its box is clear.
        QVERIFY(!w.settings_dialog()->save_default_box()->isChecked());
    }

    void junkWindowSizesOverflowOrAreFitted_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("overflow");
        QTest::addColumn<int>("width");  // -1 least usable, -2 the whole screen, else pixels
        QTest::addColumn<int>("height"); // the same
        // The first four rows hold values outside the 32-bit range, one of them in the [grid]
        // section, and each must raise a single overflow message.
        QTest::newRow("beyond 32 bits") << QByteArray("width=99999999999") << true << 0 << 0;
        QTest::newRow("1E+15") << QByteArray("width=1E+15") << true << 0 << 0;
        QTest::newRow("below 32 bits") << QByteArray("height=-2147483649") << true << 0 << 0;
        QTest::newRow("grid beyond 32 bits")
            << QByteArray("width=9660\r\n[grid]\r\nheight=3E+9") << true << 0 << 0;
        QTest::newRow("wider than the screen")
            << QByteArray("width=251658240") << false << -2 << 467;
        QTest::newRow("largest cell value")
            << QByteArray("width=2147483647\r\nheight=2147483647") << false << -2 << -2;
        // In the fitted rows, a value that cannot be used falls back to the least usable size, and
        // one that is too large falls back to the whole screen.
        QTest::newRow("negative") << QByteArray("width=-5000") << false << -1 << 467;
        QTest::newRow("zero") << QByteArray("height=0") << false << 644 << -1;
        QTest::newRow("NaN") << QByteArray("width=NaN\r\nheight=NaN") << false << -1 << -1;
        QTest::newRow("text") << QByteArray("width=wide") << false << -1 << 467;
        // 7500 by 6000 twips gives 500 by 400 pixels here, which is 15 twips per pixel.
        QTest::newRow("a sane size")
            << QByteArray("width=7500\r\nheight=6000") << false << 500 << 400;
    }

    void junkWindowSizesOverflowOrAreFitted()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, overflow);
        QFETCH(int, width);
        QFETCH(int, height);
        QDir().mkpath(dir_.filePath("cfg"));
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The row is written under [settings], so a row's own [grid] line starts a second section.
        f.write("[settings]\r\n" + settings + "\r\n");
        f.close();
        FakeApp app;
        MainWindow w(app.ctx, options());
        const QSize screen = w.screen()->availableGeometry().size();
        if (overflow) {
            // Start-up reports the overflow and stops there.
            QCOMPARE(app.messages.boxes.size(), size_t(1));
            QVERIFY(QString::fromStdString(app.messages.boxes[0].text)
                        .startsWith("Ensure all data files are in working directory,"));
            QVERIFY(QString::fromStdString(app.messages.boxes[0].text).endsWith("Error 6Overflow"));
        } else {
            QVERIFY(app.messages.boxes.empty());
            const int least_width = w.menuBar()->sizeHint().width();
            // Maps a row's code to pixels: -1 to least, -2 to whole, and any other value as it
            // stands; for example, a width of -2 expects the screen width.
            auto expect = [](int code, int least, int whole) {
                return code == -1 ? least : code == -2 ? whole : code;
            };
            QCOMPARE(w.width(), expect(width, least_width, screen.width()));
            // No exact least height is given, so a fitted height is only required to exceed the
            // menu bar's height by more than 100 pixels.
            if (height == -1)
                QVERIFY(w.height() > w.menuBar()->sizeHint().height() + 100);
            else
                QCOMPARE(w.height(), expect(height, 0, screen.height()));
        }
        // Never more than the screen, and so never a huge back image.
        QVERIFY(w.width() > 100 && w.height() > 100);
        // The least usable width is the menu bar's, which may exceed the screen, hence the max.
        QVERIFY(w.width() <= std::max(screen.width(), w.menuBar()->sizeHint().width()));
        QVERIFY(w.height() <= screen.height());
        QVERIFY(w.grid()->width() <= screen.width() && w.grid()->height() <= screen.height());
        // The window is shown and exposed so that the canvas has its laid-out size before it is
        // measured.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.canvas()->width() <= screen.width() && w.canvas()->height() <= screen.height());
    }

    void exitWithoutTheBoxTickedWritesNothing()
    {
        FakeApp app;
        {
            MainWindow w(app.ctx, options());
            w.shutdown(true);
        }
        QVERIFY(!QFile::exists(ini()));
    }

    void shutdownWritesWhenTheBoxIsTicked_data()
    {
        QTest::addColumn<bool>("from_exit");
        QTest::addColumn<QString>("decimals");
        QTest::newRow("File, Exit writes the number format") << true << "##.00";
        QTest::newRow("the close box writes the decimal box") << false << ".000";
    }

    void shutdownWritesWhenTheBoxIsTicked()
    {
        QFETCH(bool, from_exit);
        QFETCH(QString, decimals);
        FakeApp app;
        MainWindow w(app.ctx, options());
        // The decimal box is set to .000 in both rows: only the close-box path writes it, while
        // File, Exit writes the ##.00 number format.
        w.settings_dialog()->decimals_box()->setEditText(".000");
        w.settings_dialog()->save_default_box()->setChecked(true);
        w.shutdown(from_exit);
        QString text = read_ini();
        // Entries are written in 'key= value' form, the same spacing the reader accepts in
        // readsTheSettingsFile.
        QVERIFY(text.contains("[settings]\r\nwidth= 9660"));
        QVERIFY(text.contains("background= 0"));
        QVERIFY(text.contains("decimals=" + decimals));
        QVERIFY(app.messages.boxes.empty());
    }

    void unwritableSettingsAreReportedAndShutdownGoesOn()
    {
        QDir().mkpath(dir_.filePath("cfg"));
        // A plain file named blocker sits where the path needs a directory, so the ini cannot be
        // created under it.
        QFile blocker(dir_.filePath("cfg/blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FakeApp app;
        MainWindowOptions o{0, dir_.filePath("cfg/blocker/flowrig.ini").toStdString()};
        MainWindow w(app.ctx, o);
        w.settings_dialog()->save_default_box()->setChecked(true);
        w.shutdown(true);
        // Exactly one box reports the write error, and shutdown still returns normally.
        QCOMPARE(app.messages.boxes.size(), size_t(1));
        QVERIFY(QString::fromStdString(app.messages.boxes[0].text)
                    .startsWith("Error : Undetermined error has occured 76"));
    }

    void gridFollowsTheResizeRule()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.apply_grid_resize_rule();
        QCOMPARE(w.grid()->width(), w.width());
        // The grid keeps its 1788-twip share scaled by inner height over full height; for example,
        // an inner height of half the window gives 894 twips.
        double expected = 1788.0 * w.inner_height_twips() / w.height_twips();
        QVERIFY(std::abs(w.canvas()->to_twips(w.grid()->height()) - expected) <= 15);
    }

    void statusPanelsStandSideBySideCutAtTheEdge()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int width = w.canvas()->to_pixels(2540);
        // Six panels of 2540 twips each, placed end to end from x 0: panel n starts at (n - 1)
        // times the width, so panel 3 starts at twice the width.
        for (int n = 1; n <= 6; ++n) {
            QLabel* panel = w.status_panel(n);
            QCOMPARE(panel->width(), width);
            QCOMPARE(panel->x(), (n - 1) * width);
        }
        // Their strip ends within the window, which cuts off the rest.
        QWidget* strip = w.status_panel(1)->parentWidget();
        QVERIFY(strip->mapTo(&w, QPoint(strip->width(), 0)).x() <= w.width());
        // At 900 pixels the window cuts off panel 6, so less than its full width is visible.
        QVERIFY(w.status_panel(6)->visibleRegion().boundingRect().width() < width);
    }

    void calculatorOpensWithoutBlocking()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        // trigger returns with the calculator already shown, so it is not run as a blocking modal
        // dialog.
        w.action("mnucal")->trigger();
        auto* calc = w.findChild<QWidget*>("Calculator");
        QVERIFY(calc);
        QVERIFY(calc->isVisible());
        QVERIFY(!calc->isModal());
    }

    void gridEntryTogglesTheGrid()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        // Shown first, because the grid's isVisible can only be true once the window itself is
        // visible.
        w.show();
        QAction* grid = w.action("mnugrid");
        QVERIFY(grid->isChecked());
        grid->trigger();
        QVERIFY(!grid->isChecked());
        QVERIFY(!w.grid()->isVisible());
        grid->trigger();
        QVERIFY(grid->isChecked());
        QVERIFY(w.grid()->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
