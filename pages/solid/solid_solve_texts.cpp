/*
 * Condenses a solve into short texts: a state chip with tone and tooltip, a status sentence and a
 * comparison with the sizing targets. motorSolveState works by early return, taking the project
 * purpose first, then whether a result exists, then a flight on a motor file, and last the motor's
 * own outcome. Two projects are involved: the present one, and the one the result was solved from,
 * which may differ once inputs are edited. The functions only read their arguments.
 */
#include "pages/solid/solid_solve_texts.h"

#include "ui/motor_ui_texts.h"
#include "pages/solid/solid_review_texts.h"
#include "project/project_data.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QStringList>

namespace thlm {

namespace {

// Only exactly 1 takes the singular; 0 would read "0 warnings".
QString warningCount(qsizetype n) { return QStringLiteral("%1 warning%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s")); }

} // namespace

MotorSolveState motorSolveState(const ProjectData& project, const ProjectData& solvedProject, bool hasResult,
                                const EngineSolveResult& r)
{
    MotorSolveState s;
    const FlightResult& flight = r.flight;
    const bool flown = flight.attempted;
    const bool flightOk = flight.solved;
    // The purpose comes from the present project, and this branch returns before any motor check,
    // so the chip of a vehicle project never reports on a motor.
    if (project.projectPurpose == ProjectPurpose::VehicleFlight) {
        s.toolTip = QStringLiteral("A vehicle flight project: no motor is designed; the flight flies the motor file.");
        // The tone is left at its default, neutral.
        if (!hasResult) {
            s.text = QStringLiteral("Unsolved");
        } else if (flown && flightOk) {
            s.text = flight.warnings.isEmpty() ? QStringLiteral("Flight solved")
                                               : QStringLiteral("Flight solved, ") + warningCount(flight.warnings.size());
            s.tone = flight.warnings.isEmpty() ? 'g' : 'a';
        } else {
            // Reached both when the flight was attempted and failed and when the result holds no
            // attempted flight.
            s.text = QStringLiteral("Flight not solved");
            s.tone = 'r';
        }
        return s;
    }
    // Before any solve there is nothing that failed: the neutral chip, as for a vehicle project.
    if (!hasResult) {
        s.text = QStringLiteral("Unsolved");
        return s;
    }
    // Read only after the hasResult test, because without a result the convergence flag says
    // nothing.
    const bool motorOk = r.summary.convergence.converged;
    // The motor source is taken from the solved project, since switching it in the present one
    // does not change what this result flew. If no flight was attempted, the code goes on to
    // report the project's own motor instead.
    if (solvedProject.flight.motorSource == FlightMotorSource::File && flown) {
        if (!flightOk) {
            s.text = QStringLiteral("Not flown");
            s.tone = 'r';
        } else {
            // Text and tone follow the flight alone. If the project's own motor did not converge,
            // the chip can still be green, and only the tooltip mentions it.
            s.text = flight.warnings.isEmpty() ? QStringLiteral("Flown on motor file")
                                               : QStringLiteral("Flown on motor file, ") + warningCount(flight.warnings.size());
            s.tone = flight.warnings.isEmpty() ? 'g' : 'a';
        }
        // Without a grain there is no motor of its own to solve: not a failure to report.
        const bool grainless = solvedProject.engineType == EngineType::Solid && solvedProject.solid.segments.isEmpty();
        // Two sentences are joined: the first depends on the flight, the second on whether a grain
        // exists. The inner arg() is completed before its text is inserted, so its %1 does not mix
        // with the outer markers.
        s.toolTip = QStringLiteral("%1 %2")
                        .arg(flightOk ? QStringLiteral("The flight uses the motor file.")
                                      : QStringLiteral("The flight on the motor file did not solve; the reason is on the "
                                                       "Flight page."),
                             grainless ? QStringLiteral("This project has no grain designed; only the motor file is flown.")
                                       : QStringLiteral("This project's own motor %1; it is not flown (Review).")
                                             .arg(motorOk ? QStringLiteral("solved") : QStringLiteral("did not solve")));
        return s;
    }
    // Flight warnings count only for an attempted flight. Two motor warnings and one from the
    // flight give "Solved, 3 warnings".
    const qsizetype warnings = qsizetype(r.summary.warnings.size()) + (flown ? flight.warnings.size() : 0);
    // The order sets the priority: a motor that did not converge hides a failed flight, and either
    // one hides the warnings. Green is left for a converged motor with no warnings and no failed
    // flight.
    if (!motorOk) {
        s.text = QStringLiteral("Not solved");
        s.tone = 'r';
    } else if (flown && !flightOk) {
        s.text = QStringLiteral("Motor solved, not flown");
        s.tone = 'r';
        s.toolTip = QStringLiteral("The flight did not solve; the reason is on the Flight page.");
    } else if (warnings > 0) {
        s.text = QStringLiteral("Solved, ") + warningCount(warnings);
        s.tone = 'a';
        s.toolTip = QStringLiteral("The motor's warnings are on Review, the flight's on the Flight page.");
    } else {
        s.text = QStringLiteral("Solved");
        s.tone = 'g';
    }
    return s;
}

