// The window's run host: the run sleeps between steps on the event loop, Stop
// arrives as an event, the grid widget and status panels show the run.

#include "app/run_window_host.h"
#include "model/flowsheet.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/run_controller.h"
#include "simulation/sim_clock.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <ctime>

using namespace flowrig;

namespace {

// Real time run twenty times faster: a step falls due every 50 ms.
class FastClock : public Clock {
public:
    explicit FastClock(WallTime start) : start_(start), origin_(real()) {}
    WallTime wall_time() override
    {
        SimulatedClock at(start_, 0);
        at.advance_to(monotonic_seconds());
        return at.wall_time();
    }
    double monotonic_seconds() override { return (real() - origin_) * 20.0; }
    double real_seconds_until(double monotonic) override
    {
        return (monotonic - monotonic_seconds()) / 20.0;
    }

private:
    static double real()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    WallTime start_;
    double origin_;
};

class NoMessages : public Messages {
public:
    MsgAnswer show(std::string_view text, std::string_view, MsgIcon, MsgButtons) override
    {
        shown.push_back(std::string(text));
        return MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
};

// Counts the run loop's passes (each shows the current time at 1x): a loop that
// waits makes two per step (one that sleeps until the step is due, one that runs
// it); one that spins makes thousands.
class CountingHost : public RunWindowHost {
public:
    using RunWindowHost::RunWindowHost;
    void status(int panel, const std::string& text) override
    {
        passes += panel == 6;
        RunWindowHost::status(panel, text);
    }
    int passes = 0;
};

class NoFile : public ResultsFile {
public:
    bool write(const std::string&, std::string_view, bool) override { return true; }
};

double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// F0 (start, 100) -> P0 (manual 50 %) -> V0 (end item).
void build_chain(Flowsheet& sheet)
{
    sheet.count(Kind::Flowmeter) = 1;
    sheet.count(Kind::Pump) = 1;
    sheet.count(Kind::Vessel) = 1;
    int f = slot_of(Kind::Flowmeter, 0), p = slot_of(Kind::Pump, 0), v = slot_of(Kind::Vessel, 0);
    for (int s : {f, p, v})
        sheet.item_places[static_cast<size_t>(s)].shown = true;
    sheet.at(attr::kPosition, f) = Cell("1");
    sheet.at(attr::kPosition, v) = Cell("2");
    sheet.at(attr::kFlowIn, f) = Cell(100.0);
    sheet.at(5, f) = Cell::boolean(true);
    sheet.at(18, f) = Cell(100.0);
    sheet.at(attr::kOutputKind, f) = Cell("Pump");
    sheet.at(attr::kInputKind, p) = Cell("Flowmeter");
    sheet.at(9, p) = Cell::boolean(true);
    sheet.at(10, p) = Cell(50.0);
    sheet.at(attr::kOutputKind, p) = Cell("Vessel");
    sheet.at(attr::kInputKind, v) = Cell("Pump");
    sheet.at(2, v) = Cell(10000.0);
    sheet.at(3, v) = Cell(90.0);
    sheet.at(4, v) = Cell(1.0);
}

} // namespace

class RunWindowHostTest : public QObject {
    Q_OBJECT

private:
    struct Rig {
        Rig()
            : clock(WallTime{10, 0, 0}), controller(sheet, messages, clock, painter, file),
              host(controller, &grid, {nullptr, &start, nullptr, &end, nullptr, &now})
        {
            build_chain(sheet);
            settings.at(1, 1) = Cell(0.0);
            settings.at(2, 3) = Cell(1350.0);
            settings.at(0, 4) = Cell("##.00");
            QObject::connect(&host, &RunWindowHost::lines_redraw_requested, [this] { ++redraws; });
        }
        bool begin()
        {
            RunSettings run = run_settings_of(settings);
            run.process_time_text = minutes;
            if (!controller.start(run))
                return false;
            host.drive();
            return true;
        }
        // Start, and the events until the run has ended.
        RunResult startpro()
        {
            QSignalSpy ended(&host, &RunWindowHost::run_ended);
            if (begin())
                ended.wait(20000);
            return controller.result();
        }
        Flowsheet sheet;
        SettingsTable settings;
        NoMessages messages;
        FastClock clock;
        QTableWidget grid;
        QLabel start, end, now;
        std::string minutes = "0.1";
        int redraws = 0;
        NullFlowPainter painter;
        NoFile file;
        RunController controller;
        CountingHost host;
    };

private slots:
    void sleepsBetweenSteps()
    {
        Rig rig;
        double cpu0 = process_cpu_seconds();
        auto t0 = std::chrono::steady_clock::now();
        RunResult result = rig.startpro();
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        double cpu = process_cpu_seconds() - cpu0;

        QCOMPARE(int(result.ended_by), int(RunEnd::Time));
        // Six steps are due; a busy machine may stall the clock past the last ones.
        QVERIFY2(result.steps >= 3 && result.steps <= 6, qPrintable(QString::number(result.steps)));
        QVERIFY2(rig.host.passes <= 4 * 6, qPrintable(QString::number(rig.host.passes)));
        // Six steps take 300 ms of real time; a loop that spun would burn all of it.
        QVERIFY2(cpu < 0.5 * wall, qPrintable(QString("cpu %1 s of wall %2 s").arg(cpu).arg(wall)));
        QCOMPARE(rig.redraws, 1);
        QVERIFY(rig.messages.shown.empty());

        QCOMPARE(rig.grid.rowCount(), 3 + 7);
        QCOMPARE(rig.grid.columnCount(), 9);
        QCOMPARE(rig.grid.item(0, 1)->text(), QString("Flow In"));
        QCOMPARE(rig.grid.item(2, 0)->text(), QString("Flowmeter 0"));
        QCOMPARE(rig.grid.item(3, 2)->text(), QString("50.00"));
        QCOMPARE(rig.grid.item(4, 5)->text(),
                 QString::number(0.49 * static_cast<double>(result.steps), 'f', 2));
        QVERIFY(rig.start.text().startsWith("10:00:"));
        QVERIFY(rig.end.text().startsWith("10:00:"));
        QVERIFY(rig.now.text().startsWith("10:00:"));
    }

