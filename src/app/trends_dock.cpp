#include "app/trends_dock.h"

#include "app/app_context.h"
#include "app/trend_chart.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace flowrig {

namespace {

constexpr int kSeriesRole = Qt::UserRole + 1;

} // namespace

TrendsDock::TrendsDock(const RunHistory& history, AppContext& ctx, QMainWindow* window)
    : QDockWidget("Trends", window), history_(history), ctx_(ctx)
{
    setObjectName("trends");
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* row = new QHBoxLayout;
    follow_ = new QCheckBox("&Follow", body);
    follow_->setObjectName("trend_follow");
    follow_->setChecked(true);
    auto* png = new QPushButton("Export P&NG...", body);
    png->setObjectName("trend_png");
    auto* svg = new QPushButton("Export S&VG...", body);
    svg->setObjectName("trend_svg");
    row->addWidget(follow_);
    row->addStretch();
    row->addWidget(png);
    row->addWidget(svg);
    layout->addLayout(row);

    auto* split = new QSplitter(Qt::Horizontal, body);
    tree_ = new QTreeWidget(split);
    tree_->setObjectName("trend_values");
    tree_->setHeaderLabels({"Values"});
    tree_->header()->hide();
    chart_ = make_trend_chart(split);
    split->addWidget(tree_);
    split->addWidget(chart_->widget());
    split->setStretchFactor(1, 3);
    layout->addWidget(split);
    setWidget(body);

    connect(follow_, &QCheckBox::toggled, this, [this](bool on) { chart_->set_follow(on); });
    chart_->on_user_zoom = [this] {
        QSignalBlocker block(follow_);
        follow_->setChecked(false);
    };
    connect(png, &QPushButton::clicked, this, &TrendsDock::export_png);
    connect(svg, &QPushButton::clicked, this, &TrendsDock::export_svg);
    connect(tree_, &QTreeWidget::itemChanged, this, &TrendsDock::item_changed);

    window->addDockWidget(Qt::RightDockWidgetArea, this);
    hide();
}

TrendsDock::~TrendsDock() = default;

void TrendsDock::sync()
{
    if (history_.generation() != generation_) {
        rebuild();
        return;
    }
    std::uint64_t recorded = history_.recorded();
    if (recorded <= shown_)
        return;
    std::size_t fresh =
        static_cast<std::size_t>(std::min<std::uint64_t>(recorded - shown_, history_.row_count()));
    for (const auto& [series, curve] : curves_)
        add_rows(series, curve, history_.row_count() - fresh);
    shown_ = recorded;
}

void TrendsDock::rebuild()
{
    building_ = true;
    generation_ = history_.generation();
    shown_ = history_.recorded();
    chart_->remove_all();
    curves_.clear();
    tree_->clear();
    QTreeWidgetItem* item = nullptr;
    int item_slot = -1;
    const auto& all = history_.series();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const HistorySeries& s = all[i];
        if (s.slot != item_slot) {
            item_slot = s.slot;
            item =
                new QTreeWidgetItem(tree_, {QString("%1 %2").arg(kind_name(s.kind)).arg(s.number)});
            item->setExpanded(true);
        }
        auto* leaf =
            new QTreeWidgetItem(item, {QString::fromStdString(quantity_name(s.kind, s.quantity))});
        leaf->setData(0, kSeriesRole, static_cast<int>(i));
        bool on = wanted_.count({s.slot, static_cast<int>(s.quantity)}) > 0;
        leaf->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        if (on)
            set_plotted(static_cast<int>(i), true);
    }
    building_ = false;
}

void TrendsDock::item_changed(QTreeWidgetItem* item)
{
    if (building_ || !item->data(0, kSeriesRole).isValid())
        return;
    int series = item->data(0, kSeriesRole).toInt();
    const HistorySeries& s = history_.series()[static_cast<std::size_t>(series)];
    bool on = item->checkState(0) == Qt::Checked;
    std::pair<int, int> key{s.slot, static_cast<int>(s.quantity)};
    if (on)
        wanted_.insert(key);
    else
        wanted_.erase(key);
    set_plotted(series, on);
}

void TrendsDock::set_plotted(int series, bool on)
{
    auto it = curves_.find(series);
    if (on && it == curves_.end()) {
        int curve = chart_->add_series(
            QString::fromStdString(history_.series()[static_cast<std::size_t>(series)].name));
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
    return it == curves_.end() ? 0 : it->second;
}

bool TrendsDock::plot(int slot, Quantity quantity)
{
    sync();
    int series = history_.find(slot, quantity);
    if (series < 0)
        return false;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        for (int j = 0; j < item->childCount(); ++j)
            if (item->child(j)->data(0, kSeriesRole).toInt() == series)
                item->child(j)->setCheckState(0, Qt::Checked);
    }
    show();
    raise();
    return true;
}

void TrendsDock::export_png()
{
    if (!ctx_.files)
        return;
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
