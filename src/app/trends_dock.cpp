/*
 * Keeps a dock of trend charts in step with the run history. As the history grows, sync() is
 * called: a new generation rebuilds everything, otherwise only the rows recorded since the last
 * sync are added to this run's curves. Past runs (taken by keep_run, added at the next rebuild)
 * and CSV references loaded from file sit in kept_, each with its own dash style. The Values tree
 * chooses which named values are plotted, and the Runs list which runs are shown. The Compare tab
 * measures this run's chosen values against one reference, refreshed on a zero-delay timer so a
 * burst of changes collapses into one pass. building_ silences the widgets' change signals while
 * the code itself refills them.
 */
#include "app/trends_dock.h"

#include "app/app_context.h"
#include "app/trend_chart.h"
#include "simulation/run_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

// Custom roles above Qt::UserRole: the full value name (in the tree) or run label (in the list),
// and the value's series index in the history.
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kSeriesRole = Qt::UserRole + 2;

// The panel's useful size: docked beside the canvas, or as a window of its own.
constexpr int kDockedWidth = 560;
// The least room the panel needs beside the canvas before it floats instead.
constexpr int kLeastDockedWidth = 420;
constexpr QSize kFloatingSize(680, 560);

// One colour per value, the same in every run.
const QColor kPalette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                           QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                           QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                           QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                           QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
// One line per past run or reference; this run's is solid.
const Qt::PenStyle kLines[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};

// The item and quantity of a value's name: "Vessel 0" and "% Volume".
std::pair<std::string, std::string> split_name(const std::string& name)
{
    // "Vessel 0 % Volume" splits into "Vessel 0" and "% Volume". The quantity must follow a space
    // and a non-empty item; a name that fits no quantity is used as both the item and the
    // quantity.
    for (const char* q :
         {"Flow Out 1", "Flow Out 2", "Total Volume", "% Volume", "Flow Out", "Flow In"}) {
        std::string_view quantity(q);
        if (name.size() > quantity.size() + 1 && name.ends_with(quantity) &&
            name[name.size() - quantity.size() - 1] == ' ')
            return {name.substr(0, name.size() - quantity.size() - 1), std::string(quantity)};
    }
    return {name, name};
}

// A sample of a run's line (in the list of runs) or of a value's colour (in the tree).
QIcon line_icon(Qt::PenStyle line, double width, QColor colour = Qt::black)
{
    // 36 by 12 matches the icon size set on the tree and the run list, so samples are shown
    // unscaled.
    QPixmap pixmap(36, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QPen pen(colour);
    pen.setStyle(line);
    pen.setWidthF(width);
    p.setPen(pen);
    p.drawLine(1, 6, 35, 6);
    return QIcon(pixmap);
}

QString metric_text(double v)
{
    // NaN stands for no value and shows as an empty cell.
    if (std::isnan(v))
        return {};
    // Six significant digits, so 0.1234567 shows as 0.123457.
    return QString::number(v, 'g', 6);
}

QString elapsed_text(double seconds)
{
    // Rounded to whole seconds before duration_text formats it.
    return QString::fromStdString(duration_text(static_cast<std::int64_t>(std::llround(seconds))));
}

// Column indices of the comparison table; kColumns is their count and sizes the table.
enum Column { kValue, kMean, kMax, kMaxAt, kUnder, kOver, kAbove, kBelow, kColumns };

} // namespace

TrendsDock::TrendsDock(const RunHistory& history, AppContext& ctx, QMainWindow* window,
                       QWidget* keep_whole)
    : QDockWidget("Trends", window), history_(history), ctx_(ctx), window_(window),
      keep_whole_(keep_whole)
{
    setObjectName("trends");
    build_layout();
    // A single-shot timer with zero interval: any number of schedule_comparison calls within one
    // event-loop pass run refresh_comparison once.
    compare_timer_.setSingleShot(true);
    compare_timer_.setInterval(0);
    connect(&compare_timer_, &QTimer::timeout, this, &TrendsDock::refresh_comparison);
    // Each visibility change places the panel (on the first show only) and resets the canvas's
    // least width, since hiding or docking changes what the canvas needs.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool on) {
        if (on)
            place_on_first_show();
        guard_toolbar();
    });
    connect(this, &QDockWidget::topLevelChanged, this, [this] { guard_toolbar(); });

    // Added to the right-hand area, then hidden until first asked for; place_on_first_show sizes
    // it when it first appears.
    window->addDockWidget(Qt::RightDockWidgetArea, this);
    hide();
}

TrendsDock::~TrendsDock() = default;

