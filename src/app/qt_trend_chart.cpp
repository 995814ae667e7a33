// The trend chart on Qt Charts: line series on value axes in a chart view with
// rubber band and wheel zoom.

#include "app/trend_chart.h"

#include "files/safe_save.h"
#include "model/run_error.h"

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
namespace {

// Minutes shown while following the run.
constexpr double kFollowSpan = 10.0;

class View : public QChartView {
public:
    View(QChart* chart, QWidget* parent) : QChartView(chart, parent)
    {
        setRubberBand(QChartView::RectangleRubberBand);
        setRenderHint(QPainter::Antialiasing, false);
    }
    std::function<void()> zoomed;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        double steps = event->angleDelta().y() / 120.0;
        if (steps == 0)
            return;
        chart()->zoom(std::pow(1.25, steps));
        if (zoomed)
            zoomed();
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
        if (zoom && zoomed)
            zoomed();
    }

private:
    QPoint pressed_at_;
};

class QtTrendChart : public TrendChart {
public:
    explicit QtTrendChart(QWidget* parent) : chart_(new QChart), view_(new View(chart_, parent))
    {
        chart_->setObjectName("trend_chart");
        view_->setObjectName("trend_chart_view");
        chart_->legend()->setAlignment(Qt::AlignBottom);
        x_ = new QValueAxis(chart_);
        x_->setTitleText("Process time (min)");
        x_->setLabelFormat("%.1f");
        y_ = new QValueAxis(chart_);
        chart_->addAxis(x_, Qt::AlignBottom);
        chart_->addAxis(y_, Qt::AlignLeft);
        x_->setRange(0, kFollowSpan);
        y_->setRange(0, 1);
        flush_.setSingleShot(true);
        flush_.setInterval(0);
        QObject::connect(&flush_, &QTimer::timeout, [this] { flush(); });
        view_->zoomed = [this] {
            follow_ = false;
            if (on_user_zoom)
                on_user_zoom();
        };
    }

    QWidget* widget() override { return view_; }

    int add_series(const QString& name) override
    {
        auto* s = new QLineSeries(chart_);
        s->setName(name);
        chart_->addSeries(s);
        s->attachAxis(x_);
        s->attachAxis(y_);
        int id = next_id_++;
        series_[id].series = s;
        return id;
    }

    void remove_series(int id) override
    {
        auto it = series_.find(id);
        if (it == series_.end())
            return;
        chart_->removeSeries(it->second.series);
        delete it->second.series;
        series_.erase(it);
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
            last_x_ = std::max(last_x_, p.x());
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
            names << m->label();
        return names;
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
        view_->render(&painter);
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
        double min_y = std::numeric_limits<double>::infinity();
        double max_y = -std::numeric_limits<double>::infinity();
    };

    // Follow: the last minutes of the run, every curve's values in view.
    void refit()
    {
        if (!follow_)
            return;
        double hi = std::max(kFollowSpan, last_x_);
        x_->setRange(hi - kFollowSpan, hi);
        double lo_y = std::numeric_limits<double>::infinity();
        double hi_y = -lo_y;
        for (const auto& [id, c] : series_) {
            lo_y = std::min(lo_y, c.min_y);
            hi_y = std::max(hi_y, c.max_y);
        }
        if (!(lo_y <= hi_y)) {
            lo_y = 0;
            hi_y = 1;
        }
        double margin = std::max((hi_y - lo_y) * 0.05, 0.5);
        y_->setRange(lo_y - margin, hi_y + margin);
    }

    QChart* chart_;
    View* view_;
    QValueAxis* x_;
    QValueAxis* y_;
    std::map<int, Curve> series_;
    int next_id_ = 1;
    double last_x_ = 0;
    bool follow_ = true;
    QTimer flush_;
};

} // namespace

std::unique_ptr<TrendChart> make_trend_chart(QWidget* parent)
{
    return std::make_unique<QtTrendChart>(parent);
}

} // namespace flowrig
