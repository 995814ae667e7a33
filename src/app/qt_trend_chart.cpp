// The trend chart on Qt Charts: line series on value axes (one y axis per unit) in a
// chart view with rubber band and wheel zoom.

#include "app/trend_chart.h"

#include "files/safe_save.h"
#include "model/run_error.h"
#include "simulation/trend_scale.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <map>

namespace flowrig {

QString axis_title(ValueUnit unit)
{
    switch (unit) {
    case ValueUnit::Flow: return "Flow (units/s)";
    case ValueUnit::Volume: return "Volume (units)";
    case ValueUnit::Percent: return "Level (%)";
    }
    return {};
}

namespace {

// Minutes shown while following the run.
constexpr double kFollowSpan = 10.0;
// Ticks on an axis, at most.
constexpr int kYTicks = 6;
constexpr int kXTicks = 8;

class View : public QChartView {
    Q_OBJECT

public:
    View(QChart* chart, QWidget* parent) : QChartView(chart, parent)
    {
        setRubberBand(QChartView::RectangleRubberBand);
        setRenderHint(QPainter::Antialiasing, false);
    }
signals:
    // The user zoomed (wheel, rubber band or the right button's zoom out).
    void zoomed();
    void resized();

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        double steps = event->angleDelta().y() / 120.0;
        if (steps == 0)
            return;
        chart()->zoom(std::pow(1.25, steps));
        emit zoomed();
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_at_ = event->position().toPoint();
        QChartView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A rubber band drawn, or the right button's zoom out; a plain click is neither.
        bool zoom = event->button() == Qt::RightButton ||
                    (event->position().toPoint() - pressed_at_).manhattanLength() > 4;
        QChartView::mouseReleaseEvent(event);
        if (zoom)
            emit zoomed();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QChartView::resizeEvent(event);
        emit resized();
    }

private:
    QPoint pressed_at_;
};

// Round ticks whatever the range: after a zoom too.
void round_ticks(QValueAxis* axis, int max_ticks)
{
    double step = nice_step(axis->max() - axis->min(), max_ticks);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    NiceScale s{0, step, step};
    axis->setLabelFormat(QString("%.%1f").arg(s.decimals()));
}

// A new range with its round ticks, in the order that never asks the axis for more
// labels than either range needs (an axis lays its labels out at every change).
void set_range(QValueAxis* axis, double lo, double hi, int max_ticks)
{
    double step = nice_step(hi - lo, max_ticks);
    if (step >= axis->tickInterval()) {
        axis->setTickInterval(step);
        axis->setRange(lo, hi);
    } else {
        axis->setRange(lo, hi);
    }
    round_ticks(axis, max_ticks);
}

QValueAxis* make_axis(QChart* chart, const QString& title, int max_ticks)
{
    auto* axis = new QValueAxis(chart);
    axis->setTitleText(title);
    axis->setTickInterval(0.2);
    axis->setTickAnchor(0);
    axis->setTickType(QValueAxis::TicksDynamic);
    QObject::connect(axis, &QValueAxis::rangeChanged, axis,
                     [axis, max_ticks] { round_ticks(axis, max_ticks); });
    return axis;
}

class QtTrendChart : public TrendChart {
public:
    explicit QtTrendChart(QWidget* parent) : chart_(new QChart), view_(new View(chart_, parent))
    {
        chart_->setObjectName("trend_chart");
        view_->setObjectName("trend_chart_view");
        chart_->legend()->setAlignment(Qt::AlignBottom);
        chart_->legend()->setShowToolTips(true);
        chart_->setMargins(QMargins(4, 4, 4, 4));
        x_ = make_axis(chart_, "Process time (min)", kXTicks);
        chart_->addAxis(x_, Qt::AlignBottom);
        set_range(x_, 0, kFollowSpan, kXTicks);
        flush_.setSingleShot(true);
        flush_.setInterval(0);
        QObject::connect(&flush_, &QTimer::timeout, [this] { flush(); });
        QObject::connect(view_, &View::zoomed, this, [this] {
            follow_ = false;
            emit user_zoomed();
        });
        QObject::connect(view_, &View::resized, this, [this] { place_legend(); });
    }

    QWidget* widget() override { return view_; }

    int add_series(const QString& name, const CurveStyle& style) override
    {
        auto* s = new QLineSeries(chart_);
        s->setName(name);
        chart_->addSeries(s);
        QPen pen = s->pen();
        if (style.colour.isValid())
            pen.setColor(style.colour);
        pen.setStyle(style.line);
        pen.setWidthF(style.width);
        s->setPen(pen);
        s->attachAxis(x_);
        s->attachAxis(axis_for(style.unit));
        if (!style.in_legend)
            for (QLegendMarker* m : chart_->legend()->markers(s))
                m->setVisible(false);
        int id = next_id_++;
        Curve& c = series_[id];
        c.series = s;
        c.unit = style.unit;
        c.followed = style.followed;
        c.in_legend = style.in_legend;
        place_legend();
        return id;
    }