    void stopPostedAsAnEventEndsTheRunAfterTheNextStep()
    {
        Rig rig;
        rig.minutes = "10";
        QObject target;
        // Posted while the run sleeps before its third step.
        QTimer::singleShot(125, &target, [&] {
            QMetaObject::invokeMethod(
                &target,
                [&] {
                    rig.controller.request_stop();
                    rig.host.wake();
                },
                Qt::QueuedConnection);
        });
        RunResult result = rig.startpro();
        QCOMPARE(int(result.ended_by), int(RunEnd::Stop));
        QVERIFY2(result.steps >= 2 && result.steps <= 4, qPrintable(QString::number(result.steps)));
        QCOMPARE(rig.redraws, 0);
    }

    // A faulted item's name shows red in the grid, with its fault as the tip, until
    // the fault is cleared or the next run starts; the texts stay as they are.
    void aFaultedItemsRowShowsItsFault()
    {
        Rig rig;
        rig.minutes = "0.05";
        rig.startpro();
        QTableWidgetItem* pump = rig.grid.item(3, 0);
        QCOMPARE(pump->text(), QString("Pump 0"));
        const QBrush plain = pump->foreground();
        rig.host.fault(slot_of(Kind::Pump, 0), FaultKind::Stick);
        QCOMPARE(pump->foreground().color(), QColor(Qt::red));
        QCOMPARE(pump->toolTip(), QString("stick"));
        QCOMPARE(rig.grid.item(2, 0)->toolTip(), QString());
        QCOMPARE(pump->text(), QString("Pump 0"));
        rig.host.fault(slot_of(Kind::Pump, 0), FaultKind::None);
        QCOMPARE(pump->foreground(), plain);
        QCOMPARE(pump->toolTip(), QString());

        rig.host.fault(slot_of(Kind::Vessel, 0), FaultKind::Trip);
        QCOMPARE(rig.grid.item(4, 0)->toolTip(), QString("trip"));
        rig.startpro();
        QCOMPARE(rig.grid.item(4, 0)->toolTip(), QString());
        QVERIFY(rig.host.faults().empty());
    }

    void startDuringARunIsIgnored()
    {
        Rig rig;
        rig.minutes = "0.05";
        bool nested = true;
        QTimer::singleShot(60, [&] { nested = rig.begin(); });
        RunResult result = rig.startpro();
        QVERIFY(!nested);
        QVERIFY(result.steps >= 1 && result.steps <= 3);
    }
};

QTEST_MAIN(RunWindowHostTest)
#include "run_window_host_test.moc"
