/*
 * Screens a solved engine for acoustic trouble by comparing four chamber mode frequencies with the
 * injection frequencies of the two propellants, then words the verdict. Data runs from the solve
 * result and the project into a StabilityAssessment, which stabilityNotesText turns into page text
 * and whose status string stabilityStatusColor turns into a colour. The screen sets `valid` as its
 * last step, so an early return leaves a record that the notes treat as no completed solve. Zero
 * stands for an injection frequency that could not be computed.
 */
#include "pages/liquid_review/stability_screen.h"

#include "project/project_data.h"
#include "project/solve_result.h"

#include <cmath>

namespace thlm {

namespace {

constexpr double kPi = 3.141592653589793;
// Bessel-function zeros of the first tangential, second tangential and first radial modes.
constexpr double kFirstTangential = 1.8412;
constexpr double kSecondTangential = 3.0542;
constexpr double kFirstRadial = 3.8317;
// A fraction of the mode frequency, not of the injection frequency. The verdict messages spell it
// out as 30 %, and the chugging limit below as 200 Hz, so a change of either constant needs the
// same change in those texts.
constexpr double kCouplingBand = 0.3;
constexpr double kChuggingLimitHz = 200.0;

bool gammaUsable(double gamma) { return std::isfinite(gamma) && gamma >= 1.0 && gamma <= 2.0; }

// v / (L/D · 2 · d): the inverse of twice the residence time in an orifice of length L/D · d.
double injectionFrequencyHz(double lengthToDiameter, double diameterM, double velocityMs)
{
    // Written as !(x > 0) so that NaN is turned away together with zero and negative values before
    // the division. The 0.0 returned means "not computed" to the callers.
    if (!(lengthToDiameter > 0.0) || !(diameterM > 0.0) || !(velocityMs > 0.0))
        return 0.0;
    return velocityMs / (lengthToDiameter * 2.0 * diameterM);
}

bool nearInjection(double modeHz, double injectionHz)
{
    // For a 1000 Hz mode, an injection at 750 Hz couples (0.25) and one at 650 Hz does not (0.35).
    // The division needs a positive mode frequency, which the screen's checks of geometry, gamma,
    // molecular weight and temperature provide.
    return injectionHz > 0.0 && std::fabs(modeHz - injectionHz) / modeHz < kCouplingBand;
}

} // namespace

StabilityAssessment screenCombustionStability(const EngineSolveResult& result, const ProjectData& project)
{
    StabilityAssessment s;
    const double dc = result.geometry.chamberDiameterM;
    const double lc = result.geometry.chamberLengthM;
    if (!(dc > 0.0) || !(lc > 0.0))
        return s;
    // The chamber's own gamma comes first and the summary's second; the check further down turns
    // away the case where neither is usable. Molecular weight follows the same order.
    double gamma = result.summary.chamber.gamma;
    if (!gammaUsable(gamma))
        gamma = result.summary.gamma;
    const double mw = result.summary.chamber.molecularWeightKgKmol > 0.0 ? result.summary.chamber.molecularWeightKgKmol
                                                                         : result.summary.molecularWeightKgKmol;
    const QString tail = QStringLiteral(
        " No fallback gas properties were used. Use a propellant pair the built-in chemistry or the embedded CEA "
        "tables cover to enable this screen.");
    if (!gammaUsable(gamma)) {
        s.status = QStringLiteral("Not assessed");
        s.message = QStringLiteral("Acoustic screen requires valid chamber gamma (1 < \u03b3 \u2264 2).") + tail;
        return s;
    }
    if (!(mw > 0.0)) {
        s.status = QStringLiteral("Not assessed");
        s.message = QStringLiteral("Acoustic screen requires valid chamber molecular weight.") + tail;
        return s;
    }
    const double tc = result.performance.chamberTemperatureK;
    if (!(tc > 0.0))
        return s;
    // Ideal-gas sound speed, with the universal constant divided by the molecular weight to get
    // the mixture's own. For gamma 1.2, 22 kg/kmol and 3400 K this is sqrt(1.2 · 377.93 · 3400),
    // about 1242 m/s.
    const double a = std::sqrt(gamma * (kStabilityGasConstant / mw) * tc);
    s.soundSpeedMs = a;
    s.chamberDiameterM = dc;
    s.chamberLengthM = lc;
    s.oxidizerInjectionFrequencyHz = injectionFrequencyHz(project.injectorLengthToDiameter,
                                                          project.oxidizerOrificeDiameterM,
                                                          result.injector.oxidizer.injectionVelocityMS);
    s.fuelInjectionFrequencyHz = injectionFrequencyHz(project.injectorLengthToDiameter, project.fuelOrificeDiameterM,
                                                      result.injector.fuel.injectionVelocityMS);
    // 1L has to stay first, since the chugging test below reads modes.front(). With a = 1242 m/s,
    // a 0.3 m long chamber gives 1L = 2070 Hz, and a 0.2 m diameter gives 1T of about 3640 Hz.
    const std::pair<const char*, double> modes[] = {{"1L", a / (2.0 * lc)},
                                                    {"1T", kFirstTangential * a / (kPi * dc)},
                                                    {"2T", kSecondTangential * a / (kPi * dc)},
                                                    {"1R", kFirstRadial * a / (kPi * dc)}};
    bool anyCoupled = false;
    for (const auto& [name, hz] : modes) {
        const bool coupled = nearInjection(hz, s.oxidizerInjectionFrequencyHz) || nearInjection(hz, s.fuelInjectionFrequencyHz);
        anyCoupled = anyCoupled || coupled;
        s.modes.push_back({QString::fromLatin1(name), hz, coupled});
    }
    // Coupling outranks the low-frequency test, so a chamber that meets both is reported as
    // "Concern". At a = 1200 m/s the second branch needs a chamber longer than 3 m, where 1L =
    // 1200 / 6 = 200 Hz.
    if (anyCoupled) {
        s.status = QStringLiteral("Concern");
        s.message = QStringLiteral(
            "One or more acoustic modes fall within 30 % of an injection frequency.\nReview injector orifice sizing or "
            "detune L/D to shift injection frequency away from acoustic modes.");
    } else if (s.modes.front().frequencyHz < kChuggingLimitHz) {
        s.status = QStringLiteral("Marginal");
        s.message = QStringLiteral(
            "1L frequency below 200 Hz \u2014 chamber may be susceptible to chugging at low frequencies.\nConsider "
            "shortening L* or reviewing feed system compliance.");
    } else {
        s.status = QStringLiteral("No acoustic coupling flagged");
        s.message = QStringLiteral(
            "No injection\u2013acoustic coupling detected within 30 % bandwidth.\nNote: this is a first-principles "
            "acoustic screening only \u2014 it checks injection frequency proximity to classical cylindrical chamber "
            "modes (1L, 1T, 2T, 1R). It does not predict combustion instability. Full stability assessment requires "
            "dedicated tools (e.g., NASTRAN, COMSOL, or an empirical stability correlation).");
    }
    s.valid = true;
    return s;
}

QString stabilityStatusColor(const QString& status)
{
    // The match is on the exact wording set by screenCombustionStability. A status reworded there
    // but not here falls through to the near-black default, where "Not assessed" also ends up.
    if (status == QLatin1String("Concern"))
        return QStringLiteral("#8a1c1c");
    if (status == QLatin1String("Marginal"))
        return QStringLiteral("#8a6a11");
    if (status == QLatin1String("No acoustic coupling flagged"))
        return QStringLiteral("#0f6b3c");
    return QStringLiteral("#111111");
}

QString stabilityNotesText(const StabilityAssessment& s)
{
    // A "Not assessed" screen is not valid either and gets this sentence too; its own explanation
    // stays in the record's message.
    if (!s.valid)
        return QStringLiteral("Stability analysis requires a completed solve.");
    QString text = s.message + QStringLiteral("\n\nInjection frequencies\n");
    if (s.oxidizerInjectionFrequencyHz > 0.0)
        text += QStringLiteral("  Oxidizer: ") + QString::number(s.oxidizerInjectionFrequencyHz, 'f', 1) +
                QStringLiteral(" Hz\n");
    if (s.fuelInjectionFrequencyHz > 0.0)
        text += QStringLiteral("  Fuel: ") + QString::number(s.fuelInjectionFrequencyHz, 'f', 1) + QStringLiteral(" Hz\n");
    // Needed only when both frequencies are missing; a single missing one simply has its line left
    // out.
    if (!(s.oxidizerInjectionFrequencyHz > 0.0) && !(s.fuelInjectionFrequencyHz > 0.0))
        text += QStringLiteral("  Not computed (injection velocity or orifice data unavailable).\n");
    // The mode factors are typed out here a second time and do not follow the constants at the
    // top.
    text += QStringLiteral(
        "\nMode formulae\n"
        "  1L  = a / (2 \u00b7 L_c)\n"
        "  1T  = 1.8412 \u00b7 a / (\u03c0 \u00b7 D_c)\n"
        "  2T  = 3.0542 \u00b7 a / (\u03c0 \u00b7 D_c)\n"
        "  1R  = 3.8317 \u00b7 a / (\u03c0 \u00b7 D_c)\n"
        "  a = sqrt(gamma * R_mix * T_c)  |  injection freq = v / (2 * L/D * d_orifice)\n"
        "\nOn amplitude: pressure oscillation amplitude requires high-fidelity CFD\nor hot-fire instrumentation. This "
        "tool gives frequency only \u2014 the critical\nfirst screen for whether the chamber geometry couples with "
        "injection timing.");
    return text;
}

} // namespace thlm