QString solidSolveStatusText(const ProjectData& project, const EngineSolveResult& r)
{
    // Nothing of the inputs is to blame there: the line says what stopped the solve.
    if (r.outOfMemory)
        return QStringLiteral("Solid motor not solved: the memory this process may use ran out.");
    // Tested after the memory case, which would otherwise get this general sentence and send the
    // user to Review.
    if (!r.summary.convergence.converged)
        return QStringLiteral("Solid motor not solved. See Review for the reason.");
    // One flag picks both the impulse value and the words after it, so the two cannot disagree. An
    // ambient pressure of zero or less means vacuum.
    const bool ambient = project.ambientPressurePa > 0.0;
    return QStringLiteral("Solid motor solved: burn time %1 s, total impulse %2%3.")
        .arg(QString::number(r.burn.burnTimeS, 'f', 3),
             motorui::impulseText(ambient ? r.burn.totalImpulseAmbientNS : r.burn.totalImpulseVacNS),
             ambient ? QStringLiteral(" at ") + formatPressure(project.ambientPressurePa) : QStringLiteral(" in vacuum"));
}

QString solidTargetCheckText(const SolidSizingTargets& t, const ProjectData& solvedProject, const EngineSolveResult& r,
                             bool stale)
{
    // Each target is optional: zero or less means not set and adds no line, so between none and
    // three lines are collected.
    QStringList lines;
    const BurnHistory& b = r.burn;
    if (t.totalImpulseNs > 0.0) {
        // The same ambient rule as in solidSolveStatusText, but with the pressure of the solved
        // project, so the target is compared with the impulse that belongs to this result.
        const double impulse = solvedProject.ambientPressurePa > 0.0 ? b.totalImpulseAmbientNS : b.totalImpulseVacNS;
        lines << targetCheckLine(QStringLiteral("total impulse"), motorui::impulseText, false, impulse, t.totalImpulseNs);
    }
    if (t.burnTimeS > 0.0)
        lines << targetCheckLine(QStringLiteral("burn time"), motorui::secondsText, false, b.burnTimeS, t.burnTimeS);
    if (t.maxChamberPressurePa > 0.0)
        lines << targetCheckLine(QStringLiteral("peak chamber pressure"), formatPressure, true, b.peakChamberPressurePa,
                                 t.maxChamberPressurePa);
    // Without this return, a project with no targets would show the heading followed by a lone
    // full stop.
    if (lines.isEmpty())
        return QString();
    return (stale ? QStringLiteral("Last solve against the targets: ") : QStringLiteral("Solved motor against the targets: ")) +
           lines.join(QStringLiteral("; ")) + QLatin1Char('.');
}

} // namespace thlm
