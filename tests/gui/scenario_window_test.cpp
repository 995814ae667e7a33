// Scenarios in the window: loading one (Functions, Scenario…, and File, Open on a
// .frs), refusing a bad one, its runs against flowrig-run, the pause a note asks for,
// and the instructor's faults saved as a scenario that replays the run.

#include "app/main_window.h"
#include "app/run_commands.h"
#include "app/run_log_dock.h"
#include "app/scenario_commands.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "files/design_file.h"
#include "settings/ui/settings_dialog.h"
#include "simulation/fakes.h"
#include "support/app_fakes.h"

#include "run_main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <sstream>

using namespace flowrig;
using flowrig::testing::DesignBuilder;
using flowrig::testing::FakeApp;

namespace {

// Reads the whole file for byte-for-byte comparison; a file that cannot be opened gives the marker
// "(missing)" instead of empty bytes, so the failing comparison shows why.
QByteArray bytes_of(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void write_text(const QString& path, const std::string& text)
{
    // Binary mode keeps the text exactly as given, with no newline translation; the temporary
    // stream is flushed and closed at the end of the statement, before any reader opens the file.
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

// F0 (start, 100) -> P0 (manual 50 %) -> V0 -> C0 (end item).
void write_chain(const QString& path)
{
    Flowsheet sheet;
    SettingsTable settings;
    DesignBuilder d(sheet);
    d.start_flowmeter(0, 100);
    d.place(Kind::Pump, 0);
    d.pump_manual(0, 50);
    d.place(Kind::Vessel, 0);
    d.vessel(0, 10000, 1000, 7);
    d.place(Kind::ControlValve, 0, kPositionEnd);
    d.control_manual(0, 80);
    d.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    d.link(Kind::Pump, 0, Kind::Vessel, 0);
    d.link(Kind::Vessel, 0, Kind::ControlValve, 0);
    // The design is written with a default-constructed settings table, so the file adds nothing to
    // the run's settings.
    write_text(path, write_design(sheet, settings));
}

// Five events: times appear both as "mm:ss" strings and as plain seconds, one set has a ramp, a
// trip is followed by its clear, and a stick spans a window of seconds; the load test checks for
// exactly 5 events, and the seed 3 reappears in the scenario the instructor test saves.
const char* const kDrill = R"({"design": "chain.pro", "seed": 3, "events": [
  {"at": "00:20", "set": "Pump 0.manual=40"},
  {"at": 40, "set": "Pump 0.manual=90", "ramp": "00:30"},
  {"at": "01:30", "fault": "trip", "item": "Pump 0"},
  {"at": "02:00", "clear": "Pump 0"},
  {"between": [100, 150], "fault": "stick", "item": "Control Valve 0"}]}
)";

// One shown main window over a FakeApp, whose fake file prompts, messages and clock the tests set
// and read; the accessors find the window's parts by object name.
struct Window {
    FakeApp app;
    std::unique_ptr<MainWindow> w;

    explicit Window(const QString& ini)
    {
        w = std::make_unique<MainWindow>(app.ctx, MainWindowOptions{0, ini.toStdString()});
        w->show();
    }
    RunCommands& run() { return *run_commands_of(*w); }
    RunSession& session() { return run().session(); }
    ScenarioCommands& scenarios() { return *w->findChild<ScenarioCommands*>("window_scenarios"); }
    QLabel* name() { return w->findChild<QLabel*>("scenarioname"); }
    void command(const QString& name, const std::string& file = {})
    {
        // Only a non-empty file replaces the fake prompt's answer; with none, whatever the fake
        // holds stays, and the load test uses that as a cancelled prompt.
        if (!file.empty())
            app.files.names = {file};
        w->run_command(name);
    }
    void start_and_wait()
    {
        w->run_command("mnustart");
        // The 30 s limit is for a whole run at Max speed, which goes to its end with no further
        // input.
        QTRY_VERIFY_WITH_TIMEOUT(!session().running(), 30000);
    }
    // Sets minutes, capture seconds and data path on the settings dialog and applies them, so a
    // window run matches runner_csv's --minutes 3 --capture 7 when called with "3" and "7".
    void settle(const QString& minutes, const QString& capture, const QString& data)
    {
        SettingsDialog* d = w->settings_dialog();
        d->findChild<QLineEdit*>("protime")->setText(minutes);
        d->findChild<QLineEdit*>("time_interval")->setText(capture);
        d->findChild<QLineEdit*>("file_name_dir")->setText(data);
        d->apply();
    }
    QTableWidget* log() { return w->findChild<RunLogDock*>("run_log")->table(); }
    // Rows become "time item text", for example "00:00:20 Pump 0 set manual=40", which is the form
    // the tests search for.
    QStringList log_texts()
    {
        QStringList rows;
        for (int r = 0; r < log()->rowCount(); ++r)
            rows << log()->item(r, 0)->text() + " " + log()->item(r, 1)->text() + " " +
                        log()->item(r, 2)->text();
        return rows;
    }
};

} // namespace

