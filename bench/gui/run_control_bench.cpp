// Run control in the window, offscreen: a 60-minute run of the largest design at Max
// with the results grid and a 10-curve trend chart following it, and how long a key
// press waits meanwhile; one step's points added to 10 curves; a repaint of 10
// curves of 3,600 points; the comparison table of 10 values over 3,600 steps against
// a reference; a kept run's copy.

#include "../maximal_design.h"

#include "app/app_context.h"
#include "app/run_window_host.h"
#include "app/trend_chart.h"
#include "app/trends_dock.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/results_csv.h"
#include "simulation/run_session.h"
#include "simulation/run_settings.h"
#include "simulation/sim_clock.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace flowrig;

class SilentMessages : public Messages {
public:
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons) override
    {
        return MsgAnswer::Ok;
    }
};

class NoFile : public ResultsFile {
public:
    bool write(const std::string&, std::string_view, bool) override { return true; }
};

// A window with the results grid, the status panels and the trends dock over a
// run of the largest design, driven on the event loop as the main window drives it.
struct HourRig {
    Flowsheet sheet;
    SettingsTable settings;
    SilentMessages messages;
    AppContext ctx;
    SystemClock clock;
    QMainWindow window;
    QTableWidget* grid = new QTableWidget(&window);
    QLabel start, end, now;
    NullFlowPainter painter;
    NoFile file;
    RunSession session{sheet, messages, clock, painter, file};
    RunWindowHost host{session, grid, {nullptr, &start, nullptr, &end, nullptr, &now}};
    TrendsDock* trends = nullptr;

    HourRig()
    {
        bench::build_maximal_design(sheet);
        settings.at(settings::kCaptureInterval) = Cell(0.0);
        settings.at(settings::kCellWidth) = Cell(1350.0);
        settings.at(settings::kNumberFormat) = Cell("##.00");
        ctx.messages = &messages;
        window.resize(1200, 800);
        window.setCentralWidget(grid);
        trends = new TrendsDock(session.history(), ctx, &window);
        QObject::connect(&host, &RunWindowHost::progressed, trends, &TrendsDock::sync);
        window.show();
        trends->show();

        // Ten curves, chosen after a short first run: vessel levels and pump flows.
        session.set_speed(ProcessClock::kMax);
        run("0.05");
        for (int n = 0; n < 5; ++n) {
            trends->plot(slot_of(Kind::Vessel, n), Quantity::Level);
            trends->plot(slot_of(Kind::Pump, n), Quantity::FlowOut);
        }
    }

    // Start, and the event loop until the run has ended.
    RunResult run(const std::string& minutes)
    {
        RunSettings given = run_settings_of(settings);
        given.process_time_text = minutes;
        given.icons = IconRule::Marked;
        QEventLoop loop;
        QObject::connect(&host, &RunWindowHost::run_ended, &loop, &QEventLoop::quit);
        if (session.start(given)) {
            host.drive();
            loop.exec();
        }
        return session.result();
    }
};

void BM_HourAtMaxWithGridAndChart(benchmark::State& state)
{
    HourRig rig;
    std::int64_t steps = 0;
    for (auto _ : state) {
        steps = rig.run("60").steps;
        QApplication::processEvents();
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["curves"] = static_cast<double>(rig.trends->chart().legend().size());
    int level0 = rig.session.history().find(slot_of(Kind::Vessel, 0), Quantity::Level);
    state.counters["points_per_curve"] =
        static_cast<double>(rig.trends->chart().points(rig.trends->curve_of(level0)).size());
}
BENCHMARK(BM_HourAtMaxWithGridAndChart)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Receives the key presses and notes how long each waited for the event loop.
class KeyLatency : public QWidget {
public:
    std::mutex mutex;
    std::deque<std::chrono::steady_clock::time_point> sent;
    std::vector<double> waits_ms;

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(mutex);
        if (sent.empty())
            return;
        waits_ms.push_back(std::chrono::duration<double, std::milli>(now - sent.front()).count());
        sent.pop_front();
    }
};

