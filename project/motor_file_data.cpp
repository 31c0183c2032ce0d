#include "project/motor_file_data.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

const QString kPath = QStringLiteral("flight.motorFile");

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

// Appends the curve sentence, if any; the checks stop at the first fault.
void checkCurve(const MotorFileData& file, QStringList& problems)
{
    const auto& t = file.timeS;
    const auto& f = file.thrustN;
    // A time without its thrust (or a thrust without its time) is a point the curve lacks.
    if (t.size() < 3 || f.size() != t.size()) {
        problems << QStringLiteral("%1: the thrust curve needs at least two points after time 0").arg(kPath);
        return;
    }
    for (size_t i = 0; i < t.size(); ++i) {
        // A thrust of -0 compares equal to 0 and passes.
        if (!std::isfinite(t[i]) || !std::isfinite(f[i]) || f[i] < 0.0) {
            problems << QStringLiteral("%1: point %2 is not a finite time with a thrust of 0 or more")
                            .arg(kPath)
                            .arg(i);
            return;
        }
        if (i > 0 && !(t[i] > t[i - 1])) {
            problems << QStringLiteral("%1: times must increase (point %2 at %3 s)").arg(kPath).arg(i).arg(g6(t[i]));
            return;
        }
    }
    if (t.front() != 0.0)
        problems << QStringLiteral("%1: the curve must start at time 0").arg(kPath);
    if (f.back() != 0.0)
        problems << QStringLiteral("%1: the last point's thrust must be 0 (it marks the burn time)").arg(kPath);
    if (!file.massKg.empty() && file.massKg.size() != t.size())
        problems << QStringLiteral("%1.massKg: one value per point").arg(kPath);
    if (!file.cgFromForwardM.empty() && file.cgFromForwardM.size() != t.size())
        problems << QStringLiteral("%1.cgFromForwardM: one value per point").arg(kPath);

    // Thrusts each finite can still sum to an impulse that is not, and the burn's propellant
    // fractions (cumulative over total impulse) would then be no numbers.
    double impulse = 0.0;
    for (size_t i = 1; i < t.size(); ++i)
        impulse += 0.5 * (f[i] + f[i - 1]) * (t[i] - t[i - 1]);
    if (!std::isfinite(impulse))
        problems << QStringLiteral("%1: the curve's total impulse is not a finite number; its thrusts are beyond any "
                                   "motor")
                        .arg(kPath);
}

}  // namespace

QStringList motorFileProblems(const MotorFileData& file)
{
    QStringList problems;
    // Written as "not above" so that NaN is reported.
    if (!(file.diameterM > 0.0))
        problems << QStringLiteral("%1.diameterM: must be above 0 (got %2)").arg(kPath, g6(file.diameterM));
    if (!(file.lengthM > 0.0))
        problems << QStringLiteral("%1.lengthM: must be above 0 (got %2)").arg(kPath, g6(file.lengthM));
    if (!(file.propellantMassKg > 0.0))
        problems << QStringLiteral("%1.propellantMassKg: must be above 0 (got %2)").arg(kPath, g6(file.propellantMassKg));
    // Written as "not at least" so that NaN is reported; equal masses are a motor without hardware.
    if (!(file.loadedMassKg >= file.propellantMassKg))
        problems << QStringLiteral("%1.loadedMassKg: %2 kg must be above the propellant mass %3 kg")
                        .arg(kPath, g6(file.loadedMassKg), g6(file.propellantMassKg));
    checkCurve(file, problems);
    return problems;
}

QStringList motorFileWarnings(const MotorFileData& file)
{
    QStringList warnings;
    if (file.propellantMassKg > 0.0 && file.loadedMassKg == file.propellantMassKg)
        warnings << QStringLiteral("%1.loadedMassKg: the file gives no hardware mass (loaded mass %2 kg equals the "
                                   "propellant mass); the motor flies as its propellant alone, empty at burnout")
                        .arg(kPath, g6(file.loadedMassKg));
    return warnings;
}

double motorFileCgFromForwardM(const MotorFileData& file, double timeS)
{
    const auto& t = file.timeS;
    const auto& cg = file.cgFromForwardM;
    if (cg.empty() || cg.size() != t.size())
        return file.lengthM / 2.0;
    if (timeS <= t.front())
        return cg.front();
    if (timeS >= t.back())
        return cg.back();
    for (size_t i = 1; i < t.size(); ++i) {
        if (timeS <= t[i]) {
            const double span = t[i] - t[i - 1];
            if (!(span > 0.0))
                return cg[i];
            const double u = (timeS - t[i - 1]) / span;
            return cg[i - 1] + u * (cg[i] - cg[i - 1]);
        }
    }
    return cg.back();  // reached only when the times are not ordered or hold NaN
}

QString motorFileDisplayName(const MotorFileData& file)
{
    if (!file.source.provider.isEmpty()) {
        const QString catalogueName = (file.source.manufacturer + QLatin1Char(' ') + file.source.designation).trimmed();
        if (!catalogueName.isEmpty())
            return catalogueName;
    }
    const QString own = (file.manufacturer + QLatin1Char(' ') + file.name).trimmed();
    return own.isEmpty() ? file.fileName : own;
}

double motorFileTotalImpulseNs(const MotorFileData& file)
{
    const size_t n = std::min(file.timeS.size(), file.thrustN.size());
    double impulse = 0.0;
    for (size_t i = 1; i < n; ++i)
        impulse += 0.5 * (file.thrustN[i] + file.thrustN[i - 1]) * (file.timeS[i] - file.timeS[i - 1]);
    return impulse;
}

QString motorFileSummary(const MotorFileData& file)
{
    if (file.timeS.empty())
        return QStringLiteral("No motor file imported.");
    // One multi-argument arg() call, so that a per-cent sign in the maker or name stays text.
    return QStringLiteral("%1 %2, %3 × %4 mm, %5 kg loaded, %6 kg propellant, %7 N·s, %8 s")
        .arg(file.manufacturer, file.name, QString::number(file.diameterM * 1000.0, 'f', 0),
             QString::number(file.lengthM * 1000.0, 'f', 0), QString::number(file.loadedMassKg, 'f', 3),
             QString::number(file.propellantMassKg, 'f', 3),
             QString::number(motorFileTotalImpulseNs(file), 'f', 1), QString::number(file.timeS.back(), 'f', 2));
}

}  // namespace thlm
