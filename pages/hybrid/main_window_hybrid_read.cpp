// Reading the hybrid Motor and Grain pages back into the project's hybrid inputs, in SI units.
#include "app/window/main_window.h"

#include "ui/page_building.h"
#include "pages/hybrid/hybrid_field_io.h"
#include "pages/hybrid/hybrid_pages.h"
#include "pages/hybrid/hybrid_propellant_fields.h"
#include "pages/hybrid/hybrid_units.h"
#include "pages/solid/solid_field_values.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace thlm {

// Turns the text on the hybrid pages into numbers in project.hybrid. readHybridFromUi is the full
// pass: it reads the feed rows chosen by the feed mode, then the burn, nozzle, grain and hardware
// fields, and ends by storing what hybridTargetsFromUi returns and passing the inputs on to
// readHybridPropellantPage. hybridTargetsFromUi builds a separate value and changes no member, so
// it can also be called by itself; before the pages exist it returns a default
// HybridSizingTargets.
HybridSizingTargets MainWindow::hybridTargetsFromUi() const
{
    HybridSizingTargets t;
    if (!hybridPages)
        return t;
    const HybridPages& hp = *hybridPages;
    t.thrustN = solidFieldValue(hp.hybridTargetThrustEdit, QStringLiteral("force"), 0.0);
    t.burnTimeS = editNumberOrZero(hp.hybridTargetBurnTimeEdit);
    t.chamberPressurePa = solidFieldValue(hp.hybridTargetPressureEdit, QStringLiteral("pressure"), 0.0);
    t.mixtureRatio = editNumberOrZero(hp.hybridTargetMixtureRatioEdit);
    t.grainOuterDiameterM = solidFieldValue(hp.hybridTargetGrainDiameterEdit, QStringLiteral("length"), 0.0);
    return t;
}

void MainWindow::readHybridFromUi()
{
    // The throat diameter edit stands for the whole page here, as the other edits are used below
    // without a check of their own. For another engine type the return comes before anything is
    // cleared or overwritten.
    if (!hybridPages || !hybridPages->hybridThroatDiameterEdit || project.engineType != EngineType::Hybrid)
        return;
    const HybridPages& hp = *hybridPages;
    HybridMotorInputs& in = project.hybrid;
    HybridFeedInputs& f = in.feed;
    in.problems.clear();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The value held now goes in as an argument and the result is assigned back over it, so the
    // variable must already hold something meaningful.
    const auto strict = [this](QLineEdit* edit, const char* kind, double& value, const char* label) {
        value = uiReadInput(edit, QString::fromLatin1(kind), value, label, unparsableFields, unparsableFieldMessages);
    };
    // Empty is "not given" (0); anything else must read.
    const auto optional = [&](QLineEdit* edit, const char* kind, double& value, const char* label) {
        // Clearing a throat diameter that held 0.02 m stores 0.0, and strict is not reached with
        // the old 0.02.
        if (hybridFieldEmpty(edit))
            value = 0.0;
        else
            strict(edit, kind, value, label);
    };
    // An empty edit yields 0.0 before hybridTemperatureValue is called. The NaN passed to it
    // cannot be confused with that 0.0, but it compares unequal even to itself, so test for it
    // with std::isnan.
    const auto temperature = [&](QLineEdit* edit) {
        return hybridFieldEmpty(edit) ? 0.0 : hybridTemperatureValue(edit, nan);
    };
    const auto injector = [&]() {
        f.injectorDischargeCoefficient = editNumberOrZero(hp.hybridInjectorCdEdit);
        f.injectorOrificeDiameterM = solidFieldValue(hp.hybridOrificeDiameterEdit, QStringLiteral("length"), 0.0);
        f.injectorOrificeCount = hybridOrificeCount(editNumberOrZero(hp.hybridOrificeCountEdit));
    };
    const auto tank = [&]() {
        f.tankVolumeM3 = hybridVolumeValue(hp.hybridTankVolumeEdit, 0.0);
        f.tankLiquidFraction = hybridScaledValue(hp.hybridTankFillEdit, 100.0, 0.0);
    };
    // Only the rows the feed mode shows are read, so hidden values survive a change of mode.
    switch (f.mode) {
    case HybridFeedMode::NitrousBlowdown:
    case HybridFeedMode::PressurizedLiquid: {
        const double flow = solidFieldValue(hp.hybridOxidizerMassFlowEdit, QStringLiteral("mass_flow"), 0.0);
        // A flow of 0.0 or less leaves the stored one alone: with 0.5 kg/s held, a blank edit
        // keeps 0.5. The default case differs, because optional writes 0.0 for a blank.
        if (flow > 0.0)
            in.oxidizerMassFlowKgS = flow;
        // Under NitrousBlowdown supplyPressurePa is left as it was.
        if (f.mode == HybridFeedMode::PressurizedLiquid)
            optional(hp.hybridSupplyPressureEdit, "pressure", f.supplyPressurePa, "Tank pressure");
        tank();
        f.tankTemperatureK = temperature(hp.hybridTankTemperatureEdit);
        injector();
        break;
    }
    case HybridFeedMode::RegulatedGas:
        optional(hp.hybridSupplyPressureEdit, "pressure", f.supplyPressurePa, "Supply pressure");
        f.supplyTemperatureK = temperature(hp.hybridSupplyTemperatureEdit);
        injector();
        break;
    default:
        optional(hp.hybridOxidizerMassFlowEdit, "mass_flow", in.oxidizerMassFlowKgS, "Oxidizer mass flow");
        f.tankTemperatureK = temperature(hp.hybridTankTemperatureEdit);
        break;
    }
    optional(hp.hybridBurnTimeEdit, "", in.burnTimeS, "Burn time");
    optional(hp.hybridThroatDiameterEdit, "length", in.throatDiameterM, "Throat diameter");
    optional(hp.hybridExpansionRatioEdit, "", in.expansionRatio, "Expansion ratio");
    // These five fields go through strict, so a blank is not turned into 0.0 here. Ambient
    // pressure is stored on the project itself, not in its hybrid inputs.
    strict(hp.hybridAmbientPressureEdit, "pressure", project.ambientPressurePa, "Ambient pressure");
    strict(hp.hybridCStarEfficiencyEdit, "", in.cStarEfficiency, "c* efficiency");
    strict(hp.hybridNozzleEfficiencyEdit, "", in.nozzleEfficiency, "Nozzle efficiency");
    strict(hp.hybridDivergentAngleEdit, "", in.nozzleHalfAngleDeg, "Divergent half-angle");
    strict(hp.hybridConvergentAngleEdit, "", in.convergingAngleDeg, "Convergent half-angle");
    optional(hp.hybridGrainDiameterEdit, "length", in.grainOuterDiameterM, "Grain outer diameter");
    optional(hp.hybridPortDiameterEdit, "length", in.portDiameterM, "Port diameter");
    optional(hp.hybridGrainLengthEdit, "length", in.grainLengthM, "Grain length");
    in.hardwareMassKg = solidFieldValue(hp.hybridHardwareMassEdit, QStringLiteral("mass"), 0.0);
    in.ignitionAndTailoff = hp.hybridIgnitionCheck->isChecked();
    // An unticked box keeps the volume for when it is ticked again.
    in.prePostChamberVolumeM3 = hybridVolumeValue(hp.hybridChamberVolumeEdit, 0.0);
    in.sizing = hybridTargetsFromUi();
    readHybridPropellantPage(hp, in);
}

} // namespace thlm
