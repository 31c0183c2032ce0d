#include "pages/hybrid/hybrid_curve_export.h"

#include "motors/files/burn_curve_csv.h"
#include "pages/hybrid/hybrid_review_texts.h"
#include "pages/solid/solid_curve_export.h"
#include "project/project_data.h"
#include "project/solve_result.h"

namespace thlm {

namespace {

bool ambientCase(const EngineSolveResult& r) { return r.hybrid.operatingPoint.ambientPressurePa > 0.0; }

bool withTransients(const EngineSolveResult& r)
{
    return r.hybrid.transients.ignitionComputed || r.hybrid.transients.tailoffComputed;
}

QString f4(double v) { return QString::number(v, 'f', 4); }

} // namespace

QStringList hybridCurveNotes(const ProjectData& solved, const EngineSolveResult& r)
{
    const bool ambient = ambientCase(r);
    const BurnHistory& b = r.burn;
    return {
        QStringLiteral("%1, project \"%2\"").arg(solidCurveMotorName(r), solved.projectName),
        QStringLiteral("KVR Thrustloom, hybrid motor, quasi-steady burn %1 %2")
            .arg(hybridFeedPhrase(r.hybrid.feed.mode),
                 withTransients(r) ? QStringLiteral("with 0-D ignition and tail-off")
                                   : QStringLiteral("(no ignition or shutdown transient)")),
        QStringLiteral("Propellants: %1 / %2; regression law: %3")
            .arg(solved.hybrid.oxidizer, solved.hybrid.fuel, r.hybrid.regressionLaw ? r.hybrid.regressionLaw->name : QString()),
        QStringLiteral("Thrust at ambient pressure %1 Pa%2")
            .arg(QString::number(ambient ? r.hybrid.operatingPoint.ambientPressurePa : 0.0, 'f', 0),
                 ambient ? QString() : QStringLiteral(" (vacuum)")),
        QStringLiteral("Solved: burn time %1 s, total impulse %2 N s, peak chamber pressure %3 MPa")
            .arg(f4(b.burnTimeS), QString::number(ambient ? b.totalImpulseAmbientNS : b.totalImpulseVacNS, 'f', 2),
                 f4(b.peakChamberPressurePa / 1e6)),
    };
}

RaspMotor hybridRaspMotor(const ProjectData& solved, const EngineSolveResult& r)
{
    const HybridFuelBurn& f = r.hybrid.fuelBurn;
    const HybridFeedMode mode = r.hybrid.feed.mode;
    const double hardware = solved.hybrid.hardwareMassKg;
    RaspMotor motor;
    motor.name = solidCurveMotorName(r);
    motor.diameterM = solved.hybrid.grainOuterDiameterM;
    motor.lengthM = solved.hybrid.grainLengthM;
    motor.propellantMassKg = r.burn.propellantMassKg;
    motor.loadedMassKg = r.burn.propellantMassKg + f.fuelRemainingKg + (hardware > 0.0 ? hardware : 0.0);
    QStringList comments = hybridCurveNotes(solved, r);
    if (mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid)
        comments << QStringLiteral("Nitrous oxide left in the tank at the end (%1 kg) is not in the propellant or loaded mass")
                        .arg(f4(r.hybrid.feed.oxidizerRemainingKg));
    comments << QStringLiteral("Diameter and length are the fuel grain's, not a casing's; the oxidizer tank is not included");
    comments << QStringLiteral("Propellant mass = oxidizer used %1 kg + fuel burnt %2 kg").arg(f4(f.oxidizerUsedKg), f4(f.fuelBurntKg));
    comments << (hardware > 0.0
                     ? QStringLiteral("Loaded mass = propellant + fuel left in the grain %1 kg + hardware mass %2 kg")
                           .arg(f4(f.fuelRemainingKg), f4(hardware))
                     : QStringLiteral("No hardware mass was given: loaded mass is the propellant and the fuel left in the "
                                      "grain (%1 kg)")
                           .arg(f4(f.fuelRemainingKg)));
    comments << raspPointsComment(r, ambientCase(r), withTransients(r), QStringLiteral("shutdown"));
    motor.comments = comments;
    return motor;
}

QString hybridEngText(const ProjectData& solved, const EngineSolveResult& r)
{
    return raspEngText(r.burn, ambientCase(r), hybridRaspMotor(solved, r), 32);
}

QString hybridCsvText(const ProjectData& solved, const EngineSolveResult& r)
{
    return burnCurveCsv(r, hybridCurveNotes(solved, r));
}

} // namespace thlm