void TrendsDock::build_layout()
{
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);

    // Access keys: none of the menu bar's (F, E, I, D, P, H) while docked.
    auto* row = new QHBoxLayout;
    follow_ = new QCheckBox("F&ollow", body);
    follow_->setObjectName("trend_follow");
    follow_->setChecked(true);
    auto* fit = new QPushButton("Fit &all", body);
    fit->setObjectName("trend_fit");
    auto* load = new QPushButton("&Load reference...", body);
    load->setObjectName("trend_load");
    auto* png = new QPushButton("Export P&NG...", body);
    png->setObjectName("trend_png");
    auto* svg = new QPushButton("Export S&VG...", body);
    svg->setObjectName("trend_svg");
    row->addWidget(follow_);
    row->addWidget(fit);
    row->addStretch();
    row->addWidget(load);
    row->addWidget(png);
    row->addWidget(svg);
    layout->addLayout(row);

    // Children cannot collapse, so neither the chart nor the tabs can be dragged down to nothing.
    auto* split = split_ = new QSplitter(Qt::Vertical, body);
    split->setObjectName("trend_split");
    split->setChildrenCollapsible(false);
    chart_ = make_trend_chart(split);
    chart_->widget()->setMinimumSize(200, 160);
    split->addWidget(chart_->widget());

    auto* tabs = new QTabWidget(split);
    tabs->setObjectName("trend_tabs");
    // Values: a filter over the tree of items and their quantities.
    auto* values = new QWidget(tabs);
    auto* values_layout = new QVBoxLayout(values);
    values_layout->setContentsMargins(2, 2, 2, 2);
    auto* filter_row = new QHBoxLayout;
    filter_ = new QLineEdit(values);
    filter_->setObjectName("trend_filter");
    filter_->setPlaceholderText("item or quantity, e.g. vessel 2 volume");
    filter_->setClearButtonEnabled(true);
    auto* filter_label = new QLabel("Fil&ter:", values);
    filter_label->setBuddy(filter_);
    filter_row->addWidget(filter_label);
    filter_row->addWidget(filter_);
    values_layout->addLayout(filter_row);
    tree_ = new QTreeWidget(values);
    tree_->setObjectName("trend_values");
    tree_->setHeaderLabels({"Values"});
    tree_->header()->hide();
    tree_->setIconSize(QSize(36, 12));
    values_layout->addWidget(tree_);
    tabs->addTab(values, "Value&s");

    // Runs: this run, the kept runs and references; ticked ones show.
    auto* runs = new QWidget(tabs);
    auto* runs_layout = new QHBoxLayout(runs);
    runs_layout->setContentsMargins(2, 2, 2, 2);
    runs_ = new QListWidget(runs);
    runs_->setObjectName("trend_runs");
    runs_->setIconSize(QSize(36, 12));
    runs_layout->addWidget(runs_);
    auto* runs_buttons = new QVBoxLayout;
    remove_ = new QPushButton("Re&move", runs);
    remove_->setObjectName("trend_remove");
    remove_->setEnabled(false);
    runs_buttons->addWidget(remove_);
    runs_buttons->addStretch();
    runs_layout->addLayout(runs_buttons);
    tabs->addTab(runs, "R&uns");

    // Compare: this run against a reference, value by value.
    compare_panel_ = new QWidget(tabs);
    auto* compare_layout = new QVBoxLayout(compare_panel_);
    compare_layout->setContentsMargins(2, 2, 2, 2);
    auto* with_row = new QHBoxLayout;
    reference_ = new QComboBox(compare_panel_);
    reference_->setObjectName("trend_reference");
    reference_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* with_label = new QLabel("Compare this run &with:", compare_panel_);
    with_label->setBuddy(reference_);
    with_row->addWidget(with_label);
    with_row->addWidget(reference_);
    with_row->addStretch();
    compare_layout->addLayout(with_row);
    table_ = new QTableWidget(0, kColumns, compare_panel_);
    table_->setObjectName("trend_compare");
    table_->setHorizontalHeaderLabels({"Value", "Mean |diff|", "Max |diff|", "at", "Band under",
                                       "Band over", "Time above", "Time below"});
    table_->verticalHeader()->hide();
    // Editing starts on a double click or on typing, but refresh_comparison makes only the band
    // cells editable.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setToolTip("Band under and over: how far below and above the reference a value may "
                       "stay; the times count the steps beyond them.");
    compare_layout->addWidget(table_);
    tabs->addTab(compare_panel_, "&Compare");

    split->addWidget(tabs);
    // The chart and the tabs start at a 3:2 stretch; place_on_first_show sets the same split once
    // the splitter has its real height.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    setWidget(body);

    connect(follow_, &QCheckBox::toggled, this, [this](bool on) { chart_->set_follow(on); });
    // The box is unticked with its signals blocked, so the toggled handler does not call
    // set_follow again for a Follow the zoom has already ended.
    connect(chart_.get(), &TrendChart::user_zoomed, this, [this] {
        QSignalBlocker block(follow_);
        follow_->setChecked(false);
    });
    connect(fit, &QPushButton::clicked, this, &TrendsDock::fit_all);
    connect(load, &QPushButton::clicked, this, &TrendsDock::ask_reference);
    connect(png, &QPushButton::clicked, this, &TrendsDock::export_png);
    connect(svg, &QPushButton::clicked, this, &TrendsDock::export_svg);
    connect(tree_, &QTreeWidget::itemChanged, this, &TrendsDock::item_changed);
    connect(filter_, &QLineEdit::textChanged, this, &TrendsDock::apply_filter);
    connect(runs_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Ignores the check-state changes rebuild_runs makes while it refills the list.
        if (building_)
            return;
        bool on = item->checkState() == Qt::Checked;
        QString label = item->data(kNameRole).toString();
        // This run's entry carries an empty name role, which tells it apart from the kept runs.
        if (label.isEmpty()) {
            live_shown_ = on;
            rebuild_curves();
        } else {
            set_run_shown(label, on);
        }
    });
    connect(runs_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // This run cannot be removed, so Remove is enabled only while a kept run is current.
        remove_->setEnabled(item && !item->data(kNameRole).toString().isEmpty());
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = runs_->currentItem())
            remove_run(item->data(kNameRole).toString());
    });
    // activated fires only on the user's choice, not on the setCurrentIndex calls in rebuild_runs
    // and set_reference.
    connect(reference_, &QComboBox::activated, this,
            [this](int index) { set_reference(reference_->itemData(index).toString()); });
    // cellChanged also fires when refresh_comparison writes text; band_edited ignores those
    // through building_.
    connect(table_, &QTableWidget::cellChanged, this, &TrendsDock::band_edited);
}

