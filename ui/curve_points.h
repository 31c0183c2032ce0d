#pragma once

// The points of a chart curve from two lists of numbers, for every chart that draws one.

#include <QList>
#include <QPointF>

#include <algorithm>

namespace thlm {

// (x[i], scale × y[i]) up to the shorter list; room is reserved for the whole x list.
template <class Xs, class Ys>
QList<QPointF> curvePoints(const Xs& x, const Ys& y, double scale)
{
    QList<QPointF> points;
    points.reserve(qsizetype(x.size()));
    const qsizetype n = std::min(qsizetype(x.size()), qsizetype(y.size()));
    for (qsizetype i = 0; i < n; ++i)
        points.append(QPointF(x[i], scale * y[i]));
    return points;
}

}  // namespace thlm
