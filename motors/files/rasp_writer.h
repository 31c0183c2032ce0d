#pragma once

#include "project/burn_history.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

// The header of a written RASP (.eng) file.
struct RaspMotor {
    QString name;                      // written without spaces or ";"; "Motor" when nothing is left
    double diameterM = 0.0;
    double lengthM = 0.0;
    double propellantMassKg = 0.0;
    double loadedMassKg = 0.0;
    QString maker = QStringLiteral("Custom");  // written without spaces or ";"; "Custom" when nothing is left
    QStringList comments;              // one ";" line each, before the header
};

// A header field as written: white space would split it, and a ";" would make other readers take
// the rest of the header line, or all of it, for a comment. The fallback when nothing is left.
QString raspHeaderWord(const QString& text, const QString& fallback);

// The written time step (s) and the smallest thrust written other than zero (N).
inline constexpr double kRaspTimeStepS = 1e-4;
inline constexpr double kRaspSmallestThrustN = 0.001;

// One change the readability rules made to a point of a written curve.
struct RaspRepair {
    enum class Kind { ClosingZero, TimeMoved, ThrustRaised };
    Kind kind;
    size_t index;   // of the point in the list written
    double before;  // time (s) or thrust (N)
    double after;
};

// The readability rules of a written curve, in place. Readers end a curve at its first zero thrust
// and need times that increase as they are written (timeText): so a point before the closing one
// keeps at least the smallest written thrust, and a point whose written time would not follow the
// one before it (or the implied start at 0 s) moves one written step after it. Returns the changes,
// in point order.
std::vector<RaspRepair> keepRaspReadable(std::vector<QPointF>& points, QString (*timeText)(double));

// A burn curve thinned to at most maxPoints points in the RASP convention: the 0 s, 0 N start is
// implied and not listed, and the last point has zero thrust at burnout. x is time (s), y thrust (N).
// The kept points hold the peak thrust exactly and the history's trapezoid impulse within 0.1 %; a
// curve that starts with thrust rises to it within one written time step. Every point before the
// last has at least 0.001 N, and the times increase at four decimals, so the written curve reads
// back whole. Empty when the history has nothing to write or maxPoints is 3 or less.
std::vector<QPointF> raspPoints(const BurnHistory& history, bool ambient, int maxPoints);

// Trapezoid impulse (N·s) of such a point list, from the implied 0 s, 0 N point.
double raspImpulseNs(const std::vector<QPointF>& points);

// The whole .eng text: comments, header, points and the closing ";" line. Empty when raspPoints
// gives nothing.
QString raspEngText(const BurnHistory& history, bool ambient, const RaspMotor& motor, int maxPoints);

}  // namespace thlm
