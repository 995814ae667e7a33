#pragma once

#include "simulation/run_record.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace flowrig {

// How a curve is drawn: its value's colour, its run's line, the axis of its unit.
struct CurveStyle {
    QColor colour; // invalid: the chart's own next colour
    Qt::PenStyle line = Qt::SolidLine;
    double width = 2;
    ValueUnit unit = ValueUnit::Flow;
    bool in_legend = true;
    bool followed = true; // Follow keeps its newest points in view
};

// A y axis as shown: its title, range and tick step.
struct AxisView {
    QString title;
    double lo = 0;
    double hi = 0;
    double step = 0;
    Qt::Alignment side = Qt::AlignLeft;
};

// A chart of values against process time (minutes), as the trends panel needs
// it. Our own small face over the chart library, so the library can change.
class TrendChart : public QObject {
    Q_OBJECT

public:
    virtual ~TrendChart() = default;

    virtual QWidget* widget() = 0;
    // A new curve; its id. Curves of one unit share a y axis.
    virtual int add_series(const QString& name, const CurveStyle& style = {}) = 0;
    virtual void remove_series(int id) = 0;
    virtual void remove_all() = 0;
    // Points at the end of a curve (x in minutes of process time). They are drawn
    // once the events get their turn, or at flush().
    virtual void append(int id, const QList<QPointF>& points) = 0;
    virtual void flush() = 0;
    virtual QList<QPointF> points(int id) const = 0;
    // The names in the legend, in its order.
    virtual QStringList legend() const = 0;
    // The y axes shown, one per unit, left side first.
    virtual QList<AxisView> y_axes() const = 0;
    virtual AxisView x_axis() const = 0;
    // The plot area in the widget's coordinates.
    virtual QRectF plot_area() const = 0;

    // Follow: the view scrolls with the newest points. A zoom by the user ends it.
    virtual void set_follow(bool follow) = 0;
    virtual bool follow() const = 0;
    // Every point of every curve in view (ends Follow).
    virtual void fit_all() = 0;

    virtual bool save_png(const QString& path) = 0;
    virtual bool save_svg(const QString& path) = 0;

signals:
    // The user zoomed (the panel unticks Follow).
    void user_zoomed();
};

// The title of the y axis of a unit, with the unit.
QString axis_title(ValueUnit unit);

// The chart on Qt Charts.
std::unique_ptr<TrendChart> make_trend_chart(QWidget* parent);

} // namespace flowrig
