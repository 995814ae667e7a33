// The Trends panel in the main window: where it opens, its axes and ticks, Fit all,
// the filter, the kept runs and references, the comparison table and the SVG export.

#include "app/main_window.h"
#include "app/results_commands.h"
#include "app/run_commands.h"
#include "app/trend_chart.h"
#include "app/trends_dock.h"
#include "files/design_file.h"
#include "settings/ui/settings_dialog.h"
#include "simulation/fakes.h"
#include "support/app_fakes.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>
#include <fstream>
#include <memory>

using namespace flowrig;
using flowrig::testing::DesignBuilder;
using flowrig::testing::FakeApp;

namespace {

// A main window on the fake application context, shown and waited on until exposed, so that the
// checks on widths and visibility see a laid-out window.
struct Window {
    FakeApp app;
    std::unique_ptr<MainWindow> w;

    explicit Window(const QString& ini)
    {
        // The options are filled positionally: zero, then the settings path from `ini`.
        w = std::make_unique<MainWindow>(app.ctx, MainWindowOptions{0, ini.toStdString()});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    TrendsDock& trends() { return *results_commands_of(*w)->trends(); }
    RunCommands& run() { return *run_commands_of(*w); }
    void open(const std::string& path)
    {
        // The fake file chooser answers the open dialog with `path`, which "mnuopen" then loads.
        app.files.names = {path};
        w->run_command("mnuopen");
    }
    // Sets the run time in the settings dialog's "protime" field, sets "time_interval" to 0 and
    // applies both.
    void settle(const QString& minutes)
    {
        SettingsDialog* d = w->settings_dialog();
        d->findChild<QLineEdit*>("protime")->setText(minutes);
        d->findChild<QLineEdit*>("time_interval")->setText("0");
        d->apply();
    }
    // The run advances in the event loop, so the wait polls until the session stops, allowing up
    // to 30 s. Flushing afterwards makes the chart hold every sample before the test reads it.
    void run_at_max(const QString& minutes)
    {
        settle(minutes);
        w->findChild<QAction*>("mnuspeedmax")->trigger();
        w->run_command("mnustart"); // the run goes on in the events
        QTRY_VERIFY_WITH_TIMEOUT(!run().session().running(), 30000);
        trends().chart().flush();
    }
};

// F0 (start, 100) -> P0 (manual 50 %) -> V0 -> C0 (end item).
std::string write_chain(const QString& path)
{
    // Builds the chain in a fresh sheet: flowmeter 0 starts at 100, pump 0 runs manually at 50,
    // vessel 0 sits between them, and control valve 0 is placed at the end with a manual opening
    // of 80. The three links join them in that order. The design is written as binary to `path`,
    // and the path is returned for `Window::open`.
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
    std::string file = path.toStdString();
    std::ofstream(file, std::ios::binary) << write_design(sheet, settings);
    return file;
}

// These names are a tree item's text and its child's text joined by a space, as the filter test's
// `visible` builds them.
const QString kFlow = "Pump 0 Flow Out";
const QString kVolume = "Vessel 0 Total Volume";
const QString kLevel = "Vessel 0 % Volume";

// The access letter of a caption, lower case, or 0.
QChar access_letter(const QString& text)
{
    // Finds the first "&" followed by a character other than "&". For example, "Fit &all" gives
    // 'a', and a caption with no "&" gives a null QChar, which callers skip.
    static const QRegularExpression amp("&([^&])");
    QRegularExpressionMatch m = amp.match(text);
    return m.hasMatch() ? m.captured(1).at(0).toLower() : QChar();
}

// The lines an SVG file draws in a colour, as lists of points; false when the colour
// draws anything else.
bool polylines_of(const QByteArray& svg, const QColor& colour, QList<QList<QPointF>>& lines)
{
    // Captures a group's stroke colour, which must be six lowercase hex digits, and the group's
    // inner text. The non-greedy match stops at the first "</g>", and DotMatchesEverything lets
    // that text span lines.
    static const QRegularExpression group("<g [^>]*stroke=\"(#[0-9a-f]{6})\"[^>]*>(.*?)</g>",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression poly("<polyline[^>]*points=\"([^\"]*)\"");
    static const QRegularExpression shape("<(path|line|rect|polygon|ellipse)\\b");
    QString text;
    auto groups = group.globalMatch(QString::fromUtf8(svg));
    while (groups.hasNext()) {
        QRegularExpressionMatch g = groups.next();
        // `QColor::name()` gives "#rrggbb" in lowercase, so it compares directly with the captured
        // stroke.
        if (g.captured(1) != colour.name())
            continue;
        // A path, line, rect, polygon or ellipse in any group of this colour makes the whole
        // answer false.
        if (g.captured(2).contains(shape))
            return false;
        text += g.captured(2);
    }
    auto it = poly.globalMatch(text);
    while (it.hasNext()) {
        QList<QPointF> line;
        // The points attribute is split into "x,y" pairs. For example, "10,20 30,40" gives (10,20)
        // and (30,40); a pair without exactly one comma is dropped.
        for (const QString& pair : it.next().captured(1).split(' ', Qt::SkipEmptyParts)) {
            QStringList xy = pair.split(',');
            if (xy.size() == 2)
                line << QPointF(xy[0].toDouble(), xy[1].toDouble());
        }
        lines << line;
    }
    // Also true when no group has the colour, with `lines` left empty, so the caller must check
    // that points were found.
    return true;
}

} // namespace

class TrendsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString ini() const { return path("flowrig.ini"); }

private slots:
    // Each test starts without the settings file, so nothing a previous window saved carries over.
    void init() { QFile::remove(ini()); }

