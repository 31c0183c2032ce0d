/*
 * Turns a finished engine solve into a tree of JSON objects whose key names carry the units. The
 * widest solveResultToJson overload picks the form: a liquid result is assembled from small block
 * builders, a vehicle flight gets an object of its own, and anything else starts from the motor
 * writer and may gain hybrid and flight blocks. Station gas values are written only after
 * validateStationState accepts the state, in the station objects and in the CFD list alike. The
 * builders share no mutable state and take the result by const reference, so they can run in any
 * order. QJsonObject keeps its keys sorted, so the order of the insert calls does not shape the
 * output either.
 */
#include "export/solve_result_json.h"

#include "export/flowfield_result_json.h"
#include "export/transient_result_json.h"

#include "flight/flight_result_json.h"
#include "motors/hybrid/hybrid_result_json.h"
#include "motors/solid/solid_result_json.h"

#include <QJsonArray>

#include <cmath>

namespace thlm {

namespace {

// A number as JSON; one that is not finite becomes null.
QJsonValue num(double value)
{
    // JSON has no spelling for NaN or infinity, and null keeps a failed calculation apart from a
    // real zero: 0.0 is written as 0, while 0.0 / 0.0 is written as null.
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// Leaves the key out instead of writing an empty string, so a reader has to test for its presence.
// The key is taken as zero-terminated Latin-1, which plain ASCII literals satisfy.
void putIfNotEmpty(QJsonObject& object, const char* key, const QString& text)
{
    if (!text.isEmpty())
        object.insert(QLatin1String(key), text);
}

// Keeps the order and any duplicates; an empty list gives an empty array, not null. The overload
// below does the same for QList, so callers need not convert their container first.
QJsonArray textArray(const std::vector<QString>& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

QJsonArray textArray(const QList<QString>& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}

// These strings are part of the output format, so renaming an enumerator must not change them. A
// mode without a case of its own is reported as first_pass.
QString solveModeText(SolveMode mode)
{
    switch (mode) {
    case SolveMode::CoupledSteadyState: return QStringLiteral("coupled_steady_state");
    case SolveMode::TargetDriven: return QStringLiteral("target_driven");
    default: return QStringLiteral("first_pass");
    }
}

// A type without a case of its own still yields a readable word, so the key that receives it is
// never left empty.
QString engineTypeText(EngineType type)
{
    switch (type) {
    case EngineType::Liquid: return QStringLiteral("liquid");
    case EngineType::Solid: return QStringLiteral("solid");
    case EngineType::Hybrid: return QStringLiteral("hybrid");
    default: return QStringLiteral("unrecognized");
    }
}

// A NaN compares false here and so counts as missing, just like zero or a negative number.
// Infinity passes; what is computed from it can still turn into null in num.
bool positive(double value)
{
    return value > 0.0;
}

// The values derived from a plausible station, shared by the station and the CFD objects.
void putDerivedStationValues(QJsonObject& o, const EngineStationState& s)
{
    // The speed of sound is sqrt(gamma * R * T), so all three inputs have to be above zero. With
    // gamma 1.2, R 350 and T 3500 the product is 1470000 and the result about 1212 m/s. The guard
    // also keeps a negative product away from the square root.
    const bool hasSound = positive(s.gamma) && positive(s.gasConstantJKgK) && positive(s.temperatureK);
    const double sound = hasSound ? std::sqrt(s.gamma * s.gasConstantJKgK * s.temperatureK) : 0.0;
    // Density follows the ideal gas law and does not need gamma, so it has its own guard: a
    // station with gamma 0 still gets its density while its speed of sound is 0.
    const bool hasDensity = positive(s.pressurePa) && positive(s.gasConstantJKgK) && positive(s.temperatureK);
    // With 7000000 Pa, R 350 and T 3500 this is 7000000 / 1225000, about 5.71 kg/m3. A missing
    // input gives 0, not null, and the guard prevents the division by zero.
    o.insert(QStringLiteral("density_kg_m3"), num(hasDensity ? s.pressurePa / (s.gasConstantJKgK * s.temperatureK) : 0.0));
    o.insert(QStringLiteral("speed_of_sound_ms"), num(sound));
    // Uses the speed of sound from above, so a station without one reports velocity 0 for any
    // finite Mach number. At Mach 1 the two values are equal.
    o.insert(QStringLiteral("velocity_ms"), num(s.mach * sound));
    // The isentropic bulk modulus of an ideal gas is gamma * p: 1.2 at 7000000 Pa gives 8400000
    // Pa. Temperature and gas constant play no part, so it can be present when density and speed
    // of sound are 0.
    o.insert(QStringLiteral("bulk_modulus_ks_pa"),
             num(positive(s.gamma) && positive(s.pressurePa) ? s.gamma * s.pressurePa : 0.0));
}

// Copies the stored figures without rescaling them. The exception is the effective exhaust
// velocity, which effectiveExhaustVelocityMS works out from the same result at the time of
// writing, so it has no field here to keep in step.
QJsonObject performanceJson(const PerformanceResult& p)
{
    QJsonObject o;
    o.insert(QStringLiteral("thrust_n"), num(p.thrustN));
    o.insert(QStringLiteral("thrust_ambient_n"), num(p.thrustAmbientN));
    o.insert(QStringLiteral("thrust_sea_level_n"), num(p.thrustSeaLevelN));
    o.insert(QStringLiteral("isp_vac_s"), num(p.ispVacS));
    o.insert(QStringLiteral("isp_ambient_s"), num(p.ispAmbientS));
    o.insert(QStringLiteral("isp_sea_level_s"), num(p.ispSeaLevelS));
    o.insert(QStringLiteral("cf_vac"), num(p.cfVac));
    o.insert(QStringLiteral("cf_ambient"), num(p.cfAmbient));
    o.insert(QStringLiteral("cf_sea_level"), num(p.cfSeaLevel));
    o.insert(QStringLiteral("cstar_ms"), num(p.cstarMS));
    o.insert(QStringLiteral("oxidizer_mass_flow_kg_s"), num(p.oxidizerMassFlowKgS));
    o.insert(QStringLiteral("fuel_mass_flow_kg_s"), num(p.fuelMassFlowKgS));
    o.insert(QStringLiteral("total_mass_flow_kg_s"), num(p.totalMassFlowKgS));
    o.insert(QStringLiteral("effective_mixture_ratio"), num(p.effectiveMixtureRatio));
    o.insert(QStringLiteral("exit_velocity_ms"), num(p.exitVelocityMS));
    o.insert(QStringLiteral("effective_exhaust_velocity_ms"), num(effectiveExhaustVelocityMS(p)));
    o.insert(QStringLiteral("exit_mach"), num(p.exitMach));
    o.insert(QStringLiteral("exit_pressure_pa"), num(p.exitPressurePa));
    o.insert(QStringLiteral("exit_pressure_ratio"), num(p.exitPressureRatio));
    o.insert(QStringLiteral("nozzle_regime"), p.nozzleRegime);
    return o;
}

// The whole block is written even when valid is false, so a reader has to look at that flag before
// using the numbers. The matched values have a flag of their own, matched_expansion_available, for
// the same reason.
QJsonObject expansionJson(const ExpansionDiagnostics& e)
{
    QJsonObject o;
    o.insert(QStringLiteral("valid"), e.valid);
    o.insert(QStringLiteral("chamber_pressure_pa"), num(e.chamberPressurePa));
    o.insert(QStringLiteral("ambient_pressure_pa"), num(e.ambientPressurePa));
    o.insert(QStringLiteral("exit_pressure_pa"), num(e.exitPressurePa));
    o.insert(QStringLiteral("pe_over_pa"), num(e.peOverPa));
    o.insert(QStringLiteral("expansion_ratio"), num(e.expansionRatio));
    o.insert(QStringLiteral("exit_mach"), num(e.exitMach));
    o.insert(QStringLiteral("matched_expansion_ratio"), num(e.matchedExpansionRatio));
    o.insert(QStringLiteral("matched_exit_mach"), num(e.matchedExitMach));
    o.insert(QStringLiteral("matched_expansion_available"), e.matchedExpansionAvailable);
    o.insert(QStringLiteral("classification"), e.classification);
    o.insert(QStringLiteral("assessment"), e.assessment);
    o.insert(QStringLiteral("warning"), e.warning);
    o.insert(QStringLiteral("basis"), e.basis);
    return o;
}

// Reads the summary alone. The chamber temperature is copied here without the plausibility check
// that the station objects apply, so it can appear even when the chamber station is reported as
// invalid.
QJsonObject thermoJson(const EngineSolveResult& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("chamber_temperature_k"), num(r.summary.chamber.temperatureK));
    o.insert(QStringLiteral("gamma"), num(r.summary.gamma));
    o.insert(QStringLiteral("molecular_weight_kg_kmol"), num(r.summary.molecularWeightKgKmol));
    o.insert(QStringLiteral("gas_constant_j_kg_k"), num(r.summary.gasConstantJKgK));
    o.insert(QStringLiteral("thermo_backend"), r.summary.thermoBackend);
    o.insert(QStringLiteral("nozzle_flow_model"), r.summary.nozzleFlowModel);
    o.insert(QStringLiteral("source"), r.summary.source);
    return o;
}

// Lists the three stations in flow order, each with either its gas values or the reason they are
// withheld. A rejected station keeps its place in the array, so the array length is not the number
// of usable stations.
QJsonObject cfdJson(const SolveSummary& summary)
{
    const ResultFidelity fidelity = summary.fidelity;
    // The pointers refer into the caller's summary and are used only within this call, so no
    // station state is copied.
    struct Named {
        const char* key;
        const EngineStationState* state;
        bool isThroat;
    };
    // Only the throat entry sets isThroat. These flags have to match the ones liquidJson passes to
    // stationStatesJson, otherwise the two blocks could judge the same station differently.
    const Named stations[] = {{"chamber", &summary.chamber, false},
                              {"throat", &summary.throat, true},
                              {"exit", &summary.exit, false}};
    QJsonArray array;
    int validCount = 0;
    for (const Named& n : stations) {
        QJsonObject o;
        o.insert(QStringLiteral("station"), QLatin1String(n.key));
        o.insert(QStringLiteral("source"), stationSourceKey(fidelity));
        // The check comes before any gas value is written, because putDerivedStationValues is
        // meant for states that have passed it.
        const StationStateCheck check = validateStationState(*n.state, n.isThroat);
        if (check.ok) {
            ++validCount;
            const EngineStationState& s = *n.state;
            o.insert(QStringLiteral("available"), true);
            o.insert(QStringLiteral("pressure_pa"), num(s.pressurePa));
            o.insert(QStringLiteral("temperature_k"), num(s.temperatureK));
            o.insert(QStringLiteral("mach"), num(s.mach));
            o.insert(QStringLiteral("gamma"), num(s.gamma));
            o.insert(QStringLiteral("gas_constant_j_kg_k"), num(s.gasConstantJKgK));
            putDerivedStationValues(o, s);
            o.insert(QStringLiteral("has_transport_properties"), s.hasTransportProperties);
        } else {
            // A rejected station gets a reason in place of its numbers, so a consumer cannot pick
            // up implausible values by accident.
            o.insert(QStringLiteral("available"), false);
            o.insert(QStringLiteral("unavailable_reason"), check.failure);
        }
        array.append(o);
    }
    QJsonObject cfd;
    cfd.insert(QStringLiteral("stations"), array);
    cfd.insert(QStringLiteral("valid_station_count"), validCount);
    // The 3 is the length of the station table above and must change with it. If the throat is
    // rejected and the other two pass, the count is 2 and ready is false.
    cfd.insert(QStringLiteral("ready"), validCount == 3);
    // The result keeps the transport flag per station; the chamber's stands for the solve.
    cfd.insert(QStringLiteral("transport_available"), summary.chamber.hasTransportProperties);
    return cfd;
}

// Residuals that are not finite come out as null, which is what a diverged solve can leave behind.
// The flag, the iteration count and the termination reason are written in any case.
QJsonObject convergenceJson(const SolveConvergence& c)
{
    QJsonObject o;
    o.insert(QStringLiteral("converged"), c.converged);
    o.insert(QStringLiteral("iterations"), c.iterations);
    o.insert(QStringLiteral("of_residual"), num(c.ofResidual));
    o.insert(QStringLiteral("pc_residual"), num(c.pcResidual));
    o.insert(QStringLiteral("mass_flow_residual"), num(c.massFlowResidual));
    o.insert(QStringLiteral("thrust_residual"), num(c.thrustResidual));
    o.insert(QStringLiteral("injector_dp_residual"), num(c.injectorDpResidual));
    o.insert(QStringLiteral("relaxation_factor"), num(c.relaxationFactor));
    o.insert(QStringLiteral("termination_reason"), c.terminationReason);
    putIfNotEmpty(o, "failure_detail", c.failureDetail);
    // Without recorded iterations the key is absent; an empty array is never written. Otherwise
    // the entries keep the order of the solve, and each carries its own index.
    if (!c.history.empty()) {
        QJsonArray history;
        for (const SolveIteration& it : c.history) {
            QJsonObject h;
            h.insert(QStringLiteral("index"), it.index);
            h.insert(QStringLiteral("chamber_pressure_pa"), num(it.chamberPressurePa));
            h.insert(QStringLiteral("mixture_ratio"), num(it.mixtureRatio));
            h.insert(QStringLiteral("total_mass_flow_kg_s"), num(it.totalMassFlowKgS));
            h.insert(QStringLiteral("thrust_n"), num(it.thrustN));
            h.insert(QStringLiteral("injector_dp_pa"), num(it.injectorDpPa));
            h.insert(QStringLiteral("max_residual"), num(it.maxResidual));
            history.append(h);
        }
        o.insert(QStringLiteral("history"), history);
    }
    return o;
}

// Requested and used backend are written side by side, so a reader can see a substitution even
// when the solve gave no fallback_reason and that key is missing.
QJsonObject coupledThermoJson(const CoupledThermoReport& t)
{
    QJsonObject o;
    o.insert(QStringLiteral("fidelity_requested"), t.fidelityRequested);
    o.insert(QStringLiteral("thermo_backend_requested"), t.thermoBackendRequested);
    o.insert(QStringLiteral("thermo_backend_used"), t.thermoBackendUsed);
    o.insert(QStringLiteral("equilibrium_calls"), t.equilibriumCalls);
    o.insert(QStringLiteral("cached_thermo_hits"), t.cachedThermoHits);
    o.insert(QStringLiteral("thermo_time_ms"), num(t.thermoTimeMs));
    o.insert(QStringLiteral("total_solve_time_ms"), num(t.totalSolveTimeMs));
    putIfNotEmpty(o, "fallback_reason", t.fallbackReason);
    o.insert(QStringLiteral("summary"), t.summary);
    return o;
}

// Writes two different mode values: solve_mode is derived from the enum, while mode is the free
// text that solveResultToJson compares to recognise a vehicle flight. Changing one does not change
// the other.
QJsonObject summaryJson(const SolveSummary& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("solve_mode"), solveModeText(s.solveMode));
    o.insert(QStringLiteral("mode"), s.mode);
    o.insert(QStringLiteral("fidelity"), resultFidelityKey(s.fidelity));
    o.insert(QStringLiteral("thermo_backend"), s.thermoBackend);
    o.insert(QStringLiteral("nozzle_flow_model"), s.nozzleFlowModel);
    o.insert(QStringLiteral("convergence"), convergenceJson(s.convergence));
    // The report is a plain member and so always exists; the reported flag tells whether it was
    // filled in. Without this test, default values would look like a measured run.
    if (s.coupledThermo.reported)
        o.insert(QStringLiteral("coupled_thermo"), coupledThermoJson(s.coupledThermo));
    putIfNotEmpty(o, "chemistry_assumption", s.chemistryAssumption);
    putIfNotEmpty(o, "species_unavailable_reason", s.speciesUnavailableReason);
    return o;
}

// Values are passed on in metres and square metres as stored. Areas and diameters are separate
// fields, and nothing here recomputes one from the other.
QJsonObject geometryJson(const GeometryResult& g)
{
    QJsonObject o;
    o.insert(QStringLiteral("throat_diameter_m"), num(g.throatDiameterM));
    o.insert(QStringLiteral("throat_area_m2"), num(g.throatAreaM2));
    o.insert(QStringLiteral("exit_diameter_m"), num(g.exitDiameterM));
    o.insert(QStringLiteral("exit_area_m2"), num(g.exitAreaM2));
    o.insert(QStringLiteral("expansion_ratio"), num(g.expansionRatio));
    o.insert(QStringLiteral("chamber_diameter_m"), num(g.chamberDiameterM));
    o.insert(QStringLiteral("chamber_length_m"), num(g.chamberLengthM));
    o.insert(QStringLiteral("nozzle_length_m"), num(g.nozzleLengthM));
    o.insert(QStringLiteral("contour_type"), g.contourType);
    return o;
}

// Tank pressure and densities come first, then an optional feed boundary, then the pressurant
// path. The path object is written in every case, with an empty station array if the path has no
// stations.
QJsonObject feedJson(const FeedSystemResult& f)
{
    QJsonObject o;
    o.insert(QStringLiteral("required_tank_pressure_pa"), num(f.requiredTankPressurePa));
    o.insert(QStringLiteral("oxidizer_density_kg_m3"), num(f.oxidizerDensityKgM3));
    o.insert(QStringLiteral("fuel_density_kg_m3"), num(f.fuelDensityKgM3));
    // A missing boundary leaves the key out, so its presence alone says that the inlet pressures
    // and injector drops inside were set.
    if (f.feedBoundary.present) {
        const FeedBoundary& b = f.feedBoundary;
        QJsonObject boundary;
        boundary.insert(QStringLiteral("mode"), b.mode);
        boundary.insert(QStringLiteral("oxidizer_inlet_pressure_pa"), num(b.oxidizerInletPressurePa));
        boundary.insert(QStringLiteral("fuel_inlet_pressure_pa"), num(b.fuelInletPressurePa));
        boundary.insert(QStringLiteral("oxidizer_injector_dp_pa"), num(b.oxidizerInjectorDpPa));
        boundary.insert(QStringLiteral("fuel_injector_dp_pa"), num(b.fuelInjectorDpPa));
        boundary.insert(QStringLiteral("line_valve_loss_estimate_used"), b.lineValveLossEstimateUsed);
        boundary.insert(QStringLiteral("note"), b.note);
        o.insert(QStringLiteral("feed_boundary"), boundary);
    }
    const FeedPath& path = f.pressurantPath;
    QJsonObject pressurant;
    pressurant.insert(QStringLiteral("name"), path.name);
    pressurant.insert(QStringLiteral("model"), path.model);
    putIfNotEmpty(pressurant, "warning", path.warning);
    QJsonArray stations;
    // The array follows the stored order of the stations along the path. Unlike the engine
    // stations, these are not checked for plausibility; only non-finite numbers are replaced.
    for (const FeedStation& s : path.stations) {
        QJsonObject st;
        st.insert(QStringLiteral("name"), s.name);
        st.insert(QStringLiteral("pressure_pa"), num(s.pressurePa));
        st.insert(QStringLiteral("temperature_k"), num(s.temperatureK));
        st.insert(QStringLiteral("density_kg_m3"), num(s.densityKgM3));
        st.insert(QStringLiteral("velocity_ms"), num(s.velocityMS));
        st.insert(QStringLiteral("mach"), num(s.mach));
        st.insert(QStringLiteral("choked"), s.choked);
        stations.append(st);
    }
    pressurant.insert(QStringLiteral("stations"), stations);
    o.insert(QStringLiteral("pressurant_path"), pressurant);
    return o;
}

// The numbers are written whether or not the thermal result is valid, so valid has to be read
// first. It and boiling_risk are flags beside the values and do not blank them.
QJsonObject thermalJson(const ThermalResult& t)
{
    QJsonObject o;
    o.insert(QStringLiteral("throat_heat_flux_w_m2"), num(t.throatHeatFluxWM2));
    o.insert(QStringLiteral("average_heat_flux_w_m2"), num(t.averageHeatFluxWM2));
    o.insert(QStringLiteral("hot_gas_wall_temp_k"), num(t.hotGasWallTempK));
    o.insert(QStringLiteral("coolant_outlet_temp_k"), num(t.coolantOutletTempK));
    o.insert(QStringLiteral("total_heat_load_w"), num(t.totalHeatLoadW));
    o.insert(QStringLiteral("coolant_pressure_drop_pa"), num(t.coolantPressureDropPa));
    o.insert(QStringLiteral("coolant_saturation_temp_k"), num(t.coolantSaturationTempK));
    o.insert(QStringLiteral("boiling_margin_k"), num(t.boilingMarginK));
    o.insert(QStringLiteral("boiling_risk"), t.boilingRisk);
    o.insert(QStringLiteral("valid"), t.valid);
    return o;
}

// The two pressure drops appear twice, here at the top level and again inside the oxidizer and
// fuel objects. Both copies come from the same fields and agree as long as they are edited
// together.
QJsonObject injectorBlockJson(const InjectorResult& i)
{
    QJsonObject o;
    o.insert(QStringLiteral("momentum_ratio"), num(i.momentumRatio));
    // Passing the count through num stores it as a double; a whole number is still printed without
    // a fraction.
    o.insert(QStringLiteral("element_count"), num(i.elementCount));
    o.insert(QStringLiteral("pattern"), i.pattern);
    o.insert(QStringLiteral("oxidizer_pressure_drop_pa"), num(i.oxidizer.pressureDropPa));
    o.insert(QStringLiteral("fuel_pressure_drop_pa"), num(i.fuel.pressureDropPa));
    o.insert(QStringLiteral("oxidizer"), injectorJson(i.oxidizer));
    o.insert(QStringLiteral("fuel"), injectorJson(i.fuel));
    return o;
}

// Carries the thresholds of two separation criteria next to the one verdict, and criterion holds
// the text naming the basis. As in the other screens, valid does not suppress the numbers.
QJsonObject separationJson(const SeparationResult& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("valid"), s.valid);
    o.insert(QStringLiteral("separated"), s.separated);
    o.insert(QStringLiteral("exit_pressure_pa"), num(s.exitPressurePa));
    o.insert(QStringLiteral("ambient_pressure_pa"), num(s.ambientPressurePa));
    o.insert(QStringLiteral("summerfield_p_sep_pa"), num(s.summerfieldPSepPa));
    o.insert(QStringLiteral("stark_p_sep_pa"), num(s.starkPSepPa));
    o.insert(QStringLiteral("separation_area_ratio"), num(s.separationAreaRatio));
    o.insert(QStringLiteral("separation_x_over_l"), num(s.separationXOverL));
    o.insert(QStringLiteral("separation_diameter_m"), num(s.separationDiameterM));
    o.insert(QStringLiteral("effective_expansion_ratio"), num(s.effectiveExpansionRatio));
    o.insert(QStringLiteral("side_load_risk"), s.sideLoadRisk);
    o.insert(QStringLiteral("criterion"), s.criterion);
    o.insert(QStringLiteral("assessment"), s.assessment);
    return o;
}

// Fills the flowfield_studio key when no steady result was handed over. It gives available as
// false with the reason in words, both for the flowfield and for its wall quality, so readers find
// the key in every liquid document.
QJsonObject flowfieldNotAttachedJson()
{
    QJsonObject wall;
    wall.insert(QStringLiteral("available"), false);
    wall.insert(QStringLiteral("status"), QStringLiteral("wall quality unavailable: requires converged viscous wall result"));
    wall.insert(QStringLiteral("basis_label"), QStringLiteral("not available"));
    wall.insert(QStringLiteral("validation_note"), QStringLiteral("not validated RANS"));
    wall.insert(QStringLiteral("not_validated_rans"), true);
    QJsonObject o;
    o.insert(QStringLiteral("available"), false);
    o.insert(QStringLiteral("status"), QStringLiteral("Flowfield Studio result not attached to this export."));
    o.insert(QStringLiteral("viewer_backend"), viewerBackendJson());
    o.insert(QStringLiteral("wall_quality"), wall);
    return o;
}

// Every key here is inserted unconditionally, so the top level of a liquid document has the same
// shape for good and failed solves. The optional parts sit deeper, inside the blocks.
QJsonObject liquidJson(const EngineSolveResult& r, const EulerSolverResult* steady)
{
    const SolveSummary& s = r.summary;
    QJsonObject stations;
    // Each station goes through its own check, so one implausible state does not hide the other
    // two. Only the middle call passes true for the throat.
    stations.insert(QStringLiteral("chamber"), stationStatesJson(s.chamber, s.fidelity, false));
    stations.insert(QStringLiteral("throat"), stationStatesJson(s.throat, s.fidelity, true));
    stations.insert(QStringLiteral("exit"), stationStatesJson(s.exit, s.fidelity, false));

    QJsonObject o;
    // Means only that the fidelity is not Invalid. A solve that stopped before converging can
    // still be ok here; convergence is reported separately under summary.
    o.insert(QStringLiteral("ok"), s.fidelity != ResultFidelity::Invalid);
    o.insert(QStringLiteral("performance"), performanceJson(r.performance));
    o.insert(QStringLiteral("expansion_diagnostics"), expansionJson(r.expansionDiagnostics));
    o.insert(QStringLiteral("thermo"), thermoJson(r));
    o.insert(QStringLiteral("stations"), stations);
    o.insert(QStringLiteral("cfd"), cfdJson(s));
    o.insert(QStringLiteral("summary"), summaryJson(s));
    o.insert(QStringLiteral("geometry"), geometryJson(r.geometry));
    o.insert(QStringLiteral("feed_system"), feedJson(r.feedSystem));
    o.insert(QStringLiteral("thermal"), thermalJson(r.thermal));
    o.insert(QStringLiteral("injector"), injectorBlockJson(r.injector));
    o.insert(QStringLiteral("separation"), separationJson(r.separation));
    // The pointer is read only during this call and is not kept, so the caller's result need not
    // outlive it.
    o.insert(QStringLiteral("flowfield_studio"), steady ? eulerSolverResultToJson(*steady) : flowfieldNotAttachedJson());
    o.insert(QStringLiteral("warnings"), textArray(s.warnings));
    return o;
}

// Describes a flight on a motor taken from a file, hence designed_motor is false. The purpose,
// flag and note are written twice: in snake case inside summary and in camel case at the top
// level, except for note, which is spelled the same in both. A rename has to cover both places.
QJsonObject vehicleFlightJson(const EngineSolveResult& r)
{
    const SolveSummary& s = r.summary;
    // A reference into the result, written both in the summary and at the top level. The text
    // comes from the convergence record, and an empty one is written as an empty string.
    const QString& note = s.convergence.failureDetail;
    QJsonObject summary;
    summary.insert(QStringLiteral("engine_type"), engineTypeText(s.engineType));
    summary.insert(QStringLiteral("project_purpose"), QStringLiteral("vehicle_flight"));
    summary.insert(QStringLiteral("designed_motor"), false);
    summary.insert(QStringLiteral("note"), note);

    // Both flags are needed: a flight that was tried but not solved is not ok, yet its flight
    // block is still written below.
    const bool ok = r.flight.attempted && r.flight.solved;
    QJsonObject o;
    o.insert(QStringLiteral("summary"), summary);
    o.insert(QStringLiteral("ok"), ok);
    o.insert(QStringLiteral("projectPurpose"), QStringLiteral("vehicle_flight"));
    o.insert(QStringLiteral("designedMotor"), false);
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("motorFlown"), flownMotorFileToJson(r.motorFlown));
    // An empty thrust curve means there is no second motor, and the key is then omitted. The first
    // motor is always written, and an empty curve there gives an object with only defined set to
    // false.
    if (!r.sustainerMotorFlown.thrustN.empty())
        o.insert(QStringLiteral("sustainerMotorFlown"), flownMotorFileToJson(r.sustainerMotorFlown));
    // Depends on attempted and not on ok, so the partial data of a failed flight stays available
    // next to its errors.
    if (r.flight.attempted)
        o.insert(QStringLiteral("flight"), flightResultToJson(r.flight));
    if (!ok) {
        // A copy, because a message may be appended below and the result itself is const.
        QList<QString> errors = r.flight.errors;
        // Guarantees at least one error for a flight that never ran. Errors already recorded stay
        // in front, so the first of them remains the headline.
        if (!r.flight.attempted)
            errors.append(QStringLiteral("flight: not flown (no vehicle is defined, or the flight is not available)"));
        o.insert(QStringLiteral("errors"), textArray(errors));
        // The list can be empty here only for a flight that was attempted but not solved and
        // recorded no errors; the termination reason then stands in. In that case errors is an
        // empty array while error still has text.
        o.insert(QStringLiteral("error"), errors.isEmpty()
                                              ? QStringLiteral("flight not solved: %1").arg(r.flight.termination_reason)
                                              : errors.first());
    }
    o.insert(QStringLiteral("warnings"), textArray(s.warnings));
    return o;
}

}  // namespace

