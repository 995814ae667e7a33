// Run control in the window, offscreen: a 60-minute run of the largest design at Max
// with the results grid and a 10-curve trend chart following it; one step's points
// added to 10 curves; a repaint of 10 curves of 3,600 points; the comparison table of
// 10 values over 3,600 steps against a reference; a kept run's copy.

#include "../maximal_design.h"

#include "app/app_context.h"
#include "app/run_window_host.h"
#include "app/trend_chart.h"
#include "app/trends_dock.h"
#include "settings/settings_table.h"
#include "simulation/capture.h"
#include "simulation/results_csv.h"
#include "simulation/run_session.h"
#include "simulation/sim_clock.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cmath>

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

void BM_HourAtMaxWithGridAndChart(benchmark::State& state)
{
    Flowsheet sheet;
    bench::build_maximal_design(sheet);
    SettingsTable settings;
    settings.at(settings::kCaptureInterval) = Cell(0.0);
    settings.at(settings::kCellWidth) = Cell(1350.0);
    settings.at(settings::kNumberFormat) = Cell("##.00");
    SilentMessages messages;
    AppContext ctx;
    ctx.messages = &messages;
    SystemClock clock;
    QMainWindow window;
    window.resize(1200, 800);
    auto* grid = new QTableWidget(&window);
    window.setCentralWidget(grid);
    QLabel start, end, now;
    std::string minutes = "0.05";
    RunWindowHost host(
        clock, grid, {nullptr, &start, nullptr, &end, nullptr, &now},
        RunWindowHost::Hooks{[&] { return minutes; }, nullptr, nullptr, nullptr, nullptr});
    NullFlowPainter painter;
    NoFile file;
    RunSession session(sheet, settings, messages, clock, host, painter, file);
    TrendsDock trends(session.history(), ctx, &window);
    QObject::connect(&host, &RunWindowHost::progress, &trends, &TrendsDock::sync);
    window.show();
    trends.show();

    // Ten curves, chosen after a short first run: vessel levels and pump flows.
    session.set_speed(ProcessClock::kMax);
    session.startpro();
    for (int n = 0; n < 5; ++n) {
        trends.plot(slot_of(Kind::Vessel, n), Quantity::Level);
        trends.plot(slot_of(Kind::Pump, n), Quantity::FlowOut);
    }
    minutes = "60";
    std::int64_t steps = 0;
    for (auto _ : state) {
        steps = session.startpro().steps;
        QApplication::processEvents();
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["curves"] = static_cast<double>(trends.chart().legend().size());
    int level0 = session.history().find(slot_of(Kind::Vessel, 0), Quantity::Level);
    state.counters["points_per_curve"] =
        static_cast<double>(trends.chart().points(trends.curve_of(level0)).size());
}
BENCHMARK(BM_HourAtMaxWithGridAndChart)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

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
