// Run control in the window: the run at Max against flowrig-run, the run log, the
// trends, the export and the run preferences.

#include "app/main_window.h"
#include "app/results_commands.h"
#include "app/run_commands.h"
#include "app/run_log_dock.h"
#include "app/trend_chart.h"
#include "app/trends_dock.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "files/design_file.h"
#include "settings/ui/settings_dialog.h"
#include "simulation/fakes.h"
#include "simulation/sim_clock.h"
#include "support/app_fakes.h"

#include "run_main.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <locale>
#include <memory>
#include <sstream>

using namespace flowrig;
using flowrig::testing::DesignBuilder;
using flowrig::testing::FakeApp;

namespace {

QByteArray bytes_of(const QString& path)
{
    QFile f(path);
    // An unopenable file reads as the text (missing), so two missing files would compare equal.
    // This is why the window's data file is first checked to be over 1000 bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Some desktops write 1,5 for one and a half.
struct CommaPoint : std::numpunct<char> {
    // Installed as the global C++ locale around the export, whose CSV must still match the
    // runner's byte for byte.
    char do_decimal_point() const override { return ','; }
};

// One main window on the fakes, with a design opened from a file.
struct Window {
    FakeApp app;
    std::unique_ptr<MainWindow> w;

    explicit Window(const QString& ini)
    {
        w = std::make_unique<MainWindow>(app.ctx, MainWindowOptions{0, ini.toStdString()});
        // Shown so that the visibility checks on docks and labels hold.
        w->show();
    }
    RunCommands& run() { return *run_commands_of(*w); }
    // Start, and the events until the run has ended.
    void start_and_wait()
    {
        w->run_command("mnustart");
        // Waits up to 30 s of events for the session to stop running.
        QTRY_VERIFY_WITH_TIMEOUT(!run().session().running(), 30000);
    }
    ResultsCommands& results() { return *results_commands_of(*w); }
    void open(const std::string& path)
    {
        // FakeApp hands this name to the Open command in place of a file dialog.
        app.files.names = {path};
        w->run_command("mnuopen");
    }
    // Process time, capture interval and data file, applied as the settings dialog does.
    void settle(const QString& minutes, const QString& capture, const QString& data)
    {
        SettingsDialog* d = w->settings_dialog();
        d->findChild<QLineEdit*>("protime")->setText(minutes);
        d->findChild<QLineEdit*>("time_interval")->setText(capture);
        d->findChild<QLineEdit*>("file_name_dir")->setText(data);
        // The values are entered as typed text, so the dialog's own parsing is part of what the
        // test runs.
        d->apply();
    }
};

// F0 (start, 100) -> P0 (manual 50 %) -> V0 -> C0 (end item), and P1 feeding P2.
std::string write_chain(const QString& path, bool pump_into_pump = false)
{
    Flowsheet sheet;
    SettingsTable settings;
    DesignBuilder d(sheet);
    d.start_flowmeter(0, 100);
    d.place(Kind::Pump, 0);
    d.pump_manual(0, 50);
    d.place(Kind::Vessel, 0);
    d.vessel(0, 10000, 1000, 7);
    // With pump_into_pump the valve is no longer the end item. Pump 1 after it is, and Pump 2 is
    // linked from Pump 1.
    d.place(Kind::ControlValve, 0, pump_into_pump ? kPositionBetween : kPositionEnd);
    d.control_manual(0, 80);
    d.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    d.link(Kind::Pump, 0, Kind::Vessel, 0);
    d.link(Kind::Vessel, 0, Kind::ControlValve, 0);
    if (pump_into_pump) {
        d.place(Kind::Pump, 1, kPositionEnd);
        d.link(Kind::ControlValve, 0, Kind::Pump, 1);
        d.place(Kind::Pump, 2);
        d.link(Kind::Pump, 1, Kind::Pump, 2);
    }
    std::string file = path.toStdString();
    // Written in binary mode so the bytes of write_design reach the file unchanged. The path is
    // returned as std::string for FakeApp and run_main.
    std::ofstream(file, std::ios::binary) << write_design(sheet, settings);
    return file;
}

} // namespace

class RunControlTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString ini() const { return path("flowrig.ini"); }

private slots:
    // Runs before every test, so each window starts from the default run settings.
    void init() { QFile::remove(ini()); }