// Both station writers take their source from here, so the two blocks carry the same key for the
// same fidelity. The summary uses resultFidelityKey instead, which is a separate mapping.
QString stationSourceKey(ResultFidelity fidelity)
{
    return resultFidelityStationKey(fidelity);
}

// Name, source and the verdict are written for every station. Gas values, transport properties and
// composition follow only for a state that passes the check.
QJsonObject stationStatesJson(const EngineStationState& s, ResultFidelity fidelity, bool isThroat)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), s.name);
    o.insert(QStringLiteral("source"), stationSourceKey(fidelity));
    const StationStateCheck check = validateStationState(s, isThroat);
    o.insert(QStringLiteral("valid"), check.ok);
    if (!check.ok) {
        o.insert(QStringLiteral("invalid_reason"), check.failure);
        // Returning here keeps the rejected numbers out of the object and also skips the derived
        // values, which would be computed from them.
        return o;
    }
    o.insert(QStringLiteral("pressure_pa"), num(s.pressurePa));
    o.insert(QStringLiteral("pressure_ratio_to_chamber"), num(s.pressureRatioToChamber));
    o.insert(QStringLiteral("temperature_k"), num(s.temperatureK));
    o.insert(QStringLiteral("gamma"), num(s.gamma));
    o.insert(QStringLiteral("molecular_weight_kg_kmol"), num(s.molecularWeightKgKmol));
    o.insert(QStringLiteral("gas_constant_j_kg_k"), num(s.gasConstantJKgK));
    o.insert(QStringLiteral("mach"), num(s.mach));
    putDerivedStationValues(o, s);
    o.insert(QStringLiteral("has_transport_properties"), s.hasTransportProperties);
    // The flag is written either way, and the four properties only when it is true. A reader
    // therefore never mistakes an unset viscosity for a calculated one.
    if (s.hasTransportProperties) {
        o.insert(QStringLiteral("specific_heat_j_kg_k"), num(s.specificHeatJKgK));
        o.insert(QStringLiteral("viscosity_pa_s"), num(s.viscosityPaS));
        o.insert(QStringLiteral("thermal_conductivity_w_m_k"), num(s.thermalConductivityWMK));
        o.insert(QStringLiteral("prandtl"), num(s.prandtl));
    }
    // No composition means no key. The fractions are written as stored, without normalising them
    // or checking their sum.
    if (!s.species.empty()) {
        QJsonArray species;
        for (const StationSpecies& sp : s.species) {
            QJsonObject e;
            e.insert(QStringLiteral("species"), sp.species);
            e.insert(QStringLiteral("mole_fraction"), num(sp.moleFraction));
            e.insert(QStringLiteral("mass_fraction"), num(sp.massFraction));
            e.insert(QStringLiteral("phase"), sp.phase);
            species.append(e);
        }
        o.insert(QStringLiteral("species"), species);
    }
    return o;
}

