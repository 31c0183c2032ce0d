/*
 * Describes in words how each boundary kind is treated, for reporting beside a result; it computes
 * no fluxes and changes no state. The builder first counts boundary faces per label, derives from
 * them whether an external domain exists, and then picks texts from the settings, the mesh's
 * farfield rating and the viscous model. Each choice ends in the append helper, which packs the
 * texts, the face count and the risk flags into one entry.
 */
#include "flowfield/euler/euler_boundary_summary.h"

#include "flowfield/mesh/flowfield_numbers.h"

namespace thlm {
namespace {

// Six significant digits in the shorter of fixed or exponent form: 101325 prints as 101325, while
// 1234567 prints as 1.23457e+06.
QString g6(double v)
{
    return QString::number(v, 'g', 6);
}

}  // namespace

// The texts are stored as given, so the caller must have filled in their placeholders. The three
// trailing flags are positional and easy to swap: open boundary, wall-like, near-plume risk.
void appendBoundaryConditionEntry(const std::array<int, 6>& counts, std::vector<EulerBoundaryConditionSummaryEntry>& list,
                                  FlowfieldBoundaryLabel label, const QString& type, const QString& pressure,
                                  const QString& temperature, const QString& velocity, const QString& note,
                                  const QString& warning, bool openBoundary, bool wallLike, bool nearPlumeRisk)
{
    EulerBoundaryConditionSummaryEntry e;
    e.boundary = flowfieldBoundaryLabelName(label);
    e.type = type;
    e.pressureTreatment = pressure;
    e.temperatureTreatment = temperature;
    e.velocityTreatment = velocity;
    e.interpretationNote = note;
    e.warning = warning;
    const auto index = static_cast<qint32>(label);
    // The label's numeric value is the index into the counts. The range check makes a label
    // outside the array report zero faces instead of reading past its end.
    e.faceCount = (index >= 0 && index < 6) ? counts[static_cast<size_t>(index)] : 0;
    e.openBoundary = openBoundary;
    e.wallLike = wallLike;
    e.nearPlumeInfluenceRisk = nearPlumeRisk;
    list.push_back(e);
}

// Entries come out in a fixed order: inlet, outlet, farfield, axis, wall. The farfield entry is
// left out when the mesh has no such faces; the others are written even with a face count of zero,
// so a list holds four or five entries.
std::vector<EulerBoundaryConditionSummaryEntry> buildBoundaryConditionSummary(
    const FlowfieldMesh& mesh, const std::vector<EulerFace>& faces, const EulerSolverSettings& s, bool viscousActive,
    FlowfieldTurbulenceModel model, bool coupled)
{
    // Indexed directly by label value, which leaves slot 0 unused and at zero. The braces matter,
    // since the loop below only increments.
    std::array<int, 6> counts{};
    for (const EulerFace& f : faces) {
        // A face with a neighbour lies between two cells and belongs to no boundary.
        if (f.neighbor >= 0)
            continue;
        const auto label = static_cast<qint32>(f.label);
        if (label >= 1 && label <= 5)
            ++counts[static_cast<size_t>(label)];
    }
    // Taken from the faces actually present, not from a mesh setting. It decides both whether a
    // farfield entry exists and whether the outlet is described as a downstream plane or as the
    // nozzle exit.
    const bool hasFarfield = counts[static_cast<size_t>(FlowfieldBoundaryLabel::Farfield)] > 0;
    // Used for the outlet entry alone. A "high" rating does not count here unless farfield faces
    // exist, the clearance is positive and the mesh has at least one axial cell.
    const bool highRisk = hasFarfield && mesh.farfieldClearanceExitDiam > 0.0 && mesh.axialCells >= 1
                          && mesh.farfieldForcingRisk == QLatin1String("high");
    const double pa = s.ambientPressurePa;
    const double ta = s.ambientTemperatureK;
    std::vector<EulerBoundaryConditionSummaryEntry> list;

    // The clamp limits in this text are literals and not read from the settings, so changing them
    // elsewhere does not update the wording. Only the total pressure and temperature are filled
    // in.
    appendBoundaryConditionEntry(
        counts, list, FlowfieldBoundaryLabel::Inlet, QStringLiteral("stagnation inflow"),
        QStringLiteral("P0 from chamber total pressure (%1 Pa); ghost-state interior static pressure clamped to "
                       "[0.05*P0, 0.999*P0] for robustness")
            .arg(g6(s.chamberTotalPressurePa)),
        QStringLiteral("T0 from chamber total temperature (%1 K)").arg(g6(s.chamberTotalTemperatureK)),
        QStringLiteral("Subsonic inflow from total enthalpy; radial velocity set to zero."),
        QStringLiteral("Approximate reservoir inlet boundary for steady marching."),
        QStringLiteral("This is a solver boundary condition, not a measured injector/chamber plenum CFD model."), false,
        false, false);

    // Stays empty when a farfield exists and the risk is not high. The two warnings cannot
    // compete, because highRisk already implies hasFarfield.
    QString outletWarning;
    if (!hasFarfield)
        outletWarning = QStringLiteral("No external plume domain is present. This outlet is the nozzle-exit plane; do not "
                                       "infer plume structure from it.");
    else if (highRisk)
        outletWarning = QStringLiteral("Back pressure/outflow plane may be too close to the nozzle exit for plume "
                                       "interpretation; move the outlet downstream.");
    const QString outletNote = hasFarfield ? QStringLiteral("Downstream outlet plane; positive mass flux is outward.")
                                           : QStringLiteral("Nozzle-exit outlet for internal nozzle solve.");
    // The characteristic wording needs the setting together with a positive ambient pressure and
    // temperature. With the setting on, 101325 Pa and a temperature of 0, the entry falls to the
    // pressure-outlet branch, which needs only the pressure to quote a back pressure.
    if (s.characteristicOutlet && pa > 0.0 && ta > 0.0)
        appendBoundaryConditionEntry(
            counts, list, FlowfieldBoundaryLabel::Outlet, QStringLiteral("characteristic (Riemann-invariant) outflow"),
            QStringLiteral("Subsonic outflow: ambient %1 Pa enters via the incoming Riemann invariant (boundary pressure "
                           "floats per the characteristic blend, not pinned to ambient); supersonic outflow extrapolated.")
                .arg(g6(pa)),
            QStringLiteral("Ambient outflow temperature %1 K via the incoming characteristic; extrapolated when "
                           "supersonic.")
                .arg(g6(ta)),
            QStringLiteral("Characteristic: normal velocity from the R+/R- blend; entropy + tangential velocity upwinded "
                           "(interior on outflow, ambient-at-rest on inflow). Supersonic outflow extrapolated; supersonic "
                           "inflow -> full ambient."),
            outletNote
                + QStringLiteral(" Characteristic open-outlet: non-reflecting to first order for normal acoustic waves "
                                 "(approximate per Poinsot-Lele); consistent with the characteristic Farfield so the open "
                                 "downstream boundary does not recirculate against it. The open-boundary error is the "
                                 "reported mass imbalance, not zero."),
            outletWarning, true, false, highRisk);
    else
        appendBoundaryConditionEntry(
            counts, list, FlowfieldBoundaryLabel::Outlet, QStringLiteral("pressure / supersonic outflow"),
            pa > 0.0 ? QStringLiteral("Static back pressure %1 Pa when subsonic; extrapolated when supersonic.").arg(g6(pa))
                     : QStringLiteral("No back pressure set; extrapolated outflow."),
            QStringLiteral("Extrapolated."), QStringLiteral("Extrapolated outlet velocity."), outletNote, outletWarning,
            true, false, highRisk);

    if (hasFarfield) {
        QString warning;
        bool risk = false;
        // These two shapes count as close to the nozzle whatever the risk rating says.
        const bool angled = mesh.farfieldShape == FlowfieldFarfieldBoundaryShape::TangentToNozzle
                            || mesh.farfieldShape == FlowfieldFarfieldBoundaryShape::StraightCone;
        // The stronger text is tested first, so an angled boundary rated "moderate" still gets it.
        // Either text sets the risk flag, so a "moderate" rating flags the farfield entry while
        // the outlet entry stays unflagged.
        if (angled || mesh.farfieldForcingRisk == QLatin1String("high")) {
            warning = QStringLiteral("External boundary is close or angled near the nozzle lip; the plume and "
                                     "density-gradient field may be boundary-influenced and can behave like a duct, "
                                     "shroud, or second nozzle.");
            risk = true;
        } else if (mesh.farfieldForcingRisk == QLatin1String("moderate")) {
            warning = QStringLiteral("Open-boundary influence is possible; compare against a larger plume-safe farfield "
                                     "before interpreting plume details.");
            risk = true;
        }
        // Shared by both farfield variants below; the characteristic one appends its own sentences
        // to it. Clearance is printed with two decimals in exit diameters, and only for a full
        // external ambient domain.
        const QString base =
            mesh.fullExternalAmbientDomain
                ? QStringLiteral("Approximate open boundary. Full upstream ambient plane is %1; nozzle-lip clearance %2 "
                                 "De. Not non-reflecting.")
                      .arg(mesh.upstreamBoundaryPlacement, fixedText(mesh.nozzleLipClearanceExitDiam, 2))
                : QStringLiteral("Approximate open boundary, not a validated free-jet farfield.");
        // Depends on the ambient temperature alone, so it can report a missing temperature beside
        // a valid ambient pressure.
        const QString temperature =
            ta > 0.0 ? QStringLiteral("Ambient inflow temperature %1 K; outflow extrapolated.").arg(g6(ta))
                     : QStringLiteral("Ambient temperature unavailable; pressure-only condition.");
        // Zero selects the characteristic description and any other value the ambient-pressure
        // one. Unlike at the outlet, a missing ambient pressure does not change the type: the
        // entry keeps its characteristic name and only the pressure text switches to the fallback.
        if (s.farfieldBc == 0)
            appendBoundaryConditionEntry(
                counts, list, FlowfieldBoundaryLabel::Farfield, QStringLiteral("characteristic (Riemann-invariant) farfield"),
                pa > 0.0 ? QStringLiteral("Ambient %1 Pa enters via the incoming Riemann invariant; the boundary pressure "
                                          "floats per the characteristic blend (not pinned to ambient).")
                               .arg(g6(pa))
                         : QStringLiteral("Ambient unavailable; reflective fallback (extrapolated)."),
                temperature,
                QStringLiteral("Characteristic: normal velocity from the R+/R- blend; entropy + tangential velocity "
                               "upwinded (interior on outflow, ambient-at-rest on inflow). Supersonic outflow "
                               "extrapolated; supersonic inflow -> full ambient. Runs on the Metal GPU and the CPU "
                               "(float32 copy); the backend used is reported separately."),
                base
                    + QStringLiteral(" Characteristic far-field: non-reflecting to first order for normal acoustic waves "
                                     "(approximate per Poinsot-Lele); reverts to the reflective pressure-outlet on a "
                                     "non-physical reconstruction. The open-boundary error is the reported mass "
                                     "imbalance, not zero."),
                warning, true, false, risk);
        else
            appendBoundaryConditionEntry(
                counts, list, FlowfieldBoundaryLabel::Farfield, QStringLiteral("ambient pressure / entrainment farfield"),
                pa > 0.0 ? QStringLiteral("Ambient pressure %1 Pa for subsonic pressure condition.").arg(g6(pa))
                         : QStringLiteral("Ambient pressure unavailable; extrapolated."),
                temperature, QStringLiteral("Ambient-at-rest on inflow; outflow extrapolated/pressure adjusted."), base,
                warning, true, false, risk);
    }

    // The face count can be nonzero here although the faces carry no flux, since a radius of zero
    // makes the revolved area 2*pi*r*length vanish.
    appendBoundaryConditionEntry(counts, list, FlowfieldBoundaryLabel::Axis, QStringLiteral("axisymmetric symmetry"),
                                 QStringLiteral("Diagnostic/extrapolated."), QStringLiteral("No thermal boundary condition."),
                                 QStringLiteral("Zero-area axis faces; no radial mass flux."),
                                 QStringLiteral("Axis boundary has zero revolved area in the finite-volume accounting."),
                                 QString(), false, false, false);

    QString wallType, wallNote, wallPressure;
    // The turbulence model and the coupling flag are ignored in inviscid mode, so a model left
    // selected there does not show up in the wall texts.
    if (!viscousActive) {
        wallType = QStringLiteral("inviscid slip wall");
        wallNote = QStringLiteral("No shear or heat flux is produced by inviscid Euler.");
        wallPressure = QStringLiteral("Pressure flux through reflected normal velocity.");
    } else {
        wallPressure = QStringLiteral("Pressure from viscous finite-volume state.");
        if (model == FlowfieldTurbulenceModel::SpalartAllmaras) {
            wallType = QStringLiteral("Spalart-Allmaras-based RANS (SA-noft2) no-slip wall");
            wallNote = QStringLiteral("Wall shear/heat flux are from a preliminary SA/RANS result; use with the SA "
                                      "convergence status.");
        } else if (model == FlowfieldTurbulenceModel::KOmegaSst) {
            wallType = QStringLiteral("k-omega SST no-slip wall");
            wallNote = QStringLiteral("Wall shear/heat flux are from a preliminary k-omega SST RANS result; use with the "
                                      "SST convergence status.");
        } else if (model == FlowfieldTurbulenceModel::AlgebraicEddyViscosity && coupled) {
            // Coupling is consulted for the algebraic model only; the two transport models above
            // are matched without it.
            wallType = QStringLiteral("viscous no-slip wall with coupled algebraic eddy-viscosity");
            wallNote = QStringLiteral("Wall shear/heat flux use the viscous wall state with coupled preliminary algebraic "
                                      "eddy viscosity.");
        } else if (model != FlowfieldTurbulenceModel::AlgebraicEddyViscosity) {
            // Every model not named so far lands here and is described as laminar. The order of
            // the tests matters: what remains for the last branch is exactly the algebraic model
            // without coupling, whose eddy viscosity is a preview.
            wallType = QStringLiteral("laminar no-slip wall");
            wallNote = QStringLiteral("Wall shear/heat flux require a converged laminar result.");
        } else {
            wallType = QStringLiteral("laminar no-slip wall with algebraic eddy-viscosity preview");
            wallNote = QStringLiteral("Wall shear/heat flux use the laminar viscous wall state; algebraic eddy viscosity "
                                      "is preview-only.");
        }
    }
    // The one entry marked wall-like. It carries no warning text, so any caution about the wall
    // results sits in the note chosen above.
    appendBoundaryConditionEntry(
        counts, list, FlowfieldBoundaryLabel::Wall, wallType, wallPressure,
        viscousActive ? QStringLiteral("Adiabatic or fixed-T wall from viscous settings.")
                      : QStringLiteral("No wall heat-transfer model in inviscid mode."),
        viscousActive ? QStringLiteral("No-slip viscous boundary.") : QStringLiteral("Normal velocity reflected; tangential slip."),
        wallNote, QString(), false, true, false);
    return list;
}

}  // namespace thlm
