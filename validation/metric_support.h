#pragma once

// Small helpers the metric families share: the NaN a family gives when it has nothing to measure,
// argument reading, flags as numbers and the lookup of fixed name tables.

#include <QHash>
#include <QString>
#include <QStringView>

#include <cmath>
#include <limits>
#include <vector>

namespace thlm::validation {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline double flag(bool value) { return value ? 1.0 : 0.0; }

// The text after `prefix` when `metric` starts with it (case-sensitive).
inline bool textAfter(const QString& metric, QStringView prefix, QString& rest)
{
    if (!metric.startsWith(prefix))
        return false;
    rest = metric.mid(prefix.size());
    return true;
}

// A number as QString::toDouble reads it; false for a text that is not one.
inline bool readNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// An index of 0 or more as QString::toInt reads it.
inline bool readIndex(const QString& text, int& index)
{
    bool ok = false;
    index = text.toInt(&ok);
    return ok && index >= 0;
}

// Entry i of a column, NaN when i lies outside it.
inline double entryOrNaN(const std::vector<double>& column, long long i)
{
    return i >= 0 && i < static_cast<long long>(column.size()) ? column[static_cast<std::size_t>(i)] : kNaN;
}

// Linear interpolation of ys against ascending xs at x, held at the ends; NaN without points.
double interpolateHeld(const std::vector<double>& xs, const std::vector<double>& ys, double x);

// Linear interpolation of ys against ascending xs at x; false outside [xs.front(), xs.back()] or
// with fewer than two points. A zero-length interval gives its upper sample.
bool interpolateInside(const std::vector<double>& xs, const std::vector<double>& ys, double x, double& value);

// Trapezoidal integral of ys over xs; 0 with fewer than two points.
double trapezoid(const std::vector<double>& xs, const std::vector<double>& ys);

template <typename Record>
using MetricReader = double (*)(const Record&);

// A fixed table of names and readers, looked up in constant time.
template <typename Record>
bool readFromTable(const QHash<QString, MetricReader<Record>>& table, const Record& record, const QString& name,
                   double& actual)
{
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return false;
    actual = (*it)(record);
    return true;
}

}  // namespace thlm::validation