// One side only; injectorBlockJson calls it once for the oxidizer and once for the fuel. The
// orifice count is written as an integer, the other values pass through num.
QJsonObject injectorJson(const InjectorSide& side)
{
    QJsonObject o;
    o.insert(QStringLiteral("orifice_count"), side.orificeCount);
    o.insert(QStringLiteral("total_orifice_area_m2"), num(side.totalOrificeAreaM2));
    o.insert(QStringLiteral("orifice_diameter_m"), num(side.orificeDiameterM));
    o.insert(QStringLiteral("density_kg_m3"), num(side.densityKgM3));
    o.insert(QStringLiteral("injection_velocity_ms"), num(side.injectionVelocityMS));
    o.insert(QStringLiteral("reynolds_number"), num(side.reynoldsNumber));
    o.insert(QStringLiteral("mass_flow_per_element_kg_s"), num(side.massFlowPerElementKgS));
    o.insert(QStringLiteral("pressure_drop_pa"), num(side.pressureDropPa));
    o.insert(QStringLiteral("pressure_drop_fraction"), num(side.pressureDropFraction));
    o.insert(QStringLiteral("cd_used"), num(side.cdUsed));
    return o;
}

QJsonObject flownMotorFileToJson(const MotorFileData& file)
{
    QJsonObject o;
    // The thrust curve decides, not the name or the masses: a file with a name but no samples
    // counts as undefined and none of its other fields are written.
    const bool defined = !file.thrustN.empty();
    o.insert(QStringLiteral("defined"), defined);
    if (!defined)
        return o;
    o.insert(QStringLiteral("format"), file.format);
    o.insert(QStringLiteral("file_name"), file.fileName);
    o.insert(QStringLiteral("name"), file.name);
    o.insert(QStringLiteral("manufacturer"), file.manufacturer);
    o.insert(QStringLiteral("diameter_m"), num(file.diameterM));
    o.insert(QStringLiteral("length_m"), num(file.lengthM));
    o.insert(QStringLiteral("loaded_mass_kg"), num(file.loadedMassKg));
    o.insert(QStringLiteral("propellant_mass_kg"), num(file.propellantMassKg));
    // Worked out from the file's data at the time of writing. The early return above means it is
    // only asked for when the curve has samples.
    o.insert(QStringLiteral("total_impulse_ns"), num(motorFileTotalImpulseNs(file)));
    const MotorFileSource& src = file.source;
    // The provider is the marker for a recorded origin. Without one the whole source block is left
    // out, even if other source fields are filled in.
    if (!src.provider.isEmpty()) {
        QJsonObject source;
        source.insert(QStringLiteral("provider"), src.provider);
        source.insert(QStringLiteral("motor_id"), src.motorId);
        source.insert(QStringLiteral("file_id"), src.fileId);
        source.insert(QStringLiteral("manufacturer"), src.manufacturer);
        source.insert(QStringLiteral("designation"), src.designation);
        source.insert(QStringLiteral("data_source"), src.dataSource);
        source.insert(QStringLiteral("license"), src.license);
        source.insert(QStringLiteral("page_url"), src.pageUrl);
        source.insert(QStringLiteral("retrieved_utc"), src.retrievedUtc);
        source.insert(QStringLiteral("file_sha256"), src.fileSha256);
        o.insert(QStringLiteral("source"), source);
    }
    return o;
}