// ---- the panel's place ---------------------------------------------------------------

void TrendsDock::place_on_first_show()
{
    // Runs once in the panel's life, on its first show.
    if (placed_)
        return;
    placed_ = true;
    // The chart takes three fifths of the height, whatever the lists below would like.
    QTimer::singleShot(0, this, [this] {
        const int h = split_->height();
        split_->setSizes({h * 3 / 5, h - h * 3 / 5});
    });
    // A panel that is already floating stays where it is.
    if (isFloating())
        return;
    // Docked beside the canvas when the window has room for both the panel and the
    // whole toolbar; else a window of its own beside the main window.
    const int toolbar = keep_whole_ ? keep_whole_->sizeHint().width() : 0;
    const int room = window_->width() - toolbar - 8;
    // A 1200-pixel window with an 800-pixel toolbar leaves 392 pixels, under 420, so the panel
    // floats.
    if (room >= kLeastDockedWidth) {
        // The docked width is 560 at most, or the room left if that is less.
        window_->resizeDocks({this}, {std::min(kDockedWidth, room)}, Qt::Horizontal);
        return;
    }
    setFloating(true);
    QRect frame = window_->frameGeometry();
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    // Used when no screen can be found.
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    // The floating size of 680 by 560 is clipped to the screen's available area.
    QSize size(std::min(kFloatingSize.width(), area.width()),
               std::min(kFloatingSize.height(), area.height()));
    // Beside the main window where the screen has room, else below it, else over its
    // lower right part.
    const int right = area.right() - frame.right();
    const int below = area.bottom() - frame.bottom();
    QPoint at;
    // Beside the window needs at least 420 pixels to the right; below it needs the full 560-pixel
    // height.
    if (right >= kLeastDockedWidth) {
        size.setWidth(std::min(size.width(), right));
        at = QPoint(frame.right() + 1, frame.top());
    } else if (below >= kFloatingSize.height()) {
        size.setHeight(std::min(size.height(), below));
        at = QPoint(frame.left(), frame.bottom() + 1);
    } else {
        // Otherwise its bottom-right corner meets the screen's, over the main window's lower right
        // part.
        at = QPoint(area.right() + 1 - size.width(), area.bottom() + 1 - size.height());
    }
    // Keeps the top-left corner on the screen, then shortens the panel if it would run past the
    // bottom.
    at.setX(std::max(at.x(), area.left()));
    at.setY(std::max(at.y(), area.top()));
    if (at.y() + size.height() > area.bottom() + 1)
        size.setHeight(area.bottom() + 1 - at.y());
    resize(size);
    move(at);
}