    void remove_series(int id) override
    {
        auto it = series_.find(id);
        if (it == series_.end())
            return;
        ValueUnit unit = it->second.unit;
        chart_->removeSeries(it->second.series);
        delete it->second.series;
        series_.erase(it);
        bool used = false;
        for (const auto& [other, c] : series_)
            used = used || c.unit == unit;
        if (!used) {
            QValueAxis* axis = y_[unit];
            chart_->removeAxis(axis);
            delete axis;
            y_.erase(unit);
            place_axes();
        }
        place_legend();
        refit();
    }

    void remove_all() override
    {
        while (!series_.empty())
            remove_series(series_.begin()->first);
    }

    void append(int id, const QList<QPointF>& points) override
    {
        auto it = series_.find(id);
        if (it == series_.end() || points.isEmpty())
            return;
        Curve& c = it->second;
        for (const QPointF& p : points) {
            c.min_y = std::min(c.min_y, p.y());
            c.max_y = std::max(c.max_y, p.y());
            c.max_x = std::max(c.max_x, p.x());
        }
        c.points.append(points);
        c.dirty = true;
        // The series redraws its whole line at every change, point by point when
        // appended: its points go in at once, when the events next get their turn.
        if (!flush_.isActive())
            flush_.start();
    }

    QList<QPointF> points(int id) const override
    {
        auto it = series_.find(id);
        return it == series_.end() ? QList<QPointF>() : it->second.points;
    }

    void flush() override
    {
        flush_.stop();
        for (auto& [id, c] : series_) {
            if (!c.dirty)
                continue;
            c.series->replace(c.points);
            c.dirty = false;
        }
        refit();
    }

    QStringList legend() const override
    {
        QStringList names;
        for (QLegendMarker* m : chart_->legend()->markers())
            if (in_legend(m))
                names << m->label();
        return names;
    }

    QList<AxisView> y_axes() const override
    {
        QList<AxisView> out;
        for (Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight})
            for (const auto& [unit, axis] : y_)
                if (axis->alignment() == side)
                    out << view_of(axis);
        return out;
    }

    AxisView x_axis() const override { return view_of(x_); }

    QRectF plot_area() const override
    {
        return view_->viewportTransform()
            .mapRect(chart_->mapRectToScene(chart_->plotArea()))
            .translated(view_->viewport()->pos());
    }

    void set_follow(bool follow) override
    {
        follow_ = follow;
        if (follow_) {
            chart_->zoomReset();
            refit();
        }
    }
    bool follow() const override { return follow_; }

    void fit_all() override
    {
        flush();
        follow_ = false;
        double hi = 0;
        for (const auto& [id, c] : series_)
            if (!c.points.isEmpty())
                hi = std::max(hi, c.max_x);
        set_range(x_, 0, hi > 0 ? hi : kFollowSpan, kXTicks);
        fit_y();
    }

    bool save_png(const QString& path) override
    {
        flush();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!view_->grab().save(&buffer, "PNG"))
            return false;
        return write_file(path, png);
    }

    bool save_svg(const QString& path) override
    {
        flush();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(view_->size());
        svg.setViewBox(QRect(QPoint(0, 0), view_->size()));
        svg.setTitle("Flowrig trends");
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        // The SVG painter does not clip: the chart goes in without its lines, which
        // are then drawn cut at the plot area, as the screen shows them.
        for (auto& [id, c] : series_)
            c.series->setOpacity(0);
        view_->render(&painter);
        for (auto& [id, c] : series_)
            c.series->setOpacity(1);
        draw_lines_clipped(painter);
        if (!painter.end())
            return false;
        return write_file(path, bytes);
    }