// Constant text that depends on no result; the placeholder for a missing flowfield nests it as
// viewer_backend.
QJsonObject viewerBackendJson()
{
    QJsonObject o;
    o.insert(QStringLiteral("available"), false);
    o.insert(QStringLiteral("backend"), QStringLiteral("render-time UI diagnostic"));
    o.insert(QStringLiteral("onscreen_path"),
             QStringLiteral("CPU scalar raster retained layer; Qt widget may composite it through OpenGL"));
    o.insert(QStringLiteral("offscreen_export_path"), QStringLiteral("CPU QImage PNG export fallback"));
    o.insert(QStringLiteral("status"),
             QStringLiteral("Viewer backend and timings are measured by the live Flowfield Studio widget; headless "
                            "solver JSON does not imply that a viewer was rendered."));
    return o;
}

// Forwards to the widest overload with nothing attached, as the next overload does with only a
// steady result. The choice of form therefore lives in one place.
QJsonObject solveResultToJson(const EngineSolveResult& result)
{
    return solveResultToJson(result, nullptr, nullptr);
}

QJsonObject solveResultToJson(const EngineSolveResult& result, const EulerSolverResult* steady)
{
    return solveResultToJson(result, steady, nullptr);
}

// The order of the tests matters: the liquid type is tested first, then the vehicle-flight mode,
// and the motor form takes what is left. A liquid result goes out in the liquid form whatever its
// mode text says.
QJsonObject solveResultToJson(const EngineSolveResult& result, const EulerSolverResult* steady,
                              const TransientSolveResult* transient)
{
    if (result.summary.engineType == EngineType::Liquid) {
        QJsonObject document = liquidJson(result, steady);
        // Unlike the steady result, a missing transient one has no placeholder: the key is simply
        // absent.
        if (transient)
            document.insert(QStringLiteral("flowfield_transient"), transientSolveResultToJson(*transient));
        return document;
    }
    // Tested before the motor writer, so a solid or hybrid type with this mode text gets the
    // flight form and no hybrid block.
    if (result.summary.mode == QLatin1String(kVehicleFlightMode))
        return vehicleFlightJson(result);
    QJsonObject document = motorSolveResultToJson(result);
    // The solid writer cannot reach the hybrid library, so the hybrid details join here.
    if (result.summary.engineType == EngineType::Hybrid)
        document.insert(QStringLiteral("hybrid"), hybridMotorResultToJson(result.hybrid));
    // Added only for a flight that was tried, solved or not. insert replaces a value already
    // stored under the same key, so this block wins over any flight entry from the motor writer.
    if (result.flight.attempted)
        document.insert(QStringLiteral("flight"), flightResultToJson(result.flight));
    return document;
}

}  // namespace thlm