    void opensAtAUsefulSizeAndKeepsTheToolbarWhole()
    {
        Window win(ini());
        TrendsDock& dock = win.trends();
        QVERIFY(!dock.isVisible()); // closed by default
        QWidget* central = win.w->centralWidget();
        // The canvas's minimum width with the panel closed; hiding the panel later must bring it
        // back.
        const int least = central->minimumWidth();

        win.w->findChild<QAction*>("mnutrends")->trigger();
        QVERIFY(dock.isVisible());
        // Lets the window lay out the opened panel before its size is read.
        QTest::qWait(50);
        QVERIFY2(dock.width() >= 400, qPrintable(QString::number(dock.width())));
        QVERIFY(dock.height() >= 300);
        // The chart has at least half of the panel.
        QWidget* chart = dock.chart().widget();
        // The chart's area, doubled, must reach the panel's area.
        QVERIFY2(chart->width() * chart->height() * 2 >= dock.width() * dock.height(),
                 qPrintable(QString("chart %1x%2 in %3x%4")
                                .arg(chart->width())
                                .arg(chart->height())
                                .arg(dock.width())
                                .arg(dock.height())));
        // Every toolbar button is on the toolbar, none in its overflow.
        QToolBar* bar = win.w->toolbar();
        QVERIFY(central->width() >= bar->sizeHint().width() || dock.isFloating());
        for (const char* name : {"tblstop", "tblpause", "tblstart"}) {
            QAction* a = bar->findChild<QAction*>(name);
            QVERIFY2(a, name);
            QWidget* button = bar->widgetForAction(a);
            QVERIFY2(button && button->isVisible(), name);
            // A button whose right edge lies within the bar is shown on the bar and not pushed
            // into the overflow.
            QVERIFY2(button->geometry().right() < bar->width(), name);
        }
        auto* speed = win.w->findChild<QWidget*>("tblspeed");
        QVERIFY(speed && speed->isVisible());

        // Docked, the canvas keeps the toolbar's width however wide the panel grows.
        dock.setFloating(false);
        QTest::qWait(20);
        QVERIFY(central->minimumWidth() >= bar->sizeHint().width());
        dock.hide();
        QCOMPARE(central->minimumWidth(), least);
    }