// While docked, the canvas keeps the toolbar's whole width: widening the panel never
// hides a toolbar button.
void TrendsDock::guard_toolbar()
{
    QWidget* central = window_->centralWidget();
    if (!central || !keep_whole_)
        return;
    // The central widget's own minimum is read once, on the first call, so later calls can put it
    // back.
    if (least_central_width_ < 0)
        least_central_width_ = central->minimumWidth();
    // While docked and visible, the central widget may not shrink below the toolbar's preferred
    // width; otherwise its original minimum returns.
    bool docked = isVisible() && !isFloating();
    central->setMinimumWidth(docked
                                 ? std::max(least_central_width_, keep_whole_->sizeHint().width())
                                 : least_central_width_);
}

// ---- this run ------------------------------------------------------------------------

std::string TrendsDock::live_label() const { return "Run " + std::to_string(runs_seen_); }

void TrendsDock::sync()
{
    // A changed generation means the history started afresh, so everything is rebuilt rather than
    // extended.
    if (history_.generation() != generation_) {
        rebuild();
        return;
    }
    std::uint64_t recorded = history_.recorded();
    if (recorded <= shown_)
        return;
    // recorded - shown_ rows are new; they are capped at the rows the history holds and taken from
    // its end. With 10 rows held and 3 new since the last sync, adding starts at row 7.
    std::size_t fresh =
        static_cast<std::size_t>(std::min<std::uint64_t>(recorded - shown_, history_.row_count()));
    for (const auto& [series, curve] : curves_)
        add_rows(series, curve, history_.row_count() - fresh);
    shown_ = recorded;
    schedule_comparison();
}

void TrendsDock::keep_run()
{
    // Taken now, kept once the next run has begun (a refused start begins none).
    if (history_.row_count() == 0 || history_.generation() == kept_generation_)
        return;
    kept_generation_ = history_.generation();
    // A copy labelled with this run's name; rebuild adds it to kept_ only if the generation it
    // came from is the one being replaced.
    pending_ = record_of(history_, live_label());
}

// The oldest past runs make room; references stay until removed.
void TrendsDock::trim_kept()
{
    Kept& newest = kept_.back();
    // Each newly kept entry takes the next dash style in turn, cycling through the four.
    newest.line = kLines[styles_used_++ % std::size(kLines)];
    auto runs = [this] {
        return std::count_if(kept_.begin(), kept_.end(),
                             [](const Kept& k) { return !k.reference; });
    };
    auto bytes = [this] {
        std::size_t sum = 0;
        for (const Kept& k : kept_)
            if (!k.reference)
                sum += k.record.memory_bytes();
        return sum;
    };
    // Past runs are dropped oldest first while there are more than kKeptRuns - 1 of them, or while
    // more than one remains and together they exceed kKeptBytes; the newest always survives the
    // byte limit. References are neither counted nor dropped.
    while (runs() > kKeptRuns - 1 || (runs() > 1 && bytes() > kKeptBytes)) {
        auto oldest =
            std::find_if(kept_.begin(), kept_.end(), [](const Kept& k) { return !k.reference; });
        // A dropped run that was the reference leaves the comparison without one.
        if (QString::fromStdString(oldest->record.label) == reference_label_)
            reference_label_.clear();
        kept_.erase(oldest);
    }
}

void TrendsDock::rebuild()
{
    if (pending_ && kept_generation_ == generation_) {
        // A past run: not a reference, shown, with a placeholder style that trim_kept replaces.
        Kept kept{std::move(*pending_), false, true, Qt::DashLine, {}};
        pending_.reset();
        kept_.push_back(std::move(kept));
        trim_kept();
    }
    // A pending copy from any other generation is discarded.
    pending_.reset();
    generation_ = history_.generation();
    shown_ = history_.recorded();
    // Counts only generations that have series, and numbers "Run n" from it.
    if (!history_.series().empty())
        ++runs_seen_;
    rebuild_tree();
    rebuild_curves();
    rebuild_runs();
}

