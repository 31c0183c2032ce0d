/*
 * Explains why a flight result has no figures by testing its fields in a fixed order, so the first
 * one that applies supplies the text.
 */
#include "app/selftests/flight_figures.h"

#include <QStringList>

namespace thlm {

QString unflownReason(const FlightResult& flight)
{
    if (flight.solved)
        return QString();
    if (!flight.attempted)
        return QStringLiteral("no flight was run");
    // Several errors become one line, joined by "; ".
    if (!flight.errors.isEmpty())
        return QStringList(flight.errors).join(QStringLiteral("; "));
    if (!flight.termination_reason.isEmpty())
        return QStringLiteral("the flight did not solve (%1)").arg(flight.termination_reason);
    return QStringLiteral("the flight did not solve, and gave no reason");
}

} // namespace thlm