    void accessLettersOfThePanelAreItsOwn()
    {
        Window win(ini());
        TrendsDock& dock = win.trends();
        QSet<QChar> menus;
        for (QAction* a : win.w->menuBar()->actions())
            menus.insert(access_letter(a->text()));
        QStringList captions;
        for (QAbstractButton* b : dock.findChildren<QAbstractButton*>())
            captions << b->text();
        for (QLabel* l : dock.findChildren<QLabel*>())
            captions << l->text();
        auto* tabs = dock.findChild<QTabWidget*>("trend_tabs");
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QSet<QChar> seen;
        for (const QString& c : captions) {
            QChar letter = access_letter(c);
            if (letter.isNull())
                continue;
            QVERIFY2(!seen.contains(letter), qPrintable(c));
            QVERIFY2(!menus.contains(letter), qPrintable(c + " takes a menu's letter"));
            seen.insert(letter);
        }
        // At least nine distinct letters, so the check cannot pass because the panel has almost no
        // captions.
        QVERIFY(seen.size() >= 9);
    }

    void oneAxisPerUnitWithRoundTicksFromZero()
    {
        Window win(ini());
        win.open(write_chain(path("chain.pro")));
        // A two-minute run gives the chart enough data for every value.
        win.run_at_max("2");
        TrendsDock& dock = win.trends();
        dock.show();
        for (const QString& v : {kFlow, kVolume, kLevel})
            QVERIFY(dock.set_value_shown(v, true));
        dock.chart().flush();
        QList<AxisView> axes = dock.chart().y_axes();
        // Flow, volume and level each have a unit of their own, so each gets its own axis, in the
        // order they were ticked.
        QCOMPARE(axes.size(), 3);
        QStringList titles;
        for (const AxisView& a : axes)
            titles << a.title;
        QCOMPARE(titles, (QStringList{"Flow (units/s)", "Volume (units)", "Level (%)"}));
        QCOMPARE(axes[0].side, Qt::AlignLeft);
        for (const AxisView& a : axes) {
            QCOMPARE(a.lo, 0.0); // never negative values stand on zero
            QVERIFY(a.step > 0);
            // The span must be a whole number of steps; for example, a range of 0 to 100 with step
            // 20 gives 5.
            double ticks = (a.hi - a.lo) / a.step;
            QVERIFY2(std::abs(ticks - std::round(ticks)) < 1e-9, qPrintable(a.title));
            // The step divided by its power of ten must be 1, 2 or 5. For example, 20 gives 2 and
            // 0.5 gives 5, while 25 would give 2.5 and fail.
            double mantissa = a.step / std::pow(10.0, std::floor(std::log10(a.step)));
            QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                         std::abs(mantissa - 5) < 1e-9,
                     qPrintable(QString::number(a.step)));
        }
        // The flow of 50 lies within its axis, not flat on the floor.
        QVERIFY(axes[0].hi >= 50 && axes[0].hi <= 100);
        QVERIFY(dock.chart().legend().contains(kFlow));

        // Fit all shows the whole run; Follow is off then.
        dock.fit_all();
        QVERIFY(!dock.follow_box()->isChecked());
        QCOMPARE(dock.chart().x_axis().lo, 0.0);
        // The x axis runs from 0 to the two minutes the run was set for.
        QCOMPARE(dock.chart().x_axis().hi, 2.0);

        // Unticking a unit's last value takes its axis away.
        dock.set_value_shown(kVolume, false);
        // Volume was the only value in its unit, while level keeps the % axis, so three axes
        // become two.
        QCOMPARE(dock.chart().y_axes().size(), 2);
    }

    void theFilterNarrowsTheValues()
    {
        Window win(ini());
        win.open(write_chain(path("chain.pro")));
        // A short run is enough, since this test needs only the value tree filled.
        win.run_at_max("0.05");
        TrendsDock& dock = win.trends();
        dock.sync();
        // Lists "item value" names for children that are not hidden under top-level items that are
        // not hidden.
        auto visible = [&] {
            QStringList names;
            for (int i = 0; i < dock.tree()->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = dock.tree()->topLevelItem(i);
                for (int j = 0; j < item->childCount(); ++j)
                    if (!item->isHidden() && !item->child(j)->isHidden())
                        names << item->text(0) + " " + item->child(j)->text(0);
            }
            return names;
        };
        // Ten values in all for this design.
        QCOMPARE(visible().size(), 10);
        // The filter ignores case, and its words match separately: "pump out" finds "Pump 0 Flow
        // Out". The empty case holds `visible()` as evaluated while the filter is still empty, so
        // clearing the filter must bring back the full list.
        const std::pair<QString, QStringList> cases[] = {
            {"vessel 0 %", {kLevel}}, {"VOLUME", {kVolume, kLevel}},
            {"pump out", {kFlow}},    {"nothing like it", {}},
            {"", visible()},
        };
        for (const auto& [text, want] : cases) {
            dock.filter_box()->clear();
            QTest::keyClicks(dock.filter_box(), text);
            QCOMPARE(visible(), want);
        }
    }