// The values of this run, then those only the kept runs and references have.
void TrendsDock::rebuild_tree()
{
    building_ = true;
    order_.clear();
    tree_->clear();
    std::map<std::string, QTreeWidgetItem*> items;
    std::set<std::string> seen;
    // A name seen before is skipped, so a value in both this run and a kept run gets one leaf
    // carrying this run's series index; values only kept runs have get -1.
    auto add = [&](const std::string& name, int series) {
        if (!seen.insert(name).second)
            return;
        order_.push_back(name);
        auto [item_name, quantity] = split_name(name);
        // Leaves of the same item share one parent, created and expanded on first sight.
        QTreeWidgetItem*& item = items[item_name];
        if (!item) {
            item = new QTreeWidgetItem(tree_, {QString::fromStdString(item_name)});
            item->setExpanded(true);
        }
        auto* leaf = new QTreeWidgetItem(item, {QString::fromStdString(quantity)});
        leaf->setData(0, kNameRole, QString::fromStdString(name));
        leaf->setData(0, kSeriesRole, series);
        // The tick comes from wanted_, so choices survive the rebuild.
        bool on = wanted_.count(name) > 0;
        leaf->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        if (on)
            leaf->setIcon(0, line_icon(Qt::SolidLine, 3, colour_of(name)));
    };
    const auto& all = history_.series();
    for (std::size_t i = 0; i < all.size(); ++i)
        add(all[i].name, static_cast<int>(i));
    for (const Kept& k : kept_)
        for (const RecordedSeries& s : k.record.series)
            add(s.name, -1);
    building_ = false;
    // Reapplies the current filter text to the fresh tree.
    apply_filter();
}

QColor TrendsDock::colour_of(const std::string& name)
{
    auto it = colours_.find(name);
    if (it != colours_.end())
        return it->second;
    // Colours are handed out in order of first request and cycle after ten; a name keeps its
    // colour for the panel's life.
    QColor c = kPalette[colours_.size() % std::size(kPalette)];
    colours_[name] = c;
    return c;
}

// Every curve anew: this run's, then each shown kept run's, for the ticked values.
void TrendsDock::rebuild_curves()
{
    chart_->remove_all();
    curves_.clear();
    for (Kept& k : kept_)
        k.curves.clear();
    const auto& all = history_.series();
    for (const std::string& name : order_) {
        if (!wanted_.count(name))
            continue;
        for (Kept& k : kept_) {
            if (!k.shown)
                continue;
            int s = k.record.find(name);
            if (s < 0)
                continue;
            const RecordedSeries& series = k.record.series[static_cast<std::size_t>(s)];
            // Kept curves use the run's dash style, 2 wide for references and 1.5 for past runs,
            // and stay out of the legend and out of Follow.
            CurveStyle style{colour_of(name),          k.line, k.reference ? 2.0 : 1.5,
                             unit_of_value_name(name), false,  false};
            int curve =
                chart_->add_series(QString::fromStdString(k.record.label + ": " + name), style);
            QList<QPointF> points;
            points.reserve(static_cast<qsizetype>(series.values.size()));
            // NaN samples are left out, and seconds become minutes, so 90 seconds plots at x 1.5.
            for (std::size_t r = 0; r < series.values.size(); ++r)
                if (!std::isnan(series.values[r]))
                    points.append(
                        QPointF(static_cast<double>(k.record.seconds[r]) / 60.0, series.values[r]));
            chart_->append(curve, points);
            // Remembered per value, so curve_of can find it by run and value.
            k.curves[name] = curve;
        }
    }
    // This run's curves come after the kept runs', one per ticked value, through set_plotted.
    if (live_shown_)
        for (std::size_t i = 0; i < all.size(); ++i)
            if (wanted_.count(all[i].name))
                set_plotted(static_cast<int>(i), true);
    schedule_comparison();
}

void TrendsDock::rebuild_runs()
{
    building_ = true;
    // The current row is remembered by its text and restored after the refill.
    QString current = runs_->currentItem() ? runs_->currentItem()->text() : QString();
    runs_->clear();
    reference_->clear();
    // The first entry, with empty data, stands for no reference.
    reference_->addItem("(none)", QString());
    for (const Kept& k : kept_) {
        QString label = QString::fromStdString(k.record.label);
        auto* item = new QListWidgetItem(line_icon(k.line, k.reference ? 2 : 1.5),
                                         k.reference ? label + " (reference)" : label, runs_);
        item->setData(kNameRole, label);
        item->setCheckState(k.shown ? Qt::Checked : Qt::Unchecked);
        reference_->addItem(label, label);
    }
    // This run's entry appears only when the history has series.
    if (!history_.series().empty()) {
        auto* item =
            new QListWidgetItem(line_icon(Qt::SolidLine, 2),
                                QString::fromStdString(live_label()) + " (this run)", runs_);
        item->setData(kNameRole, QString());
        item->setCheckState(live_shown_ ? Qt::Checked : Qt::Unchecked);
    }
    for (int i = 0; i < runs_->count(); ++i)
        if (runs_->item(i)->text() == current)
            runs_->setCurrentRow(i);
    remove_->setEnabled(runs_->currentItem() &&
                        !runs_->currentItem()->data(kNameRole).toString().isEmpty());
    // A reference that is no longer kept falls back to "(none)".
    int at = reference_->findData(reference_label_);
    if (at < 0) {
        reference_label_.clear();
        at = 0;
    }
    reference_->setCurrentIndex(at);
    building_ = false;
    schedule_comparison();
}

