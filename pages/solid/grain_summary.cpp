/*
 * Turns grain segments into the texts of the page: a total over the whole table and a description
 * of one selected row. Both run checkSolidPortShape first, and a segment with problems adds no
 * propellant volume to the total and shows those problems as its port text. Circular ports are
 * computed here in closed form, while other shapes take their numbers from the burn-back table.
 */
#include "pages/solid/grain_summary.h"

#include "ui/page_building.h"
#include "motors/solid/port_shape.h"
#include "motors/solid/port_table.h"
#include "pages/solid/grain_table.h"
#include "project/units.h"

#include <QStringList>

#include <cmath>
#include <new>
#include <system_error>

namespace thlm {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The port area reads in square centimetres with two decimals in either unit system.
QString cm2(double m2) { return QString::number(m2 * 10000.0, 'f', 2); }

// The segment's burn-back table, or none where the memory it needed ran out or a worker of its
// grid could not start: that says nothing of the port, which is not refused for it.
std::shared_ptr<const SolidPortTable> portTableOrNone(const SolidGrainSegment& s)
{
    // Only these two failures become a null result, which solidPortView answers with its own
    // message; other exceptions pass on to the caller.
    try {
        return solidPortTable(s);
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error&) {
    }
    return nullptr;
}

} // namespace

QString solidGrainSummaryText(const std::vector<SolidGrainSegment>& segments, double densityKgM3)
{
    qint64 n = 0;
    double length = 0.0, volume = 0.0;
    for (const SolidGrainSegment& s : segments) {
        // Written as a negated whole so that a NaN dimension, which fails each comparison, also
        // skips the segment.
        if (!(s.outerDiameterM > 0.0 && s.lengthM > 0.0 && s.coreDiameterM >= 0.0 && s.count >= 1))
            continue;
        n += s.count;
        length += s.count * s.lengthM;
        // A fresh list for each segment, so that one bad port does not keep the volume of the
        // following segments out of the mass.
        QList<QString> problems;
        checkSolidPortShape(s, QString(), problems);
        // A segment with a port problem still counts in the number and the length above, but the
        // mass leaves it out. The volume is the full disc less the initial port area, times length
        // and count.
        if (problems.isEmpty())
            volume += s.count * s.lengthM * (kPi / 4.0 * s.outerDiameterM * s.outerDiameterM - solidPortInitialAreaM2(s));
    }
    if (n < 1)
        return QStringLiteral("No grain segments yet.");
    QString text = QStringLiteral("%1 segment(s), total grain length %2").arg(n).arg(formatLengthWithUnits(length));
    if (densityKgM3 > 0.0 && volume > 0.0)
        text += QStringLiteral(", propellant mass %1").arg(massText(volume * densityKgM3));
    return text + QLatin1Char('.');
}

SolidPortView solidPortView(const std::vector<SolidGrainSegment>& segments, int currentRow)
{
    SolidPortView view;
    // The negative test has to come first, since the cast would turn -1 into a huge index. The
    // view then keeps selected and valid false.
    if (currentRow < 0 || size_t(currentRow) >= segments.size()) {
        view.segment = defaultGrainSegment();
        view.text = QStringLiteral("Select a row of the grain table.");
        return view;
    }
    const SolidGrainSegment& s = segments[size_t(currentRow)];
    view.segment = s;
    view.selected = true;
    QList<QString> problems;
    checkSolidPortShape(s, QString(), problems);
    // The core must be strictly smaller than the outer diameter, and a core of 0 is allowed. This
    // is checked apart from the shape problems, so a row can be invalid without any problem text
    // and then reaches the last branch.
    view.valid = s.outerDiameterM > 0.0 && s.coreDiameterM >= 0.0 && s.coreDiameterM < s.outerDiameterM &&
                 problems.isEmpty();
    if (!problems.isEmpty()) {
        view.text = QStringList(problems).join(QLatin1Char(' '));
    } else if (view.valid && s.port != SolidPortKind::Circular) {
        // Asked for only once the shape has passed its checks, and not for circular ports, which
        // need no table.
        const std::shared_ptr<const SolidPortTable> table = portTableOrNone(s);
        if (!table) {
            view.text = QStringLiteral("The burnback could not be computed: the memory this process may use ran out.");
        } else if (!table->message.isEmpty()) {
            view.text = table->message;
        } else {
            // The first entry of each column is the state at web 0, before any burning; an empty
            // column reads as 0.
            const double area = table->portAreaM2.empty() ? 0.0 : table->portAreaM2.front();
            const double perimeter = table->perimeterM.empty() ? 0.0 : table->perimeterM.front();
            // Slots that reach the case leave out the case contact and sliver figures that the
            // other text gives.
            if (solidPortSlotsThrough(s))
                view.text = QStringLiteral("Web %1 \u00b7 slots through to the case \u00b7 port area %2 cm\u00b2 \u00b7 "
                                           "burning perimeter %3 at web 0")
                                .arg(formatLengthWithUnits(table->endWebM), cm2(area), formatLengthWithUnits(perimeter));
            else
                view.text = QStringLiteral("Web %1 \u00b7 front reaches the case at %2 \u00b7 sliver %3 % \u00b7 port area "
                                           "%4 cm\u00b2 \u00b7 burning perimeter %5 at web 0")
                                .arg(formatLengthWithUnits(table->endWebM), formatLengthWithUnits(table->contactWebM),
                                     QString::number(table->sliverFraction() * 100.0, 'f', 1), cm2(area),
                                     formatLengthWithUnits(perimeter));
        }
    } else if (view.valid && s.coreDiameterM > 0.0) {
        // With an outer diameter of 0.10 m and a core of 0.04 m, the web is 0.03 m, the port area
        // 12.57 cm² and the perimeter about 0.126 m.
        view.text = QStringLiteral("Web %1 \u00b7 port area %2 cm\u00b2 \u00b7 burning perimeter %3 at web 0")
                        .arg(formatLengthWithUnits((s.outerDiameterM - s.coreDiameterM) / 2.0),
                             cm2(kPi / 4.0 * s.coreDiameterM * s.coreDiameterM),
                             formatLengthWithUnits(kPi * s.coreDiameterM));
    } else if (view.valid) {
        // Reached by a valid circular segment whose core is exactly 0, so there is no port area or
        // perimeter to give.
        view.text = QStringLiteral("No port: an end burner.");
    } else {
        // Left for diameters that are missing or do not fit together while the shape check itself
        // had nothing to report.
        view.text = QStringLiteral("Enter the segment's diameters in the table.");
    }
    return view;
}

QString solidPortTextToolTip()
{
    return QStringLiteral("Sliver: the share of the propellant cross-section that burns after the front first reaches the "
                          "case, while the burning perimeter falls.");
}

} // namespace thlm
