#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace flowrig {

// A chart of values against process time (minutes), as the trends panel needs
// it. Our own small face over the chart library, so the library can change.
class TrendChart {
public:
    virtual ~TrendChart() = default;

    virtual QWidget* widget() = 0;
    // A new curve; its id.
    virtual int add_series(const QString& name) = 0;
    virtual void remove_series(int id) = 0;
    virtual void remove_all() = 0;
    // Points at the end of a curve (x in minutes of process time). They are drawn
    // once the events get their turn, or at flush().
    virtual void append(int id, const QList<QPointF>& points) = 0;
    virtual void flush() = 0;
    virtual QList<QPointF> points(int id) const = 0;
    virtual QStringList legend() const = 0;

    // Follow: the view scrolls with the newest points. A zoom by the user ends it.
    virtual void set_follow(bool follow) = 0;
    virtual bool follow() const = 0;
    // Called when the user zooms (the panel unticks Follow).
    std::function<void()> on_user_zoom;

    virtual bool save_png(const QString& path) = 0;
    virtual bool save_svg(const QString& path) = 0;
};

// The chart on Qt Charts.
std::unique_ptr<TrendChart> make_trend_chart(QWidget* parent);

} // namespace flowrig