void TrendsDock::item_changed(QTreeWidgetItem* item)
{
    // Parent items carry no name role, so ticks on them are ignored.
    if (building_ || !item->data(0, kNameRole).isValid())
        return;
    std::string name = item->data(0, kNameRole).toString().toStdString();
    bool on = item->checkState(0) == Qt::Checked;
    // Nothing to do when the tick matches wanted_ already.
    if (on == (wanted_.count(name) > 0))
        return;
    if (on)
        wanted_.insert(name);
    else
        wanted_.erase(name);
    {
        // Signals are blocked so the icon change does not call item_changed again.
        QSignalBlocker block(tree_);
        item->setIcon(0, on ? line_icon(Qt::SolidLine, 3, colour_of(name)) : QIcon());
    }
    // With no kept runs, only this run's curve changes. Otherwise all curves are rebuilt, so the
    // kept runs' curves for the value follow too.
    if (kept_.empty()) {
        // This run alone: its one curve comes or goes.
        int series = item->data(0, kSeriesRole).toInt();
        // -1 marks a value only kept runs have.
        if (series >= 0)
            set_plotted(series, on);
        schedule_comparison();
    } else {
        rebuild_curves();
    }
}

void TrendsDock::set_plotted(int series, bool on)
{
    auto it = curves_.find(series);
    // A new curve gets every row from 0; a call that matches the current state does nothing.
    if (on && it == curves_.end()) {
        const HistorySeries& s = history_.series()[static_cast<std::size_t>(series)];
        CurveStyle style{colour_of(s.name), Qt::SolidLine, 2, unit_of(s.quantity), true, true};
        int curve = chart_->add_series(QString::fromStdString(s.name), style);
        curves_[series] = curve;
        add_rows(series, curve, 0);
    } else if (!on && it != curves_.end()) {
        chart_->remove_series(it->second);
        curves_.erase(it);
    }
}

void TrendsDock::add_rows(int series, int curve, std::size_t from_row)
{
    QList<QPointF> points;
    const std::size_t rows = history_.row_count();
    // Reserving with min keeps the count from going negative when from_row is past the end.
    points.reserve(static_cast<qsizetype>(rows - std::min(rows, from_row)));
    for (std::size_t r = from_row; r < rows; ++r) {
        double v = history_.value(r, static_cast<std::size_t>(series));
        if (!std::isnan(v))
            points.append(QPointF(static_cast<double>(history_.seconds(r)) / 60.0, v));
    }
    chart_->append(curve, points);
}

int TrendsDock::curve_of(int series) const
{
    auto it = curves_.find(series);
    // 0 when the series has no curve.
    return it == curves_.end() ? 0 : it->second;
}

int TrendsDock::curve_of(const QString& run, const QString& value) const
{
    for (const Kept& k : kept_)
        if (QString::fromStdString(k.record.label) == run) {
            auto it = k.curves.find(value.toStdString());
            return it == k.curves.end() ? 0 : it->second;
        }
    return 0;
}

bool TrendsDock::set_value_shown(const QString& name, bool shown)
{
    // Brings the tree up to date first, so a value of a run that has just begun can be found.
    sync();
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        for (int j = 0; j < item->childCount(); ++j)
            if (item->child(j)->data(0, kNameRole).toString() == name) {
                // Setting the tick fires itemChanged, and item_changed does the plotting.
                item->child(j)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
                return true;
            }
    }
    return false;
}

bool TrendsDock::plot(int slot, Quantity quantity)
{
    sync();
    // Negative when the history has no series for this slot and quantity.
    int series = history_.find(slot, quantity);
    if (series < 0)
        return false;
    set_value_shown(
        QString::fromStdString(history_.series()[static_cast<std::size_t>(series)].name), true);
    show();
    raise();
    return true;
}

// Every word of the filter in the item's name or its quantity; items without a
// match are hidden.
void TrendsDock::apply_filter()
{
    // Words are split on spaces; with no words all_of is true, so an empty filter shows every
    // leaf.
    const QStringList words = filter_->text().split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        int shown = 0;
        for (int j = 0; j < item->childCount(); ++j) {
            QTreeWidgetItem* leaf = item->child(j);
            // Matches against item and quantity together, so "vessel 2 volume" can match a word in
            // each.
            const QString text = item->text(0) + " " + leaf->text(0);
            bool match = std::all_of(words.begin(), words.end(), [&](const QString& w) {
                return text.contains(w, Qt::CaseInsensitive);
            });
            leaf->setHidden(!match);
            shown += match ? 1 : 0;
        }
        // A parent hides once all its leaves are hidden.
        item->setHidden(shown == 0);
    }
}