    void theSessionsLastRunsAreKept()
    {
        Window win(ini());
        win.open(write_chain(path("chain.pro")));
        TrendsDock& dock = win.trends();
        // The first run leaves nothing kept; the second run keeps the first as "Run 1".
        win.run_at_max("0.5");
        QVERIFY(dock.set_value_shown(kVolume, true));
        QVERIFY(dock.kept_labels().isEmpty());
        win.run_at_max("0.5");
        QCOMPARE(dock.kept_labels(), QStringList{"Run 1"});
        // Run 1's volume, as a dashed curve beside this run's solid one.
        QList<QPointF> first = dock.chart().points(dock.curve_of("Run 1", kVolume));
        // Half a minute gives 30 points.
        QCOMPARE(first.size(), 30);
        // The legend lists only this run's values, not the kept curves.
        QCOMPARE(dock.chart().legend(), QStringList{kVolume});

        // Five more runs: only four runs are kept, so Runs 1 and 2 drop out and Runs 3 to 6 stay,
        // while Run 7 is the current run.
        for (int run = 3; run <= 7; ++run)
            win.run_at_max("0.1");
        QCOMPARE(dock.kept_labels(), (QStringList{"Run 3", "Run 4", "Run 5", "Run 6"}));
        // Four kept runs plus the current one, which is listed last.
        QCOMPARE(dock.runs_list()->count(), 5);
        QCOMPARE(dock.runs_list()->item(4)->text(), QString("Run 7 (this run)"));

        // Hidden, then removed.
        dock.set_run_shown("Run 3", false);
        // A hidden run has no curve, shown by `curve_of` giving 0, while the others keep theirs.
        QCOMPARE(dock.curve_of("Run 3", kVolume), 0);
        QVERIFY(dock.curve_of("Run 4", kVolume) != 0);
        // Row 0 is Run 3, so row 1 removes Run 4.
        dock.runs_list()->setCurrentRow(1);
        dock.findChild<QPushButton*>("trend_remove")->click();
        QCOMPARE(dock.kept_labels(), (QStringList{"Run 3", "Run 5", "Run 6"}));
    }