    void windowAtMaxWritesTheRunnersBytes()
    {
        Window win(ini());
        win.open(write_chain(path("chain.pro")));
        // Three minutes of process time with a capture interval of 7.
        win.settle("3", "7", path("window.dat"));
        QSignalSpy started(&win.run(), &RunCommands::about_to_start);
        QSignalSpy running(&win.run(), &RunCommands::running_changed);
        win.w->findChild<QAction*>("mnuspeedmax")->trigger();
        // The view the user chose stays through the run's redraws.
        Canvas& canvas = *win.w->canvas();
        canvas.set_zoom(2.0);
        canvas.horizontalScrollBar()->setValue(canvas.horizontalScrollBar()->maximum() / 2);
        // Zoom and scroll are set before the run, so the checks after it show that the run's
        // redraws kept them.
        const int scrolled = canvas.horizontalScrollBar()->value();
        QVERIFY(scrolled > 0);
        win.start_and_wait();
        QCOMPARE(canvas.zoom(), 2.0);
        QCOMPARE(canvas.horizontalScrollBar()->value(), scrolled);
        QCOMPARE(started.count(), 1);
        // running_changed fires twice: true when the run starts and false when it ends.
        QCOMPARE(running.count(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        // Steps fall one second apart, as the 00:00:01 times show, so 3 minutes give 180 steps.
        QCOMPARE(int(win.run().session().result().steps), 180);

        // File, Export results, under a desktop that writes decimal commas.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The Qt default and the global C++ locale both use decimal commas only for the export.
        // Both are restored afterwards, so later steps run in the C locale.
        std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
        win.app.files.names = {path("window.csv").toStdString()};
        win.w->findChild<QAction*>("mnuexport")->trigger();
        std::locale::global(old);
        QLocale::setDefault(QLocale::c());

        std::ostringstream out, err;
        // The runner gets the decimals of the window's number format, or 2 when it gives none, so
        // both write the same digits.
        int decimals = picture_decimals(win.w->editor().settings().number_format()).value_or(2);
        int status = run_main({"--minutes", "3", "--capture", "7", "--data",
                               path("runner.dat").toStdString(), "--decimals",
                               std::to_string(decimals), "--start", "10:00:00", "--csv",
                               path("runner.csv").toStdString(), path("chain.pro").toStdString()},
                              out, err);
        QCOMPARE(status, 0);
        QVERIFY(bytes_of(path("window.dat")).size() > 1000);
        // The window's run and the command-line runner, given the same options, must write
        // identical data files.
        QCOMPARE(bytes_of(path("window.dat")), bytes_of(path("runner.dat")));
        QByteArray csv = bytes_of(path("window.csv"));
        QCOMPARE(csv, bytes_of(path("runner.csv")));
        QVERIFY(csv.startsWith("time,Flowmeter 0 Flow In,Flowmeter 0 Flow Out,Pump 0 Flow In,"));
        // 181 CRLF line ends: one header line plus one line for each of the 180 steps.
        QCOMPARE(csv.count("\r\n"), 181);
        // The first step's row is written with plain integers and commas as separators only,
        // despite the comma locale.
        QVERIFY(csv.contains("\r\n00:00:01,100,100,100,50,50,7,"));
    }

    void stepOnceWithoutARunShowsTheTimeOfItsStep_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::newRow("Max") << "mnuspeedmax";
        QTest::newRow("600x") << "mnuspeed600";
        QTest::newRow("1x") << "mnuspeed1";
    }

    // F10 with no run: one step, then the run stands paused. The current time shows
    // the time of that step at once, at Max as at 1x (the real clock stands still).
    void stepOnceWithoutARunShowsTheTimeOfItsStep()
    {
        QFETCH(QString, speed);
        Window win(ini());
        win.open(write_chain(path("step.pro")));
        // One minute of process time and a capture interval of 0.
        win.settle("1", "0", path("step.dat"));
        win.w->findChild<QAction*>(speed)->trigger();
        const WallTime start = win.app.clock.now;
        SimulatedClock at(start);
        // at is the wall time one second after the start, the time that the single step must show.
        at.advance_by(1);
        win.w->run_command("mnustep");
        RunSession& session = win.run().session();
        // Below Max the step waits on the fake clock, so after 50 ms its seconds and wall time are
        // moved on by hand.
        if (speed != "mnuspeedmax") { // the real clock moves on a second
            QTimer::singleShot(50, [&] {
                win.app.clock.seconds += 1.0;
                win.app.clock.now = at.wall_time();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(int(session.session_state()), int(SessionState::Paused), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(int(session.process_seconds()), 1, 5000);
        // Panel 6 shows the step's time and panel 2 keeps the start time.
        QTRY_COMPARE_WITH_TIMEOUT(win.w->status_panel(6)->text(),
                                  QString::fromStdString(time_text(at.wall_time())), 500);
        QCOMPARE(win.w->status_panel(2)->text(), QString::fromStdString(time_text(start)));
        // Stop ends the paused run, so the test finishes with no session running.
        win.w->run_command("mnustop");
        QTRY_VERIFY_WITH_TIMEOUT(!session.running(), 5000);
    }

    void runLogCountsRepeatsAndClearsWithClearData()
    {
        Window win(ini());
        win.open(write_chain(path("pumps.pro"), true));
        // 0.1 minutes gives 6 steps. Pump 1 repeats its message at each of them, which the log
        // keeps as one row with the count 6.
        win.settle("0.1", "0", path("log.dat"));
        win.w->findChild<QAction*>("mnuspeedmax")->trigger();
        win.start_and_wait();
        QVERIFY(win.app.messages.boxes.empty());
        auto* dock = win.w->findChild<RunLogDock*>("run_log");
        QTableWidget* table = dock->table();
        QVERIFY(dock->isVisible());
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 0)->text(), QString("00:00:01"));
        QCOMPARE(table->item(0, 1)->text(), QString("Pump 1"));
        QCOMPARE(table->item(0, 2)->text(), QString(kTwoInARow));
        QCOMPARE(table->item(0, 3)->text(), QString("6"));
        // tblclear empties the log table.
        win.w->run_command("tblclear");
        QCOMPARE(table->rowCount(), 0);

        // At 1x without the tick, the boxes of old.
        win.w->findChild<QAction*>("mnuspeed1")->trigger();
        win.app.clock.seconds = 0;
        // 2/60 minutes gives two steps. The timer below advances the fake clock by 0.5 s each
        // millisecond, so a 1x run does not wait on real time.
        win.settle(QString::number(2.0 / 60.0), "0", path("log.dat"));
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { win.app.clock.seconds += 0.5; });
        tick.start(1);
        win.start_and_wait();
        // Without the log tick, each step's message comes as a box, one per step, and the table
        // stays empty.
        QCOMPARE(win.app.messages.boxes.size(), size_t(2));
        QCOMPARE(table->rowCount(), 0);
    }

    void chartSeriesOfAKnownRun()
    {
        Window win(ini());
        win.open(write_chain(path("chain.pro")));
        win.settle("1", "0", path("chart.dat"));
        win.w->findChild<QAction*>("mnuspeedmax")->trigger();
        win.start_and_wait();

        // The results grid's right click: row 4 is Vessel 0, column 5 its % volume.
        QCOMPARE(win.w->grid()->item(4, 0)->text(), QString("Vessel 0"));
        // plot_cell opens the trends dock and adds the curve of that cell's value.
        QVERIFY(win.results().plot_cell(4, 5));
        TrendsDock* trends = win.results().trends();
        QVERIFY(trends->isVisible());
        const RunHistory& history = win.run().session().history();
        int series = history.find(slot_of(Kind::Vessel, 0), Quantity::Level);
        QList<QPointF> points = trends->chart().points(trends->curve_of(series));
        // One minute gives 60 points with x in minutes, so the first lies at 1/60 and the last at
        // 1.0. Each y is the history value of its step.
        QCOMPARE(points.size(), 60);
        QCOMPARE(points.first(), QPointF(1 / 60.0, history.value(0, static_cast<size_t>(series))));
        QCOMPARE(points.last().x(), 1.0);
        QCOMPARE(points.last().y(), history.value(59, static_cast<size_t>(series)));
        QCOMPARE(trends->chart().legend(), QStringList{"Vessel 0 % Volume"});

        // Ticking a value in the tree adds its curve; a new run starts every curve over.
        QTreeWidgetItem* pump = trends->tree()->topLevelItem(1);
        QCOMPARE(pump->text(0), QString("Pump 0"));
        // Ticking the second child of Pump 0 adds a second curve to the legend.
        pump->child(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(trends->chart().legend().size(), 2);
        win.settle(QString::number(5 / 60.0), "0", path("chart.dat"));
        win.start_and_wait();
        // 5/60 minutes gives a run of 5 steps, so the restarted curve holds 5 points while both
        // curves stay in the legend.
        QCOMPARE(trends->chart().points(trends->curve_of(series)).size(), 5);
        QCOMPARE(trends->chart().legend().size(), 2);

        // Exports of the chart.
        win.app.files.names = {path("chart.png").toStdString(), path("chart.svg").toStdString()};
        trends->export_png();
        trends->export_svg();
        // The PNG file must start with the PNG signature bytes and the SVG file must contain an
        // svg element.
        QVERIFY(bytes_of(path("chart.png")).startsWith("\x89PNG"));
        QVERIFY(bytes_of(path("chart.svg")).contains("<svg"));
    }

    void speedAndTickAreKeptInTheirOwnSection()
    {
        {
            QFile f(ini());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // An unrelated section with CRLF line ends, which the window must keep as it is.
            f.write("[Other]\r\nkey=value\r\n");
        }
        {
            // The block closes the window before the file is read back.
            Window win(ini());
            QCOMPARE(win.run().session().speed(), 1.0);
            win.w->findChild<QAction*>("mnuspeed60")->trigger();
            win.w->findChild<QAction*>("mnulogrun")->trigger();
            QCOMPARE(win.run().session().speed(), 60.0);
            auto* box = win.w->findChild<QComboBox*>("tblspeed");
            // The speed box shows 60 followed by a multiplication sign, U+00D7.
            QCOMPARE(box->currentText(), QString("60") + QChar(0x00D7));
        }
        QByteArray text = bytes_of(ini());
        // The earlier section stays first and unchanged, line ends included.
        QVERIFY(text.startsWith("[Other]\r\nkey=value\r\n"));
        QVERIFY(text.contains("[Run]"));
        QVERIFY(text.contains("speed=60"));
        QVERIFY(text.contains("log_messages=1"));

        Window again(ini());
        // A new window reads the kept speed and log tick back, and checks the matching menu items.
        QCOMPARE(again.run().session().speed(), 60.0);
        QVERIFY(again.run().session().log_messages_ticked());
        QVERIFY(again.w->findChild<QAction*>("mnuspeed60")->isChecked());
        QVERIFY(again.w->findChild<QAction*>("mnulogrun")->isChecked());
        // Pause is for a run in progress.
        QVERIFY(!again.w->findChild<QAction*>("mnupause")->isEnabled());
        QCOMPARE(again.w->findChild<QAction*>("mnupause")->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(again.w->findChild<QAction*>("mnustep")->shortcut(), QKeySequence(Qt::Key_F10));
        QCOMPARE(again.w->findChild<QAction*>("mnutrends")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_T));
    }
};

QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