// ---- kept runs and references --------------------------------------------------------

TrendsDock::Kept* TrendsDock::find_kept(const QString& label)
{
    for (Kept& k : kept_)
        if (QString::fromStdString(k.record.label) == label)
            return &k;
    return nullptr;
}

QStringList TrendsDock::kept_labels() const
{
    QStringList labels;
    for (const Kept& k : kept_)
        labels << QString::fromStdString(k.record.label);
    return labels;
}

void TrendsDock::ask_reference()
{
    if (!ctx_.files)
        return;
    // Offers CSV files only; a cancelled dialog loads nothing.
    if (auto path = ctx_.files->open_file_name({{"CSV Files (*.csv)", "*.csv"}}, 0))
        load_reference(QString::fromStdString(*path));
}

bool TrendsDock::load_reference(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx_.msg().warning("The file " + path.toStdString() + " could not be read.");
        return false;
    }
    QByteArray bytes = file.readAll();
    return load_reference_text(std::string_view(bytes.constData(), bytes.size()),
                               QFileInfo(path).fileName());
}

bool TrendsDock::load_reference_text(std::string_view text, const QString& label)
{
    // A second file of the same name gets a number of its own.
    QString unique = label;
    // A second "ref.csv" becomes "ref.csv (2)", a third "ref.csv (3)".
    for (int n = 2; find_kept(unique); ++n)
        unique = QString("%1 (%2)").arg(label).arg(n);
    CsvReading read = read_results_csv(text, unique.toStdString());
    // On failure the warning gives the line and reason from read_results_csv, and nothing is
    // added.
    if (!read.record) {
        ctx_.msg().warning(label.toStdString() + " is not a results file that can be compared: " +
                           "line " + std::to_string(read.line) + ": " + read.error + ".");
        return false;
    }
    // A reference, shown, with a placeholder style that trim_kept replaces; trim_kept never drops
    // references.
    Kept kept{std::move(*read.record), true, true, Qt::DashLine, {}};
    kept_.push_back(std::move(kept));
    trim_kept();
    // The reference just loaded becomes the one compared against.
    reference_label_ = unique;
    rebuild_tree();
    rebuild_curves();
    rebuild_runs();
    return true;
}

void TrendsDock::set_run_shown(const QString& label, bool shown)
{
    if (label.isEmpty()) {
        live_shown_ = shown;
    } else if (Kept* k = find_kept(label)) {
        // An unchanged state costs no rebuild.
        if (k->shown == shown)
            return;
        k->shown = shown;
    } else {
        // An unknown label is ignored.
        return;
    }
    rebuild_curves();
    rebuild_runs();
}

void TrendsDock::remove_run(const QString& label)
{
    auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
        return QString::fromStdString(k.record.label) == label;
    });
    if (it == kept_.end())
        return;
    kept_.erase(it);
    if (reference_label_ == label)
        reference_label_.clear();
    // The tree is rebuilt too, since values only the removed run had must go.
    rebuild_tree();
    rebuild_curves();
    rebuild_runs();
}

void TrendsDock::set_reference(const QString& label)
{
    // An unknown label clears the reference, and the box shows "(none)".
    reference_label_ = find_kept(label) ? label : QString();
    int at = reference_->findData(reference_label_);
    reference_->setCurrentIndex(std::max(at, 0));
    refresh_comparison();
}

// ---- the comparison ------------------------------------------------------------------

void TrendsDock::schedule_comparison()
{
    // Without a reference there is nothing to schedule; a running timer already covers this call.
    if (!reference_label_.isEmpty() && !compare_timer_.isActive())
        compare_timer_.start();
}

void TrendsDock::set_band(const QString& value, Band band)
{
    // Stored under the value's name, and the table refreshes at once.
    bands_[value.toStdString()] = band;
    refresh_comparison();
}

std::map<QString, Comparison> TrendsDock::comparison() const { return metrics_; }