    void aReferenceCsvAndTheComparisonTable()
    {
        Window win(ini());
        win.open(write_chain(path("chain.pro")));
        TrendsDock& dock = win.trends();
        win.run_at_max("0.5");
        // The fake chooser gives the export its file name.
        win.app.files.names = {path("first.csv").toStdString()};
        win.w->findChild<QAction*>("mnuexport")->trigger();
        QVERIFY(QFile::exists(path("first.csv")));
        for (const QString& v : {kFlow, kVolume})
            dock.set_value_shown(v, true);

        // A second start continues from the vessel's contents: the same flow, more volume.
        win.run_at_max("0.5");
        win.app.files.names = {path("first.csv").toStdString()};
        // `ask_reference` takes the same file through the fake chooser, adds it to the kept list
        // after Run 1 and makes it the reference.
        dock.ask_reference();
        QCOMPARE(dock.kept_labels(), (QStringList{"Run 1", "first.csv"}));
        QCOMPARE(dock.reference_box()->currentText(), QString("first.csv"));
        // Lets the event loop recompute the comparison before it is read.
        QTest::qWait(1);
        std::map<QString, Comparison> got = dock.comparison();
        QCOMPARE(got.size(), size_t(2));
        QCOMPARE(got[kFlow].points, size_t(30));
        // The flow is the same in both runs, so the mean difference is zero.
        QCOMPARE(got[kFlow].mean_abs, 0.0);
        QVERIFY(got[kVolume].mean_abs > 0);
        // The volume is above the first run's at every step.
        QCOMPARE(got[kVolume].seconds_above, 30.0);
        QCOMPARE(got[kVolume].seconds_below, 0.0);

        // The table shows them; a band typed into it is applied.
        QTableWidget* table = dock.comparison_table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), kFlow);
        // Column 6 shows the seconds above as hh:mm:ss: 30 s gives "00:00:30".
        QCOMPARE(table->item(1, 6)->text(), QString("00:00:30"));
        // A band in column 5 just above the largest difference leaves no step outside it, so the
        // seconds above drop to 0.
        table->item(1, 5)->setText(QString::number(got[kVolume].max_abs + 1));
        QTest::qWait(1);
        QCOMPARE(dock.comparison()[kVolume].seconds_above, 0.0);
        QCOMPARE(table->item(1, 6)->text(), QString("00:00:00"));
        // A negative band changes nothing; the result stays 0 from the previous band.
        table->item(1, 5)->setText("-3"); // no band below zero
        QTest::qWait(1);
        QCOMPARE(dock.comparison()[kVolume].seconds_above, 0.0);

        // Run 1 as the reference gives the same as its CSV.
        dock.set_reference("Run 1");
        // Run 1 and the CSV exported from it give the same mean difference.
        QCOMPARE(dock.comparison()[kVolume].mean_abs, got[kVolume].mean_abs);
        dock.set_reference("");
        // With no reference, the table is emptied.
        QCOMPARE(table->rowCount(), 0);

        // A file that is not a results CSV is refused with its line.
        {
            QFile f(path("bad.csv"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The second line's value "x" is not a number, so the load fails there.
            f.write("time,a\r\n00:00:01,x\r\n");
        }
        win.app.messages.boxes.clear();
        QVERIFY(!dock.load_reference(path("bad.csv")));
        QCOMPARE(win.app.messages.boxes.size(), size_t(1));
        // The one box raised must name the failing line, and the kept list stays as it was.
        QVERIFY(QString::fromStdString(win.app.messages.boxes[0].text).contains("line 2"));
        QCOMPARE(dock.kept_labels(), (QStringList{"Run 1", "first.csv"}));
    }

    void theSvgExportIsCutAtThePlotArea()
    {
        Window win(ini());
        win.open(write_chain(path("chain.pro")));
        win.run_at_max("2");
        TrendsDock& dock = win.trends();
        dock.show();
        dock.set_value_shown(kVolume, true);
        dock.set_value_shown(kFlow, true);
        dock.fit_all();
        // Zoomed into the middle: the lines run out of the plot area on every side.
        QWidget* view = qobject_cast<QAbstractScrollArea*>(dock.chart().widget())->viewport();
        QPointF middle = dock.chart().plot_area().center();
        // A wheel step of 480 (four notches of 120) at the plot's centre zooms in, narrowing the x
        // range to inside 0.2 to 1.8.
        QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(), QPoint(0, 480), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QVERIFY(dock.chart().x_axis().lo > 0.2 && dock.chart().x_axis().hi < 1.8);

        win.app.files.names = {path("chart.svg").toStdString()};
        dock.export_svg();
        QFile f(path("chart.svg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray svg = f.readAll();
        // The volume's line (the panel's first colour) and the flow's (its second).
        QRectF area = dock.chart().plot_area().adjusted(-0.5, -0.5, 0.5, 0.5);
        for (const char* colour : {"#1f77b4", "#d62728"}) {
            QList<QList<QPointF>> lines;
            // A false result fails the test, meaning the colour was also used for a shape other
            // than a polyline.
            QVERIFY2(polylines_of(svg, QColor(colour), lines), colour);
            int points = 0;
            for (const QList<QPointF>& line : lines)
                for (const QPointF& p : line) {
                    QVERIFY2(area.contains(p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
                    ++points;
                }
            // Only the volume's line is required to have more than ten points, so an empty export
            // cannot pass.
            if (QString(colour) == "#1f77b4")
                QVERIFY(points > 10);
        }
    }
};

QTEST_MAIN(TrendsTest)
#include "trends_test.moc"