// Each test builds its own Window; the settings file, designs and scenarios live in one temporary
// directory that init resets.
class ScenarioWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString ini() const { return path("flowrig.ini"); }
    std::string file(const QString& name) const { return path(name).toStdString(); }

    // flowrig-run on a scenario, as the window's run was set up; its CSV's bytes.
    QByteArray runner_csv(const QString& scenario, const QString& data)
    {
        std::ostringstream out, err;
        // Runs the command-line main in-process with the same 3 minutes, 7 s capture and a
        // 10:00:00 start that the window tests use (their fake clock is set to 10:00:00).
        int status = run_main({"--minutes", "3", "--capture", "7", "--data", data.toStdString(),
                               "--decimals", "2", "--start", "10:00:00", "--csv",
                               file("runner.csv"), "--scenario", scenario.toStdString()},
                              out, err);
        if (status != 0)
            qWarning("flowrig-run: %s", err.str().c_str());
        // A failed run gives empty bytes, so the caller's comparison fails after the warning shows
        // the runner's error text.
        return status == 0 ? bytes_of(path("runner.csv")) : QByteArray();
    }

private slots:
    void init()
    {
        // Removing the settings file makes every Window start from default settings, whatever an
        // earlier test applied.
        QFile::remove(ini());
        QDir(dir_.path()).mkpath("lessons");
        write_chain(path("chain.pro"));
        write_text(path("drill.frs"), kDrill);
        std::string lesson = kDrill;
        // find gives the offset of "chain.pro" and 9 is that name's length, so the copy in lessons
        // names the design relative to its own folder.
        lesson.replace(lesson.find("chain.pro"), 9, "../chain.pro");
        write_text(path("lessons/drill.frs"), lesson);
    }

    // Both the scenario name label and the Unload action stay hidden until a scenario is loaded.
    void aScenarioLoadsForTheDesignAndTheStatusBarNamesIt()
    {
        Window win(ini());
        QLabel* name = win.name();
        QVERIFY(name);
        QVERIFY(!name->isVisible());
        QVERIFY(!win.w->findChild<QAction*>("mnuunloadscenario")->isVisible());
        win.command("mnuopen", file("chain.pro"));
        win.command("mnuscenario", file("drill.frs"));
        QVERIFY(win.app.messages.boxes.empty());
        QVERIFY(name->isVisible());
        QCOMPARE(name->text(), QString("Scenario: drill.frs"));
        QVERIFY(win.session().scenario());
        QCOMPARE(win.session().scenario()->events.size(), size_t(5));
        // The last file prompt's first filter must be *.frs, so the scenario command asks only for
        // scenario files.
        QCOMPARE(win.app.files.asked_filters.back().front().pattern, std::string("*.frs"));

        // Cancel keeps it; Unload drops it; a new design drops it too.
        win.command("mnuscenario");
        // The cancelled prompt leaves the loaded scenario's path and the Unload action as they
        // were.
        QCOMPARE(win.scenarios().scenario_path(), file("drill.frs"));
        QVERIFY(win.w->findChild<QAction*>("mnuunloadscenario")->isVisible());
        win.command("mnuunloadscenario");
        QVERIFY(!win.session().scenario());
        QVERIFY(!name->isVisible());
        win.command("mnuscenario", file("drill.frs"));
        QVERIFY(name->isVisible());
        // A new design drops the scenario, just as Unload does.
        win.w->run_command("mnunew");
        QVERIFY(!win.session().scenario());
        QVERIFY(!name->isVisible());
    }

    void aBadScenarioIsRefusedWithItsLineAndReason_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString head = R"({"design": "chain.pro", "events": [
  {"at": 1, "note": "fine"},
  )";
        QTest::newRow("not JSON") << head + "{\"at\": }]}"
                                  << "The scenario bad.frs was not loaded: line 3: not JSON";
        QTest::newRow("a setting")
            << head + R"({"at": 5, "set": "settings.process_time=9"}]})"
            << "The scenario bad.frs was not loaded: line 3: \"set\" changes an item's field "
               "during a run; settings.process_time is a setting of the whole run and cannot "
               "change in the middle of it";
        QTest::newRow("an item the design lacks")
            << head + R"({"at": 5, "fault": "trip", "item": "Pump 4"}]})"
            << "The scenario bad.frs was not loaded: line 3: Pump 4 is not placed in the design";
        QTest::newRow("a refused value")
            << head + R"({"at": 5, "set": "Pump 0.manual=x"}]})"
            << "The scenario bad.frs was not loaded: line 3: \"set\" Pump 0.manual=x is refused";
    }

    // Through either door, a bad scenario leaves the design and the loaded scenario.
    void aBadScenarioIsRefusedWithItsLineAndReason()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        write_text(path("bad.frs"), text.toStdString());
        Window win(ini());
        win.command("mnuopen", file("chain.pro"));
        win.command("mnuscenario", file("drill.frs"));
        // A copy of the design before the bad loads; the pump's manual output and the item counts
        // are compared with it afterwards.
        const Flowsheet before = win.w->editor().sheet();
        for (const char* door : {"mnuscenario", "mnuopen"}) {
            // Boxes are cleared for each door, so each door must show exactly one message of its
            // own.
            win.app.messages.boxes.clear();
            win.command(door, file("bad.frs"));
            QCOMPARE(win.app.messages.boxes.size(), size_t(1));
            // Only the message's start is compared; the message is printed if the check fails.
            QVERIFY2(QString::fromStdString(win.app.messages.last()).startsWith(message),
                     win.app.messages.last().c_str());
            QCOMPARE(win.scenarios().scenario_path(), file("drill.frs"));
            QCOMPARE(win.name()->text(), QString("Scenario: drill.frs"));
            QVERIFY(win.w->editor().sheet().equipment.at(attr::kPumpManualOutput,
                                                         slot_of(Kind::Pump, 0)) ==
                    before.equipment.at(attr::kPumpManualOutput, slot_of(Kind::Pump, 0)));
            QCOMPARE(win.w->editor().sheet().counts, before.counts);
        }
    }

    // File, Open on a scenario opens the design it names, relative to it, then the
    // scenario; its runs at Max write what flowrig-run writes, run after run.
    void openingAScenarioFileRunsItAsTheRunnerDoes()
    {
        Window win(ini());
        // Opening the scenario in lessons loads the chain design through its "../chain.pro" path,
        // which is why one pump is found.
        win.command("mnuopen", file("lessons/drill.frs"));
        QVERIFY(win.app.messages.boxes.empty());
        QCOMPARE(win.w->editor().sheet().count(Kind::Pump), 1);
        QCOMPARE(win.name()->text(), QString("Scenario: drill.frs"));
        win.settle("3", "7", path("window.dat"));
        win.w->findChild<QAction*>("mnuspeedmax")->trigger();
        // The runner writes its own data file, so the two data files can be compared without
        // either overwriting the other.
        const QByteArray want = runner_csv(path("lessons/drill.frs"), path("runner.dat"));
        QVERIFY(want.contains(",Pump 0 trip began\r\n"));
        for (int run = 0; run < 2; ++run) {
            // The clock is set back to 10:00:00 before each run, matching the runner's --start, so
            // the exported CSV bytes can match.
            win.app.clock.now = {10, 0, 0};
            win.start_and_wait();
            win.command("mnuexport", file("window.csv"));
            QCOMPARE(bytes_of(path("window.csv")), want);
            // The window's results data file takes every run of the session.
            QCOMPARE(bytes_of(path("window.dat")), bytes_of(path("runner.dat")).repeated(run + 1));
        }
        const QStringList log = win.log_texts();
        QVERIFY(log.contains("00:00:20 Pump 0 set manual=40"));
        QVERIFY(log.contains("00:01:30 Pump 0 trip began"));
        QVERIFY(log.contains("00:02:00 Pump 0 trip ended"));
        QVERIFY(win.w->findChild<RunLogDock*>("run_log")->isVisible());
    }

    // A note that pauses shows its prompt until Continue, or Pause (F6) again.
    void aPausingNoteWaitsForContinue()
    {
        // The notes ask for pauses at 5 and 9 seconds into the run.
        write_text(path("notes.frs"), R"({"design": "chain.pro", "events": [
            {"at": 5, "note": "Look at the level", "pause": true},
            {"at": 9, "note": "And again", "pause": true}]})");
        Window win(ini());
        win.command("mnuopen", file("notes.frs"));
        // 0.25 minutes is 15 seconds, the 15 steps checked once the run ends.
        win.settle("0.25", "0", path("notes.dat"));
        win.w->findChild<QAction*>("mnuspeedmax")->trigger();
        win.w->run_command("mnustart");
        auto* dock = win.w->findChild<RunLogDock*>("run_log");
        QTRY_COMPARE_WITH_TIMEOUT(int(win.session().session_state()), int(SessionState::Paused),
                                  5000);
        // The run stops at exactly the note's second, not a step later.
        QCOMPARE(int(win.session().process_seconds()), 5);
        QVERIFY(dock->prompt()->isVisible());
        QCOMPARE(dock->findChild<QLabel*>("scenario_prompt_text")->text(),
                 QString("Look at the level"));
        // The Pause action's checked state may follow a little later, hence the waiting check.
        QTRY_VERIFY(win.w->findChild<QAction*>("mnupause")->isChecked());
        QTest::mouseClick(dock->continue_button(), Qt::LeftButton);
        QVERIFY(!dock->prompt()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(int(win.session().process_seconds()), 9, 5000);
        QTRY_COMPARE(int(win.session().session_state()), int(SessionState::Paused));
        QVERIFY(dock->prompt()->isVisible());
        // Pause while paused resumes the run and hides the prompt; with no notes left, the run
        // goes to its end.
        win.w->findChild<QAction*>("mnupause")->trigger();
        QVERIFY(!dock->prompt()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!win.session().running(), 5000);
        QCOMPARE(int(win.session().result().steps), 15);
    }

    // The instructor trips and clears during a run; the run saved as a scenario
    // replays in flowrig-run to the same bytes.
    void theInstructorsRunSavedAsAScenarioReplays()
    {
        Window win(ini());
        win.command("mnuopen", file("drill.frs"));
        win.settle("3", "7", path("window.dat"));
        win.w->findChild<QAction*>("mnuspeedmax")->trigger();
        // Not before a run: there is nothing to write yet.
        QVERIFY(!win.w->findChild<QAction*>("mnusaverun")->isEnabled());
        QMenu idle;
        win.scenarios().add_fault_entries(idle, slot_of(Kind::Vessel, 0));
        QVERIFY(idle.actions().isEmpty());

        // A step starts a run that pauses after its first step, so faults can be added while it is
        // held.
        win.w->run_command("mnustep"); // a run that pauses after its first step
        QTRY_COMPARE_WITH_TIMEOUT(int(win.session().session_state()), int(SessionState::Paused),
                                  5000);
        // Builds a fresh menu of the fault entries for one item slot and triggers the entry with
        // the given object name.
        auto act = [&](int slot, const char* entry) {
            QMenu menu;
            win.scenarios().add_fault_entries(menu, slot);
            menu.findChild<QAction*>(entry)->trigger();
        };
        // Shift+F10 on the vessel: its menu ends with the fault entries. The trip
        // applies from step 2: the vessel passes nothing out from then on.
        Canvas* canvas = win.w->canvas();
        canvas->set_selection({PartRef::item(Kind::Vessel, 0)});
        QStringList captions;
        // Shift+F10 opens the context menu in its own popup loop, which blocks keyClick; this
        // timer fires inside that loop, reads the captions, triggers Trip and closes the menu. If
        // no popup is showing it returns, and the caption comparison fails.
        QTimer::singleShot(50, this, [&captions] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                captions << a->text();
            menu->findChild<QAction*>("fault_trip")->trigger();
            menu->close();
        });
        QTest::keyClick(canvas, Qt::Key_F10, Qt::ShiftModifier);
        // The empty caption is the separator between the item's own entries and the fault entries.
        QCOMPARE(captions, QStringList({"&Properties", "&Delete", "&Copy", "Plot in &Trends", "",
                                        "T&rip", "&Stick", "C&lear fault"}));
        // The trip is logged at 00:00:02, the step after the run paused at second 1.
        QCOMPARE(win.log_texts().last(), QString("00:00:02 Vessel 0 trip began"));
        // The canvas outlines the item while the fault lasts.
        IconItem* vessel = canvas->icon(Kind::Vessel, 0);
        IconItem* valve = canvas->icon(Kind::ControlValve, 0);
        QVERIFY(vessel->faulted());
        QVERIFY(!valve->faulted());
        // Each step is waited for until the process time reaches that second, so the clear and
        // stick come at second 31.
        for (int second = 2; second <= 31; ++second) {
            win.w->run_command("mnustep");
            QTRY_COMPARE_WITH_TIMEOUT(int(win.session().process_seconds()), second, 5000);
        }
        act(slot_of(Kind::Vessel, 0), "fault_clear");
        act(slot_of(Kind::ControlValve, 0), "fault_stick");
        QVERIFY(!vessel->faulted());
        QVERIFY(valve->faulted());
        win.w->findChild<QAction*>("mnupause")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!win.session().running(), 30000);
        QVERIFY(!valve->faulted()); // the run's end takes the outlines away
        // The clear made at second 31 is logged as ended at 00:00:32, one step later, just as the
        // trip began a step after it was asked for.
        QVERIFY(win.log_texts().contains("00:00:32 Vessel 0 trip ended"));
        win.command("mnuexport", file("window.csv"));
        const QByteArray csv = bytes_of(path("window.csv"));
        QVERIFY(csv.contains(",Vessel 0 trip began\r\n"));

        // After a run, the save-run command is enabled.
        QVERIFY(win.w->findChild<QAction*>("mnusaverun")->isEnabled());
        win.command("mnusaverun", file("lessons/replay.frs"));
        QVERIFY(win.app.messages.boxes.empty());
        // The save prompt was asked for the "frs" extension.
        QCOMPARE(win.app.files.asked_extensions.back(), std::string("frs"));
        const QByteArray saved = bytes_of(path("lessons/replay.frs"));
        // The saved scenario names the design relative to its own folder and carries the seed of
        // the loaded drill.
        QVERIFY(saved.startsWith("{\"design\": \"../chain.pro\", \"seed\": 3, \"events\": [\n"));
        QVERIFY(saved.contains(
            "\n  {\"at\": \"00:02\", \"fault\": \"trip\", \"item\": \"Vessel 0\"},\n"));
        // Replaying the saved faults in the runner reproduces the window's exported CSV, and its
        // data file equals the window's, which holds this one run.
        QCOMPARE(runner_csv(path("lessons/replay.frs"), path("runner.dat")), csv);
        QCOMPARE(bytes_of(path("window.dat")), bytes_of(path("runner.dat")));
    }
};

QTEST_MAIN(ScenarioWindowTest)
#include "scenario_window_test.moc"