// This run's chosen values against the reference's of the same name.
void TrendsDock::refresh_comparison()
{
    // Stopping the timer drops any pending refresh, since this one covers it.
    compare_timer_.stop();
    metrics_.clear();
    const Kept* reference = nullptr;
    for (const Kept& k : kept_)
        if (QString::fromStdString(k.record.label) == reference_label_)
            reference = &k;
    std::vector<std::int64_t> seconds;
    std::vector<double> values;
    std::vector<std::string> names;
    if (reference) {
        const std::size_t rows = history_.row_count();
        seconds.resize(rows);
        // This run's times are copied once and shared by every value.
        for (std::size_t r = 0; r < rows; ++r)
            seconds[r] = history_.seconds(r);
        for (const std::string& name : order_) {
            if (!wanted_.count(name))
                continue;
            int mine = -1;
            const auto& all = history_.series();
            // If several series share the name, the last one is used.
            for (std::size_t i = 0; i < all.size(); ++i)
                if (all[i].name == name)
                    mine = static_cast<int>(i);
            int theirs = reference->record.find(name);
            // Values missing from either side are skipped and get no row.
            if (mine < 0 || theirs < 0)
                continue;
            values.resize(rows);
            for (std::size_t r = 0; r < rows; ++r)
                values[r] = history_.value(r, static_cast<std::size_t>(mine));
            const RecordedSeries& ref = reference->record.series[static_cast<std::size_t>(theirs)];
            auto band = bands_.find(name);
            // compare pairs this run's times and values with the reference's own; a value with no
            // band edited gets Band{}.
            metrics_[QString::fromStdString(name)] =
                compare({seconds, values}, {reference->record.seconds, ref.values},
                        band == bands_.end() ? Band{} : band->second);
            names.push_back(name);
        }
    }

    // building_ keeps band_edited from reacting to the text written below.
    building_ = true;
    // Rows that remain keep their items, so items are created only where missing.
    table_->setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < static_cast<int>(names.size()); ++row) {
        const std::string& name = names[static_cast<std::size_t>(row)];
        const Comparison& c = metrics_[QString::fromStdString(name)];
        auto band = bands_.find(name);
        Band b = band == bands_.end() ? Band{} : band->second;
        // With no compared points, the difference columns show "-"; the band and time columns
        // always show.
        const bool any = c.points > 0;
        const QString cells[kColumns] = {QString::fromStdString(name),
                                         any ? metric_text(c.mean_abs) : "-",
                                         any ? metric_text(c.max_abs) : "-",
                                         any ? elapsed_text(static_cast<double>(c.max_at)) : "-",
                                         metric_text(b.below),
                                         metric_text(b.above),
                                         elapsed_text(c.seconds_above),
                                         elapsed_text(c.seconds_below)};
        for (int col = 0; col < kColumns; ++col) {
            QTableWidgetItem* item = table_->item(row, col);
            if (!item) {
                item = new QTableWidgetItem;
                table_->setItem(row, col, item);
            }
            item->setText(cells[col]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only the band cells can be edited.
            if (col == kUnder || col == kOver)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            item->setTextAlignment(col == kValue ? Qt::AlignLeft | Qt::AlignVCenter
                                                 : Qt::AlignRight | Qt::AlignVCenter);
        }
        // band_edited reads the value's name from this role.
        table_->item(row, kValue)->setData(kNameRole, QString::fromStdString(name));
    }
    building_ = false;
}

void TrendsDock::band_edited(int row, int column)
{
    if (building_ || (column != kUnder && column != kOver))
        return;
    QTableWidgetItem* value = table_->item(row, kValue);
    QTableWidgetItem* cell = table_->item(row, column);
    if (!value || !cell)
        return;
    std::string name = value->data(kNameRole).toString().toStdString();
    // Editing creates a band entry for the value if it had none.
    Band& band = bands_[name];
    bool ok = false;
    double v = cell->text().trimmed().toDouble(&ok);
    // A band is a distance from the reference: never below zero.
    if (ok && std::isfinite(v) && v >= 0)
        (column == kUnder ? band.below : band.above) = v;
    // The refresh is deferred until after cellChanged returns. Since it rewrites every cell, a
    // refused entry is replaced by the stored band.
    QTimer::singleShot(0, this, &TrendsDock::refresh_comparison);
}

// ---- exports -------------------------------------------------------------------------

void TrendsDock::fit_all()
{
    {
        // Follow is unticked without signalling, because the chart's fit_all ends Follow itself.
        QSignalBlocker block(follow_);
        follow_->setChecked(false);
    }
    chart_->fit_all();
}

void TrendsDock::export_png()
{
    if (!ctx_.files)
        return;
    // A cancelled dialog saves nothing; a failed save warns with the path.
    if (auto path = ctx_.files->save_file_name({{"PNG Image (*.png)", "*.png"}}, "png"))
        if (!chart_->save_png(QString::fromStdString(*path)))
            ctx_.msg().warning("The chart could not be saved as " + *path);
}

void TrendsDock::export_svg()
{
    if (!ctx_.files)
        return;
    if (auto path = ctx_.files->save_file_name({{"SVG Image (*.svg)", "*.svg"}}, "svg"))
        if (!chart_->save_svg(QString::fromStdString(*path)))
            ctx_.msg().warning("The chart could not be saved as " + *path);
}

} // namespace flowrig