private:
    // The picture is made in memory and written in one checked step: a full disk
    // leaves the previous file as it was instead of a torn one.
    static bool write_file(const QString& path, const QByteArray& bytes)
    {
        try {
            save_file_safely(path.toStdString(), std::string_view(bytes.constData(), bytes.size()));
            return true;
        } catch (const RunError&) {
            return false;
        }
    }

    struct Curve {
        QLineSeries* series = nullptr;
        QList<QPointF> points;
        bool dirty = false;
        ValueUnit unit = ValueUnit::Flow;
        bool followed = true; // the view follows its newest points
        bool in_legend = true;
        double min_y = std::numeric_limits<double>::infinity();
        double max_y = -std::numeric_limits<double>::infinity();
        double max_x = 0;
    };

    bool in_legend(QLegendMarker* m) const
    {
        for (const auto& [id, c] : series_)
            if (c.series == m->series())
                return c.in_legend;
        return false;
    }

    static AxisView view_of(const QValueAxis* axis)
    {
        return AxisView{axis->titleText(), axis->min(), axis->max(), axis->tickInterval(),
                        axis->alignment()};
    }

    QValueAxis* axis_for(ValueUnit unit)
    {
        auto it = y_.find(unit);
        if (it != y_.end())
            return it->second;
        QValueAxis* axis = make_axis(chart_, axis_title(unit), kYTicks);
        y_[unit] = axis;
        chart_->addAxis(axis, Qt::AlignLeft);
        set_range(axis, 0, 1, kYTicks);
        place_axes();
        return axis;
    }

    // The first unit shown (flow, volume, percentage) on the left, the others right.
    void place_axes()
    {
        bool first = true;
        for (auto& [unit, axis] : y_) {
            Qt::Alignment side = first ? Qt::AlignLeft : Qt::AlignRight;
            first = false;
            if (axis->alignment() == side)
                continue;
            chart_->removeAxis(axis);
            chart_->addAxis(axis, side);
            for (auto& [id, c] : series_)
                if (c.unit == unit)
                    c.series->attachAxis(axis);
        }
    }

    // Below the plot while the names fit in one row there, else at its right.
    void place_legend()
    {
        QFontMetrics metrics(chart_->legend()->font());
        int width = 0;
        for (QLegendMarker* m : chart_->legend()->markers())
            if (in_legend(m))
                width += metrics.horizontalAdvance(m->label()) + 40;
        Qt::Alignment want = width <= view_->width() - 20 ? Qt::AlignBottom : Qt::AlignRight;
        if (chart_->legend()->alignment() != want)
            chart_->legend()->setAlignment(want);
    }

    // Follow: the last minutes of the run, every curve's values in view.
    void refit()
    {
        if (!follow_)
            return;
        double hi = 0;
        bool any_followed = false;
        for (const auto& [id, c] : series_)
            any_followed = any_followed || (c.followed && !c.points.isEmpty());
        for (const auto& [id, c] : series_)
            if (c.followed || !any_followed)
                hi = std::max(hi, c.max_x);
        hi = std::max(kFollowSpan, hi);
        set_range(x_, hi - kFollowSpan, hi, kXTicks);
        fit_y();
    }

    // Each unit's axis from zero (or its lowest value below zero) to round ticks
    // above its highest value.
    void fit_y()
    {
        for (auto& [unit, axis] : y_) {
            double lo = std::numeric_limits<double>::infinity();
            double hi = -lo;
            for (const auto& [id, c] : series_)
                if (c.unit == unit) {
                    lo = std::min(lo, c.min_y);
                    hi = std::max(hi, c.max_y);
                }
            // A little room above the highest value, so that a flat line at a round
            // value does not lie on the plot's frame.
            NiceScale s =
                lo <= hi ? nice_scale(lo, hi + (hi - lo) * 0.02, kYTicks, true) : NiceScale{};
            set_range(axis, s.lo, s.hi, kYTicks);
        }
    }

    void draw_lines_clipped(QPainter& painter)
    {
        const QRectF area = plot_area();
        const ChartRect clip{area.left(), area.top(), area.right(), area.bottom()};
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const auto& [id, c] : series_) {
            if (!c.series->isVisible())
                continue;
            std::vector<ChartPoint> line;
            line.reserve(static_cast<std::size_t>(c.points.size()));
            for (const QPointF& p : c.points) {
                QPointF at = view_->viewportTransform().map(
                                 chart_->mapToScene(chart_->mapToPosition(p, c.series))) +
                             QPointF(view_->viewport()->pos());
                line.push_back({at.x(), at.y()});
            }
            painter.setPen(c.series->pen());
            painter.setBrush(Qt::NoBrush);
            for (const auto& piece : clip_polyline(line, clip)) {
                QPolygonF poly;
                poly.reserve(static_cast<qsizetype>(piece.size()));
                for (const ChartPoint& p : piece)
                    poly << QPointF(p.x, p.y);
                painter.drawPolyline(poly);
            }
        }
    }

    QChart* chart_;
    View* view_;
    QValueAxis* x_;
    std::map<ValueUnit, QValueAxis*> y_;
    std::map<int, Curve> series_;
    int next_id_ = 1;
    bool follow_ = true;
    QTimer flush_;
};

} // namespace

std::unique_ptr<TrendChart> make_trend_chart(QWidget* parent)
{
    return std::make_unique<QtTrendChart>(parent);
}

} // namespace flowrig

#include "qt_trend_chart.moc"