// The same hour while another thread presses a key every 10 ms: how long a key
// press waits until the window answers it (the largest wait, and the 99th
// percentile). The window should answer within 50 ms.
void BM_KeyPressDuringHourAtMax(benchmark::State& state)
{
    HourRig rig;
    KeyLatency receiver;
    std::vector<double> waits;
    for (auto _ : state) {
        std::atomic<bool> running{true};
        std::thread presser([&] {
            while (running) {
                {
                    std::lock_guard lock(receiver.mutex);
                    receiver.sent.push_back(std::chrono::steady_clock::now());
                }
                QCoreApplication::postEvent(
                    &receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        rig.run("60");
        running = false;
        presser.join();
        QApplication::processEvents();
    }
    waits = receiver.waits_ms;
    std::sort(waits.begin(), waits.end());
    state.counters["presses"] = static_cast<double>(waits.size());
    state.counters["max_wait_ms"] = waits.empty() ? 0 : waits.back();
    state.counters["p99_wait_ms"] =
        waits.empty() ? 0 : waits[std::min(waits.size() - 1, waits.size() * 99 / 100)];
}
BENCHMARK(BM_KeyPressDuringHourAtMax)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Ten curves as the trends panel holds them.
struct TenCurves {
    QWidget host;
    std::unique_ptr<TrendChart> chart = make_trend_chart(&host);
    std::vector<int> ids;
    explicit TenCurves(int points)
    {
        chart->widget()->resize(900, 500);
        for (int i = 0; i < 10; ++i) {
            ids.push_back(chart->add_series(QString("Vessel %1 % Volume").arg(i)));
            QList<QPointF> p;
            for (int s = 1; s <= points; ++s)
                p.append(QPointF(s / 60.0, 50 + 40 * std::sin(s / 300.0 + i)));
            chart->append(ids.back(), p);
        }
    }
};

void BM_OneStepToTenCurves(benchmark::State& state)
{
    TenCurves c(0);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < 10; ++i)
            c.chart->append(c.ids[static_cast<size_t>(i)], {QPointF(step / 60.0, step * 0.01 + i)});
    }
}
BENCHMARK(BM_OneStepToTenCurves)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// What the chart then does once per display refresh: one step's points into 10
// curves of 3,600 points each, drawn into the series.
void BM_OneStepIntoTenCurvesOf3600(benchmark::State& state)
{
    TenCurves c(3600);
    c.chart->flush();
    int step = 3600;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < 10; ++i)
            c.chart->append(c.ids[static_cast<size_t>(i)], {QPointF(step / 60.0, i)});
        c.chart->flush();
    }
}
BENCHMARK(BM_OneStepIntoTenCurvesOf3600)->Unit(benchmark::kMillisecond);

void BM_RepaintTenCurvesOf3600(benchmark::State& state)
{
    TenCurves c(3600);
    c.chart->flush();
    QImage image(c.chart->widget()->size(), QImage::Format_ARGB32_Premultiplied);
    c.chart->widget()->show();
    QApplication::processEvents();
    for (auto _ : state) {
        QPainter p(&image);
        c.chart->widget()->render(&p);
    }
}
BENCHMARK(BM_RepaintTenCurvesOf3600)->Unit(benchmark::kMillisecond);

// An hour of the largest design, recorded without running it (the values stand still,
// which costs the comparison no less).
struct RecordedHour {
    Flowsheet sheet;
    RunHistory history;
    RecordedHour()
    {
        bench::build_maximal_design(sheet);
        history.begin(
            sheet, [](int) { return true; }, 3600);
        for (std::int64_t s = 1; s <= 3600; ++s)
            history.record(s, sheet);
    }
};

// What the panel does when a reference is chosen and at each display refresh of a
// run compared against one: 10 values over 3,600 steps.
void BM_ComparisonTableOf10ValuesOver3600Steps(benchmark::State& state)
{
    RecordedHour hour;
    SilentMessages messages;
    AppContext ctx;
    ctx.messages = &messages;
    QMainWindow window;
    TrendsDock trends(hour.history, ctx, &window);
    trends.sync();
    std::string csv = results_csv(hour.history);
    trends.load_reference_text(csv, "reference.csv");
    for (int n = 0; n < 5; ++n) {
        trends.set_value_shown(QString("Vessel %1 ").arg(n) + "% Volume", true);
        trends.set_value_shown(QString("Pump %1 Flow Out").arg(n), true);
    }
    for (auto _ : state)
        trends.refresh_comparison();
    state.counters["values"] = static_cast<double>(trends.comparison().size());
}
BENCHMARK(BM_ComparisonTableOf10ValuesOver3600Steps)->Unit(benchmark::kMillisecond);

// A finished run kept for comparison as the next one starts: every value of an hour
// of the largest design.
void BM_KeepAnHourOfTheLargestDesign(benchmark::State& state)
{
    RecordedHour hour;
    for (auto _ : state) {
        RunRecord kept = record_of(hour.history, "Run 1");
        benchmark::DoNotOptimize(kept.series.data());
    }
    state.counters["MB"] = static_cast<double>(record_of(hour.history, "").memory_bytes()) / 1e6;
}
BENCHMARK(BM_KeepAnHourOfTheLargestDesign)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
