/*
 * Builds a MainWindow on a FakeApp and compares its menu bar and toolbar against fixed tables. It
 * then triggers commands by action and checks the design, the canvas tool mode and the run
 * controller. Menu actions are looked up with w.action by name, and a name it does not return is
 * found with findChild. The run test puts a QtClock on the ctx before the window is built, so the
 * run is paced in real time.
 */
#include "app/main_window.h"
#include "app/qt_services.h"
#include "app/run_commands.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "simulation/run_controller.h"
#include "support/app_fakes.h"
#include "support/design_edits.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace flowrig;
using flowrig::testing::FakeApp;

// The menu tree and the toolbar as the user sees them: captions with their access
// keys, hidden entries, check marks, and what each command does.
class MenusTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The settings file path is inside the temporary directory, so no settings file from elsewhere
    // is read.
    MainWindowOptions options() const { return {0, dir_.filePath("flowrig.ini").toStdString()}; }

private slots:
    void menuTreeMatchesTheCommands()
    {
        // visible and checked are written as 1 and 0 in the table, and an empty caption marks a
        // separator.
        struct Entry {
            const char* caption;
            bool visible;
            bool checked;
        };
        struct Menu {
            const char* caption;
            std::vector<Entry> entries;
        };
        // Eight top-level menus in bar order. The only entries checked at start are Draw's &Solid
        // and Display's &Grid. The hidden ones are &Save, &file1 to &file3, &Unload scenario and
        // &Fluid.
        const std::vector<Menu> expected = {
            {"&File",
             {{"&New", 1, 0},
              {"&Open", 1, 0},
              {"", 1, 0},
              {"&Save", 0, 0},
              {"save &As", 1, 0},
              {"E&xport results\u2026", 1, 0},
              {"Save r&un as scenario\u2026", 1, 0},
              {"", 1, 0},
              {"&Printer", 1, 0},
              {"&Print", 1, 0},
              {"Export &drawing…", 1, 0},
              {"", 1, 0},
              {"&file1", 0, 0},
              {"&file2", 0, 0},
              {"&file3", 0, 0},
              {"", 1, 0},
              {"&Exit", 1, 0}}},
            {"&Edit",
             {{"&Delete line", 1, 0},
              {"delete i&Tem", 1, 0},
              {"", 1, 0},
              {"&Edit text", 1, 0},
              {"", 1, 0},
              {"&Clear all", 1, 0},
              {"", 1, 0},
              {"&Undo", 1, 0},
              {"&Redo", 1, 0},
              {"", 1, 0},
              {"Cop&y drawing", 1, 0},
              {"", 1, 0},
              {"Cut", 1, 0},
              {"C&opy", 1, 0},
              {"&Paste", 1, 0},
              {"Dup&licate", 1, 0},
              {"&Align", 1, 0}}},
            {"&Insert",
             {{"&Text", 1, 0},
              {"", 1, 0},
              {"&Control Valve", 1, 0},
              {"&Flowmeters", 1, 0},
              {"&Pump", 1, 0},
              {"&Valves", 1, 0},
              {"v&Essels", 1, 0}}},
            {"&Draw",
             {{"&Solid", 1, 1},
              {"&Dashed", 1, 0},
              {"", 1, 0},
              {"&Line", 1, 0},
              {"dl&Ine", 1, 0},
              {"&Arrow", 1, 0},
              {"&Circle", 1, 0},
              {"&Square", 1, 0}}},
            {"&Display",
             {{"&Grid", 1, 1},
              {"&Calculator", 1, 0},
              {"", 1, 0},
              {"Zoom &in", 1, 0},
              {"Zoom &out", 1, 0},
              {"Zoom &100 %", 1, 0},
              {"&Fit drawing", 1, 0},
              {"", 1, 0},
              {"&Snap to grid", 1, 0},
              {"Item &names", 1, 0},
              {"&Trends", 1, 0}}},
            {"&Functions",
             {{"&Start", 1, 0},
              {"s&Top", 1, 0},
              {"", 1, 0},
              {"&Pause", 1, 0},
              {"Step &once", 1, 0},
              {"Spee&d", 1, 0},
              {"&Log run messages", 1, 0},
              {"", 1, 0},
              {"S&cenario\u2026", 1, 0},
              {"&Unload scenario", 0, 0}}},
            {"&Properties", {{"&p&Roperties", 1, 0}, {"&Fluid", 0, 0}}},
            {"&Help", {{"&Help", 1, 0}, {"&About", 1, 0}}},
        };
        FakeApp app;
        MainWindow w(app.ctx, options());
        QList<QAction*> top = w.menuBar()->actions();
        // Counts are compared before indexing, so a missing menu or entry fails here instead of
        // reading out of range.
        QCOMPARE(top.size(), qsizetype(expected.size()));
        for (size_t m = 0; m < expected.size(); ++m) {
            QCOMPARE(top[qsizetype(m)]->text(), QString(expected[m].caption));
            QList<QAction*> entries = top[qsizetype(m)]->menu()->actions();
            QCOMPARE(entries.size(), qsizetype(expected[m].entries.size()));
            for (size_t e = 0; e < entries.size(); ++e) {
                const Entry& x = expected[m].entries[e];
                QAction* a = entries[qsizetype(e)];
                // Names the menu and entry index in failure messages, since QVERIFY2 would
                // otherwise report only the condition.
                QString where = QString("%1 entry %2").arg(expected[m].caption).arg(e);
                // *x.caption == 0 holds only for an empty caption, which the table uses for
                // separators.
                if (*x.caption == 0)
                    QVERIFY2(a->isSeparator(), qPrintable(where));
                else
                    QCOMPARE(a->text(), QString(x.caption));
                // Visibility and check state are compared for separators too.
                QVERIFY2(a->isVisible() == x.visible, qPrintable(where));
                QVERIFY2(a->isChecked() == x.checked, qPrintable(where));
            }
        }
        // The hidden entries are disabled too and carry no command.
        QVERIFY(!w.action("mnusave")->isEnabled());
        QVERIFY(!w.action("mnufluid")->isEnabled());
    }

    void toolbarHasItsFourteenKeyedButtons()
    {
        const std::vector<std::pair<const char*, const char*>> expected = {
            {"tbnew", "New Design"},
            {"tbopen", "open file"},
            {"tbsave", "Save"},
            {"delete", "Delete"},
            {"print", "Print"},
            {"nor", "Flowmeter"},
            {"gand", "Pump"},
            {"nand", "Vessel"},
            {"orgate", "Control Valve"},
            {"ngate", "Valve"},
            {"time", "Time"},
            {"tblstart", "Start Process"},
            {"tblstop", "Stop Process"},
            {"tblclear", "Clear Data"},
        };
        FakeApp app;
        MainWindow w(app.ctx, options());
        QList<QAction*> actions = w.toolbar()->actions();
        // The run's Pause and speed chooser come after the fourteen.
        QCOMPARE(actions.size(), qsizetype(expected.size()) + 2);
        QCOMPARE(actions[14]->objectName(), QString("tblpause"));
        // The speed chooser is a widget in the toolbar, so its name is read through
        // widgetForAction.
        QCOMPARE(w.toolbar()->widgetForAction(actions[15])->objectName(), QString("tblspeed"));
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(actions[qsizetype(i)]->objectName(), QString(expected[i].first));
            QCOMPARE(actions[qsizetype(i)]->toolTip(), QString(expected[i].second));
            QVERIFY(!actions[qsizetype(i)]->icon().isNull());
        }
    }

    void toolbarAndMenuPlaceTheSameItems_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind");
        // Each toolbar command is paired with its Insert menu entry and the kind both should
        // place; the kind is stored as int for the data column.
        QTest::newRow("gand") << "gand" << int(Kind::Pump);
        QTest::newRow("mnupump") << "mnupump" << int(Kind::Pump);
        QTest::newRow("nand") << "nand" << int(Kind::Vessel);
        QTest::newRow("mnuvessels") << "mnuvessels" << int(Kind::Vessel);
        QTest::newRow("orgate") << "orgate" << int(Kind::ControlValve);
        QTest::newRow("mnucontrolvalve") << "mnucontrolvalve" << int(Kind::ControlValve);
        QTest::newRow("ngate") << "ngate" << int(Kind::DivertValve);
        QTest::newRow("mnuvalves") << "mnuvalves" << int(Kind::DivertValve);
        QTest::newRow("nor") << "nor" << int(Kind::Flowmeter);
        QTest::newRow("mnuflowmeter") << "mnuflowmeter" << int(Kind::Flowmeter);
    }

    void toolbarAndMenuPlaceTheSameItems()
    {
        QFETCH(QString, command);
        QFETCH(int, kind);
        FakeApp app;
        MainWindow w(app.ctx, options());
        // Falls back to findChild when w.action returns null for the name.
        if (QAction* a = w.action(command))
            a->trigger();
        else
            w.findChild<QAction*>(command)->trigger();
        // One trigger must place exactly one item of its kind and none of any other, so gand gives
        // one Pump and zero Vessels.
        QCOMPARE(w.editor().sheet().count(static_cast<Kind>(kind)), 1);
        for (Kind other : kAllKinds)
            if (other != static_cast<Kind>(kind))
                QCOMPARE(w.editor().sheet().count(other), 0);
    }

    void escapeAndBackgroundDoubleClickLeaveDeleteMode()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Esc with no delete mode changes nothing.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.canvas()->tool().delete_mode());
        w.findChild<QAction*>("delete")->trigger();
        QVERIFY(w.canvas()->tool().delete_mode());
        QCOMPARE(w.canvas()->cursor().shape(), Qt::WhatsThisCursor);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.canvas()->tool().delete_mode());
        // delete i&Tem from the Edit menu enters the same delete mode as the toolbar button.
        w.action("mnuedititem")->trigger();
        QVERIFY(w.canvas()->tool().delete_mode());
        // The design is empty, so (300, 350) is background, and a double click there leaves delete
        // mode.
        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, QPoint(300, 350));
        QVERIFY(!w.canvas()->tool().delete_mode());
    }

    void closingTheWindowEndsARunAtOnce()
    {
        QtClock clock; // the run paces itself by a real clock here
        FakeApp app;
        // Set before the window is built, since the window is built on this ctx.
        app.ctx.clock = &clock;
        MainWindow w(app.ctx, options());
        w.show();
        // One flowmeter at position 1 and one pump at position 2, enough for Start to begin a run
        // rather than refuse it.
        flowrig::testing::edit_design(w.editor(), [](Flowsheet& sheet) {
            sheet.count(Kind::Flowmeter) = 1;
            sheet.count(Kind::Pump) = 1;
            sheet.at(attr::kPosition, slot_of(Kind::Flowmeter, 0)) = Cell("1");
            sheet.at(attr::kPosition, slot_of(Kind::Pump, 0)) = Cell("2");
        });
        // Queued before Start, so the close fires from the event loop at 200 ms while the run is
        // going.
        QTimer::singleShot(200, &w, [&w] { w.close(); });
        QElapsedTimer elapsed;
        elapsed.start();
        w.action("mnustart")->trigger(); // the run goes on in the events
        // Polls the run controller for up to 5000 ms while processing events.
        QTRY_VERIFY_WITH_TIMEOUT(!run_controller_of(w)->running(), 5000);
        QVERIFY(elapsed.elapsed() < 5000);
        QVERIFY(app.messages.boxes.empty());
        QVERIFY(!w.isVisible());
    }

    void stopWithoutARunOnlyRaisesTheFlag()
    {
        FakeApp app;
        MainWindow w(app.ctx, options());
        w.action("mnustop")->trigger();
        QVERIFY(app.messages.boxes.empty());
        // Start then refuses the empty design, as the stop flag is cleared first.
        w.action("mnustart")->trigger();
        QCOMPARE(app.messages.boxes.size(), size_t(1));
        QVERIFY(QString::fromStdString(app.messages.boxes[0].text)
                    .startsWith("Error : There are no ending equipment process items"));
    }
};

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
