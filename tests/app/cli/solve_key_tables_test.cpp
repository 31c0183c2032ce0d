// The keys of every form of the --solve result, as a script reads them: each block must hold its
// keys, and no block may hold a key outside its table.
#include "tests/app/app_process.h"

#include "project/hybrid_inputs.h"
#include "project/project_data.h"
#include "project/project_json.h"
#include "project/solid_inputs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace thlm;

namespace {

// Runs the tool with --solve on example projects and on projects built in memory, parses the JSON
// it prints and compares its blocks with fixed key tables. expectKeys compares one block with one
// table; the check functions walk a result of one shape block by block and then test relations
// between its printed numbers. The first test picks the check function from each row's shape, and
// the other tests cover example flights and refused ones. The helpers read a missing value as an
// empty object or zero, so absence shows up as a failed expectation and not as a crash. This
// constant is standard gravity in m/s2, which turns a specific impulse in seconds into a velocity.
constexpr double kG0 = 9.80665;

// The keys a block must hold, and those it may hold besides; any other key is forbidden.
struct KeyTable {
    // Keys whose absence fails the test. They also count as allowed, so a key needs listing in one
    // of the two lists only.
    std::vector<const char*> required;
    // The empty default lets a table be written with a single list. Such a table is exact: the
    // block must hold those keys and no others.
    std::vector<const char*> optional = {};
};

// Compares the block both ways: a required key that is absent fails, and so does a present key
// that neither list names. Only key names are compared, not values, and nested blocks need their
// own call. The text in "where" is the path shown in the failure message, since one table can
// serve several blocks.
void expectKeys(const QJsonValue& value, const KeyTable& table, const std::string& where)
{
    // An absent block arrives as an undefined value and stops here with one message. The assertion
    // leaves this function only, so the caller goes on to its next block.
    ASSERT_TRUE(value.isObject()) << where << " is not an object";
    const QJsonObject o = value.toObject();
    QSet<QString> allowed;
    for (const char* key : table.required) {
        allowed.insert(QLatin1String(key));
        EXPECT_TRUE(o.contains(QLatin1String(key))) << where << ": missing \"" << key << '"';
    }
    // Optional keys widen the allowed set without being looked up, so their absence passes. Where
    // presence depends on the case, the caller has to test that condition itself.
    for (const char* key : table.optional)
        allowed.insert(QLatin1String(key));
    // Walks the keys that are really there, so a key newly added to the output fails until a table
    // names it.
    for (const QString& key : o.keys())
        EXPECT_TRUE(allowed.contains(key)) << where << ": forbidden \"" << key.toStdString() << '"';
}

// Gives an empty object when the key is missing or holds something else, so calls can be nested
// without checks in between. A loop over an array below a missing block therefore runs zero times
// and reports nothing; the expectKeys call on that block is what catches the gap.
QJsonObject at(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toObject();
}

// Reads a number and records a failure when the key is missing, null or text. The failure does not
// stop the test: zero is returned, and the comparisons that use it may fail as well.
double num(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    EXPECT_TRUE(v.isDouble()) << key;
    return v.toDouble();
}

// Scales the tolerance by the expected value, so one figure suits pascals and metres alike: 1e-9
// on an expected 2000 allows a difference of 2e-6. An expected value of zero leaves no tolerance
// at all, so quantities that may be zero need an absolute bound instead.
void expectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

// Liquid form: tables P, E, T, S, S1, S2, C, G, F, H, I and X.
const KeyTable kPerformance{{"thrust_n", "thrust_ambient_n", "thrust_sea_level_n", "isp_vac_s", "isp_ambient_s",
                             "isp_sea_level_s", "cf_vac", "cf_ambient", "cf_sea_level", "cstar_ms",
                             "oxidizer_mass_flow_kg_s", "fuel_mass_flow_kg_s", "total_mass_flow_kg_s",
                             "effective_mixture_ratio", "exit_velocity_ms", "effective_exhaust_velocity_ms", "exit_mach",
                             "exit_pressure_pa", "exit_pressure_ratio", "nozzle_regime"}};
const KeyTable kExpansion{{"valid", "chamber_pressure_pa", "ambient_pressure_pa", "exit_pressure_pa", "pe_over_pa",
                           "expansion_ratio", "exit_mach", "matched_expansion_ratio", "matched_exit_mach",
                           "matched_expansion_available", "classification", "assessment", "warning", "basis"}};
const KeyTable kThermo{{"chamber_temperature_k", "gamma", "molecular_weight_kg_kmol", "gas_constant_j_kg_k",
                        "thermo_backend", "nozzle_flow_model", "source"}};
// The optional keys depend on the solve; checkLiquid ties "coupled_thermo" to the coupled mode,
// while the other two may come or go freely.
const KeyTable kSummary{{"solve_mode", "mode", "fidelity", "thermo_backend", "nozzle_flow_model", "convergence"},
                        {"coupled_thermo", "chemistry_assumption", "species_unavailable_reason"}};
// "history" is optional only in this table: checkLiquid demands it for a coupled solve and refuses
// it otherwise.
const KeyTable kConvergence{{"converged", "iterations", "of_residual", "pc_residual", "mass_flow_residual",
                             "thrust_residual", "injector_dp_residual", "relaxation_factor", "termination_reason"},
                            {"failure_detail", "history"}};
const KeyTable kHistoryStep{{"index", "chamber_pressure_pa", "mixture_ratio", "total_mass_flow_kg_s", "thrust_n",
                             "injector_dp_pa", "max_residual"}};
const KeyTable kCoupledThermo{{"fidelity_requested", "thermo_backend_requested", "thermo_backend_used",
                               "equilibrium_calls", "cached_thermo_hits", "thermo_time_ms", "total_solve_time_ms",
                               "summary"},
                              {"fallback_reason"}};
const KeyTable kCfd{{"stations", "valid_station_count", "ready", "transport_available"}};
// Carries the transport flag but allows no transport values, unlike the nozzle stations, whose
// table grows when their flag is true.
const KeyTable kCfdStation{{"station", "source", "available", "pressure_pa", "temperature_k", "mach", "gamma",
                            "gas_constant_j_kg_k", "density_kg_m3", "velocity_ms", "speed_of_sound_ms",
                            "bulk_modulus_ks_pa", "has_transport_properties"}};
const KeyTable kGeometry{{"throat_diameter_m", "throat_area_m2", "exit_diameter_m", "exit_area_m2", "expansion_ratio",
                          "chamber_diameter_m", "chamber_length_m", "nozzle_length_m", "contour_type"}};
const KeyTable kFeed{{"required_tank_pressure_pa", "oxidizer_density_kg_m3", "fuel_density_kg_m3", "pressurant_path"},
                     {"feed_boundary"}};
const KeyTable kFeedBoundary{{"mode", "oxidizer_inlet_pressure_pa", "fuel_inlet_pressure_pa", "oxidizer_injector_dp_pa",
                              "fuel_injector_dp_pa", "line_valve_loss_estimate_used", "note"}};
const KeyTable kPressurantPath{{"name", "model", "stations"}, {"warning"}};
const KeyTable kFeedStation{{"name", "pressure_pa", "temperature_k", "density_kg_m3", "velocity_ms", "mach", "choked"}};
const KeyTable kThermal{{"throat_heat_flux_w_m2", "average_heat_flux_w_m2", "hot_gas_wall_temp_k",
                         "coolant_outlet_temp_k", "total_heat_load_w", "coolant_pressure_drop_pa",
                         "coolant_saturation_temp_k", "boiling_margin_k", "boiling_risk", "valid"}};
const KeyTable kInjector{{"momentum_ratio", "element_count", "pattern", "oxidizer_pressure_drop_pa",
                          "fuel_pressure_drop_pa", "oxidizer", "fuel"}};
// Used for the oxidizer and the fuel side alike, so a key added to one side of the output must be
// added to both.
const KeyTable kInjectorSide{{"orifice_count", "total_orifice_area_m2", "orifice_diameter_m", "density_kg_m3",
                              "injection_velocity_ms", "reynolds_number", "mass_flow_per_element_kg_s",
                              "pressure_drop_pa", "pressure_drop_fraction", "cd_used"}};
const KeyTable kSeparation{{"valid", "separated", "exit_pressure_pa", "ambient_pressure_pa", "summerfield_p_sep_pa",
                            "stark_p_sep_pa", "separation_area_ratio", "separation_x_over_l", "separation_diameter_m",
                            "effective_expansion_ratio", "side_load_risk", "criterion", "assessment"}};
// The base set for chamber, throat and exit. The four transport keys are left out on purpose of
// this table: checkLiquid adds them to a copy when the station says it has them, and otherwise
// their presence is an error.
const KeyTable kStation{{"name", "source", "valid", "pressure_pa", "pressure_ratio_to_chamber", "temperature_k", "gamma",
                         "molecular_weight_kg_kmol", "gas_constant_j_kg_k", "mach", "density_kg_m3",
                         "speed_of_sound_ms", "velocity_ms", "bulk_modulus_ks_pa", "has_transport_properties"},
                        {"species"}};
// A plain list and not a KeyTable, because it is appended to the required keys of a station and
// never compared alone.
const std::vector<const char*> kStationTransport{"specific_heat_j_kg_k", "viscosity_pa_s", "thermal_conductivity_w_m_k",
                                                  "prandtl"};
const KeyTable kSpecies{{"species", "mole_fraction", "mass_fraction", "phase"}};
const KeyTable kStudioNotAttached{{"available", "status", "viewer_backend", "wall_quality"}};
const KeyTable kStudioWallQuality{{"available", "status", "basis_label", "validation_note", "not_validated_rans"}};

// Motor forms.
const KeyTable kMotorSummary{{"engine_type", "fidelity", "convergence"}, {"thermo_backend", "nozzle_flow_model"}};
const KeyTable kMotorConvergence{{"converged", "iterations", "termination_reason"}};
// The three optional keys are not fully independent: checkMotorShape requires the molecular weight
// and the gas constant to appear together or not at all.
const KeyTable kMotorThermo{{"gamma", "source"}, {"chamber_temperature_k", "molecular_weight_kg_kmol", "gas_constant_j_kg_k"}};
const KeyTable kMotorGeometry{{"throat_diameter_m", "throat_area_m2", "exit_diameter_m", "exit_area_m2", "expansion_ratio"}};
// The keys common to solid and hybrid motors. It stays a plain list so that checkMotorShape can
// build a table from it and add the flow keys of a hybrid.
const std::vector<const char*> kMotorPerformanceKeys{"thrust_n", "thrust_ambient_n", "isp_vac_s", "isp_ambient_s",
                                                     "cstar_ms", "cf_vac", "cf_ambient", "total_mass_flow_kg_s",
                                                     "exit_mach", "exit_pressure_pa", "exit_pressure_ratio",
                                                     "effective_exhaust_velocity_ms"};
const KeyTable kVehicleSummary{{"engine_type", "project_purpose", "designed_motor", "note"}};
// Describes a motor that is defined; without a motor file the block shrinks to "defined" alone,
// which checkVehicleFlightShape tests with its own table.
const KeyTable kMotorFileDefined{{"defined", "format", "file_name", "name", "manufacturer", "diameter_m", "length_m",
                                  "loaded_mass_kg", "propellant_mass_kg", "total_impulse_ns"},
                                 {"source"}};

// The station values derived from the perfect gas: rho = p/(RT), a = sqrt(gamma R T), V = M a,
// Ks = gamma p.
void expectPerfectGas(const QJsonObject& s, const std::string& where)
{
    // Adds the station's name to the failures below, whose own texts name only the quantity.
    SCOPED_TRACE(where);
    const double p = num(s, "pressure_pa");
    const double t = num(s, "temperature_k");
    const double r = num(s, "gas_constant_j_kg_k");
    const double gamma = num(s, "gamma");
    const double a = std::sqrt(gamma * r * t);
    expectRelative(num(s, "density_kg_m3"), p / (r * t), 1e-12, "density");
    expectRelative(num(s, "speed_of_sound_ms"), a, 1e-12, "speed of sound");
    // The bound is scaled by the speed of sound and not by the velocity, because a station at rest
    // has an expected velocity of zero and a relative bound would shrink to nothing.
    EXPECT_NEAR(num(s, "velocity_ms"), num(s, "mach") * a, 1e-9 * a) << "velocity";
    expectRelative(num(s, "bulk_modulus_ks_pa"), gamma * p, 1e-12, "bulk modulus");
}

// Checks the whole liquid result, top level included, which is why the liquid rows leave their own
// key list empty. The flag says whether the input asked for the coupled solve, and so whether the
// iteration history and the coupled block must be present or absent.
void checkLiquid(const QJsonObject& o, bool coupled)
{
    expectKeys(o, {{"ok", "performance", "expansion_diagnostics", "thermo", "stations", "cfd", "summary", "geometry",
                    "feed_system", "thermal", "injector", "separation", "flowfield_studio", "warnings"}},
               "liquid");
    expectKeys(o.value("performance"), kPerformance, "P");
    expectKeys(o.value("expansion_diagnostics"), kExpansion, "E");
    expectKeys(o.value("thermo"), kThermo, "T");
    expectKeys(o.value("summary"), kSummary, "S");
    const QJsonObject convergence = at(at(o, "summary"), "convergence");
    expectKeys(convergence, kConvergence, "S1");
    // Each iteration of the history is checked, so a key missing from a single step is enough to
    // fail. Without a history the loop has nothing to visit.
    for (const QJsonValue& step : convergence.value("history").toArray())
        expectKeys(step, kHistoryStep, "S1.history[]");
    // Equality with the flag tests both directions at once: a coupled result without a history
    // fails, and so does an uncoupled result with one.
    EXPECT_EQ(convergence.contains("history"), coupled);
    EXPECT_EQ(at(o, "summary").contains("coupled_thermo"), coupled);
    if (coupled)
        expectKeys(at(o, "summary").value("coupled_thermo"), kCoupledThermo, "S2");
    expectKeys(o.value("cfd"), kCfd, "C");
    for (const QJsonValue& station : at(o, "cfd").value("stations").toArray())
        expectKeys(station, kCfdStation, "C.stations[]");
    expectKeys(o.value("geometry"), kGeometry, "G");
    expectKeys(o.value("feed_system"), kFeed, "F");
    // The boundary block is optional, so its keys are compared only when it is there; an
    // unconditional call would fail on the missing object.
    if (at(o, "feed_system").contains("feed_boundary"))
        expectKeys(at(o, "feed_system").value("feed_boundary"), kFeedBoundary, "F.feed_boundary");
    expectKeys(at(o, "feed_system").value("pressurant_path"), kPressurantPath, "F.pressurant_path");
    for (const QJsonValue& station : at(at(o, "feed_system"), "pressurant_path").value("stations").toArray())
        expectKeys(station, kFeedStation, "F.pressurant_path.stations[]");
    expectKeys(o.value("thermal"), kThermal, "H");
    expectKeys(o.value("injector"), kInjector, "I");
    expectKeys(at(o, "injector").value("oxidizer"), kInjectorSide, "I.oxidizer");
    expectKeys(at(o, "injector").value("fuel"), kInjectorSide, "I.fuel");
    expectKeys(o.value("separation"), kSeparation, "X");
    expectKeys(o.value("stations"), {{"chamber", "throat", "exit"}}, "stations");
    for (const char* name : {"chamber", "throat", "exit"}) {
        const QJsonObject station = at(at(o, "stations"), name);
        // Works on a copy, because the added transport keys must not leak into the shared table or
        // into the next station.
        KeyTable table = kStation;
        // The printed flag decides the table. If it is true the four transport keys become
        // required; if it is false or missing they stay out of the allowed set, so printing them
        // then fails.
        if (station.value("has_transport_properties").toBool())
            table.required.insert(table.required.end(), kStationTransport.begin(), kStationTransport.end());
        expectKeys(station, table, std::string("stations.") + name);
        for (const QJsonValue& species : station.value("species").toArray())
            expectKeys(species, kSpecies, std::string("stations.") + name + ".species[]");
        expectPerfectGas(station, std::string("stations.") + name);
    }
    const QJsonArray cfdStations = at(o, "cfd").value("stations").toArray();
    // Fixes the number of stations before the values are checked, since an empty array would let
    // the loop pass unseen. A failure here leaves checkLiquid, and the checks after it do not run.
    ASSERT_EQ(cfdStations.size(), 3);
    for (const QJsonValue& station : cfdStations)
        expectPerfectGas(station.toObject(), "cfd " + station.toObject().value("station").toString().toStdString());
    // Three counted stations match the three entries asserted above, so a station dropped as
    // invalid shows up here even though it is still listed.
    EXPECT_EQ(at(o, "cfd").value("valid_station_count").toInt(), 3);
    EXPECT_TRUE(at(o, "cfd").value("ready").toBool());

    const QJsonObject studio = at(o, "flowfield_studio");
    expectKeys(studio, kStudioNotAttached, "flowfield_studio");
    expectKeys(studio.value("wall_quality"), kStudioWallQuality, "flowfield_studio.wall_quality");
    // The default of true makes a missing or non-boolean "available" fail; with the usual default
    // of false it would pass unnoticed.
    EXPECT_FALSE(studio.value("available").toBool(true));
    EXPECT_EQ(studio.value("status").toString(), QStringLiteral("Flowfield Studio result not attached to this export."));

    // The reference engine's numbers hold together.
    const QJsonObject perf = at(o, "performance");
    // Ties three separately printed numbers together. An Isp of 300 s and a flow of 2 kg/s call
    // for a thrust of 300 * 9.80665 * 2 = 5883.99 N.
    expectRelative(num(perf, "thrust_n"), num(perf, "isp_vac_s") * kG0 * num(perf, "total_mass_flow_kg_s"), 1e-9,
                   "thrust = Isp g0 mdot");
    const QJsonObject geometry = at(o, "geometry");
    expectRelative(num(geometry, "exit_area_m2") / num(geometry, "throat_area_m2"), num(geometry, "expansion_ratio"), 1e-9,
                   "area ratio");
    // The throat is a circle, so the printed diameter must reproduce the printed area: 0.05 m
    // gives pi * 0.0025 / 4 = 0.0019635 m2.
    const double d = num(geometry, "throat_diameter_m");
    expectRelative(num(geometry, "throat_area_m2"), std::numbers::pi * d * d / 4.0, 1e-9, "throat area");
}

// Checks the blocks inside a designed motor's result; the top-level keys have been compared by the
// caller. The engine type is the index used in Row, where 1 is solid and 2 is hybrid, and it
// selects both the extra performance keys and the numeric relations.
void checkMotorShape(const QJsonObject& o, int engineType)
{
    expectKeys(o.value("summary"), kMotorSummary, "summary");
    expectKeys(at(o, "summary").value("convergence"), kMotorConvergence, "summary.convergence");
    // A result that is not ok carries only its summary, the flag and the warnings, so the blocks
    // tested below are not expected.
    if (!o.value("ok").toBool())
        return;
    KeyTable performance{kMotorPerformanceKeys};
    // Only a hybrid prints separate oxidizer and fuel flows with their ratio; for a solid motor
    // these three keys stay forbidden.
    if (engineType == 2)
        performance.required.insert(performance.required.end(),
                                    {"oxidizer_mass_flow_kg_s", "fuel_mass_flow_kg_s", "mixture_ratio"});
    expectKeys(o.value("performance"), performance, "performance");
    expectKeys(o.value("thermo"), kMotorThermo, "thermo");
    expectKeys(o.value("geometry"), kMotorGeometry, "geometry");
    const QJsonObject thermo = at(o, "thermo");
    // Both present or both absent passes; one without the other fails.
    EXPECT_EQ(thermo.contains("molecular_weight_kg_kmol"), thermo.contains("gas_constant_j_kg_k"));

    const QJsonObject perf = at(o, "performance");
    if (engineType == 1) {
        // Effective exhaust velocity = F / mdot = Isp g0.
        const double ve = num(perf, "effective_exhaust_velocity_ms");
        // Two independent routes to the same velocity: thrust over mass flow here, and Isp times
        // standard gravity in the next check. An Isp of 200 s gives 1961.33 m/s on both.
        expectRelative(ve, num(perf, "thrust_n") / num(perf, "total_mass_flow_kg_s"), 1e-9, "ve = F/mdot");
        expectRelative(ve, num(perf, "isp_vac_s") * kG0, 1e-9, "ve = Isp g0");
        // The burn's total impulse is the trapezoid of its own curve.
        const QJsonObject burn = at(o, "burn");
        const QJsonArray t = at(burn, "curve").value("time_s").toArray();
        const QJsonArray f = at(burn, "curve").value("thrust_vac_n").toArray();
        // Equal lengths are asserted first because the loop indexes the thrust array with the
        // bounds of the time array.
        ASSERT_EQ(t.size(), f.size());
        ASSERT_GT(t.size(), 2);
        double impulse = 0.0;
        // Starts at the second sample, since each step adds the area between a sample and the one
        // before it. A rise from 0 to 100 N within 0.1 s adds 0.5 * 100 * 0.1 = 5 N s.
        for (qsizetype i = 1; i < t.size(); ++i)
            impulse += 0.5 * (f[i].toDouble() + f[i - 1].toDouble()) * (t[i].toDouble() - t[i - 1].toDouble());
        // The tolerance of 1e-4 is far wider than the 1e-9 used for the closed relations above:
        // 1000 N s may differ by 0.1 N s.
        expectRelative(num(burn, "total_impulse_vac_n_s"), impulse, 1e-4, "burn impulse");
    }
    if (engineType == 2)
        expectRelative(num(perf, "mixture_ratio"), num(perf, "oxidizer_mass_flow_kg_s") / num(perf, "fuel_mass_flow_kg_s"),
                       1e-9, "O/F");
}

// Checks a result that designs no motor and only flies one. The purpose and the note are printed
// both at the top level and in the summary, and the two copies must agree. The flag tells whether
// the input held a motor file, which decides the form of "motorFlown".
void checkVehicleFlightShape(const QJsonObject& o, bool motorDefined)
{
    expectKeys(o.value("summary"), kVehicleSummary, "summary");
    EXPECT_EQ(at(o, "summary").value("project_purpose").toString(), QStringLiteral("vehicle_flight"));
    EXPECT_EQ(o.value("projectPurpose").toString(), QStringLiteral("vehicle_flight"));
    EXPECT_FALSE(o.value("designedMotor").toBool(true));
    EXPECT_EQ(o.value("note").toString(), at(o, "summary").value("note").toString());
    const QJsonObject motor = at(o, "motorFlown");
    if (motorDefined) {
        expectKeys(motor, kMotorFileDefined, "motorFlown");
        // (0, 0), (0.1, 100), (1.0, 100), (1.1, 0) by the trapezoid rule.
        EXPECT_NEAR(num(motor, "total_impulse_ns"), 100.0, 1e-9);
        // The table allows "source" as an optional key, but the project built here never sets one,
        // so it must not be printed.
        EXPECT_FALSE(motor.contains("source"));
    } else {
        expectKeys(motor, {{"defined"}}, "motorFlown");
        EXPECT_FALSE(motor.value("defined").toBool(true));
    }
    // A refused result must name at least one error, and the single "error" text must be the first
    // entry of the list. The assertion protects the call to first().
    if (!o.value("ok").toBool()) {
        const QJsonArray errors = o.value("errors").toArray();
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(o.value("error").toString(), errors.first().toString());
    }
}

// Turns a project into the JSON text handed to the tool, through the project's own writer, so
// fields left at their defaults are given as that writer gives them.
QByteArray body(const ProjectData& project)
{
    return QJsonDocument(projectToJson(project)).toJson(QJsonDocument::Compact);
}

ProjectData solidProject()
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.solid = exampleSolidMotorInputs();
    return project;
}

ProjectData hybridProject()
{
    ProjectData project;
    project.engineType = EngineType::Hybrid;
    project.hybrid = exampleHybridMotorInputs();
    return project;
}

// A project that flies an imported motor. Without the file data the motor source still says File,
// so the result has to report the missing motor and not fall back to a designed one.
ProjectData vehicleFlightProject(bool withMotorFile)
{
    ProjectData project;
    project.engineType = EngineType::Solid;
    project.projectPurpose = ProjectPurpose::VehicleFlight;
    project.flight.motorSource = FlightMotorSource::File;
    if (withMotorFile) {
        MotorFileData& file = project.flight.motorFile;
        file.format = QStringLiteral("eng");
        file.fileName = QStringLiteral("test_h100.eng");
        file.name = QStringLiteral("H100");
        file.manufacturer = QStringLiteral("Test");
        file.diameterM = 0.029;
        file.lengthM = 0.2;
        file.propellantMassKg = 0.05;
        file.loadedMassKg = 0.12;
        // The two arrays are read in pairs and must keep the same length. The areas of the three
        // segments, 5 + 90 + 5, give the 100 N s that checkVehicleFlightShape expects, so changing
        // a point here means changing that figure too.
        file.timeS = {0.0, 0.1, 1.0, 1.1};
        file.thrustN = {0.0, 100.0, 100.0, 0.0};
    }
    return project;
}

// The solid example motor, or a motor file, on a quick vehicle: mass, diameter and drag coefficient.
ProjectData withQuickVehicle(ProjectData project)
{
    project.flight.vehicleMassKg = 1.2;
    project.flight.bodyDiameterM = 0.066;
    project.flight.dragCoefficient = 0.45;
    project.flight.railLengthM = 2.0;
    project.flight.parachuteDiameterM = 0.9;
    project.flight.parachuteDragCoefficient = 1.5;
    return project;
}

// A solved flight of a quick vehicle: no vehicle analysis, loads or flutter, no rail-exit keys
// without a rail, no drogue keys without a main deploy height.
const KeyTable kSolvedQuickFlight{
    {"solved", "termination_reason", "warnings", "liftoff_mass_kg", "motor_mass_kg", "average_thrust_to_weight",
     "peak_thrust_to_weight", "thrust_to_weight_basis", "basis", "liftoff_time_s", "burnout_time_s",
     "burnout_altitude_m", "burnout_velocity_m_s", "max_velocity_m_s", "max_mach", "max_acceleration_m_s2",
     "max_dynamic_pressure_pa", "pitch_dynamics", "apogee_m", "apogee_downrange_m", "apogee_crossrange_m",
     "apogee_time_s", "landing_time_s", "landing_velocity_m_s", "landing_downrange_m", "landing_crossrange_m",
     "curve"},
    {"rail_exit_time_s", "rail_exit_velocity_m_s", "main_deploy_time_s", "drogue_descent_rate_m_s"}};
// The columns of the flight curve. The first test also requires them to have equal lengths, so
// that one index means one moment in all of them.
const KeyTable kQuickCurve{{"time_s", "altitude_m", "downrange_m", "crossrange_m", "airspeed_m_s", "velocity_m_s",
                            "acceleration_m_s2", "mach", "thrust_n", "drag_n", "mass_kg", "drag_coefficient",
                            "attitude_deg", "angle_of_attack_deg"}};

enum class Shape { Liquid, Motor, VehicleFlight };

// One run of the tool and what its result must look like. The trailing fields have defaults, so a
// row names them only up to the last one that differs.
struct Row {
    const char* name;
    QStringList args;
    QByteArray input;
    Shape shape;
    // An index into the engineTypes array of the test, so the numbers must follow the order there.
    // Vehicle flights use 1 because their project is built with the solid engine type.
    int engineType;                   // 0 liquid, 1 solid, 2 hybrid, 3 unrecognized
    // Written without "flight", which the test adds when the flight flag is set. It stays empty
    // for liquid rows, since checkLiquid holds their key list.
    std::vector<const char*> top;     // the top-level keys, exactly
    bool ok;
    bool flight = false;              // a flight was attempted, so "flight" must be there
    bool motorFileDefined = false;
    bool coupled = false;
};

// Keys the other shape owns, never present in this one.
const std::vector<const char*> kNotInMotorShape{"projectPurpose", "designedMotor", "note", "motorFlown",
                                                 "sustainerMotorFlown", "flowfield_studio", "flowfield_transient"};
const std::vector<const char*> kNotInVehicleShape{"performance", "thermo", "geometry", "solid", "hybrid", "burn",
                                                   "flowfield_studio", "flowfield_transient"};

}  // namespace

TEST(SolveKeyTables, EveryFormHoldsExactlyItsKeys)
{
    const QString reference = QStringLiteral(THLM_SOURCE_DIR "/examples/reference_case.json");
    // Edits the JSON and not the project: the default liquid project is written out and the solve
    // mode is then set by its key.
    QJsonObject coupledBody = projectToJson(ProjectData());
    coupledBody.insert(QStringLiteral("solveMode"), QStringLiteral("coupled_steady_state"));
    // The rows differ on purpose in what a missing vehicle means. A solid motor without one is
    // still ok, because the motor itself was solved; a vehicle flight without one is not ok,
    // because it has nothing else to deliver. In both cases no "flight" block is printed.
    const std::vector<Row> rows = {
        {"reference liquid", {"--solve", reference}, {}, Shape::Liquid, 0, {}, true},
        {"reference liquid, coupled", {"--solve"}, QJsonDocument(coupledBody).toJson(), Shape::Liquid, 0, {}, true,
         false, false, true},
        {"solid", {"--solve"}, body(solidProject()), Shape::Motor, 1,
         {"summary", "ok", "performance", "thermo", "geometry", "solid", "burn", "warnings"}, true},
        {"hybrid", {"--solve"}, body(hybridProject()), Shape::Motor, 2,
         {"summary", "ok", "performance", "thermo", "geometry", "hybrid", "burn", "warnings"}, true},
        {"unrecognized engine type", {"--solve"}, "{\"engineType\": \"turbine\"}", Shape::Motor, 3,
         {"summary", "ok", "warnings"}, false},
        {"vehicle flight with a motor file", {"--solve"}, body(vehicleFlightProject(true)), Shape::VehicleFlight, 1,
         {"summary", "ok", "projectPurpose", "designedMotor", "note", "motorFlown", "errors", "error", "warnings"}, false,
         false, true},
        {"vehicle flight without a motor file", {"--solve"}, body(vehicleFlightProject(false)), Shape::VehicleFlight, 1,
         {"summary", "ok", "projectPurpose", "designedMotor", "note", "motorFlown", "errors", "error", "warnings"}, false},
        {"solid on a quick vehicle", {"--solve"}, body(withQuickVehicle(solidProject())), Shape::Motor, 1,
         {"summary", "ok", "performance", "thermo", "geometry", "solid", "burn", "warnings"}, true, true},
        {"motor file on a quick vehicle", {"--solve"}, body(withQuickVehicle(vehicleFlightProject(true))),
         Shape::VehicleFlight, 1, {"summary", "ok", "projectPurpose", "designedMotor", "note", "motorFlown", "warnings"},
         true, true, true},
        // The vehicle is there, so the flight is attempted and refused for want of a motor.
        {"quick vehicle without a motor file", {"--solve"}, body(withQuickVehicle(vehicleFlightProject(false))),
         Shape::VehicleFlight, 1,
         {"summary", "ok", "projectPurpose", "designedMotor", "note", "motorFlown", "errors", "error", "warnings"}, false,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::ToolRun run = test::runTool(row.args, row.input);
        // Zero is expected for the refused rows as well: a refusal is reported through "ok" and
        // the errors in the output, not through the exit code. A failed assertion here ends the
        // test, so later rows are not run.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        ASSERT_TRUE(run.out.endsWith('\n'));
        // Together with the check before it, this pins the output to one line: the only line break
        // is the final one, so a script can read the result as a single record.
        ASSERT_EQ(run.out.count('\n'), 1);
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        // Text that does not parse gives an empty object, so this also catches broken JSON.
        ASSERT_FALSE(o.isEmpty());
        // The default is the opposite of the expected value, so a missing or non-boolean "ok"
        // fails for both kinds of row.
        EXPECT_EQ(o.value("ok").toBool(!row.ok), row.ok);
        EXPECT_EQ(o.contains("flight"), row.flight);
        if (row.shape == Shape::Liquid) {
            checkLiquid(o, row.coupled);
            // The liquid summary has no "engine_type" and its top level is already checked, so the
            // checks below do not apply.
            continue;
        }
        std::vector<const char*> top = row.top;
        if (row.flight)
            top.push_back("flight");
        // Wraps the list as a table with no optional keys, which makes the top level exact.
        expectKeys(o, {top}, "top level");
        const char* engineTypes[] = {"liquid", "solid", "hybrid", "unrecognized"};
        EXPECT_EQ(at(o, "summary").value("engine_type").toString(), QLatin1String(engineTypes[row.engineType]));
        EXPECT_TRUE(o.value("warnings").isArray());
        for (const char* key : row.shape == Shape::Motor ? kNotInMotorShape : kNotInVehicleShape)
            EXPECT_FALSE(o.contains(QLatin1String(key))) << key;
        if (row.shape == Shape::Motor)
            checkMotorShape(o, row.engineType);
        else
            checkVehicleFlightShape(o, row.motorFileDefined);
        // An attempted flight ends in one of two ways. When the row expects a refusal, the
        // flight's error list must equal that of the result; otherwise the flight must be solved
        // and carry the full set of quick-vehicle keys.
        if (row.flight && !row.ok) {
            // Flown and refused: the flight's own errors are the result's.
            const QJsonObject flight = at(o, "flight");
            EXPECT_FALSE(flight.value("solved").toBool(true));
            EXPECT_EQ(flight.value("errors").toArray(), o.value("errors").toArray());
        } else if (row.flight) {
            const QJsonObject flight = at(o, "flight");
            ASSERT_TRUE(flight.value("solved").toBool()) << flight.value("termination_reason").toString().toStdString();
            expectKeys(flight, kSolvedQuickFlight, "flight");
            expectKeys(flight.value("curve"), kQuickCurve, "flight.curve");
            // The time column sets the length, and each other column must match it.
            const qsizetype samples = at(flight, "curve").value("time_s").toArray().size();
            for (const QString& key : at(flight, "curve").keys())
                EXPECT_EQ(at(flight, "curve").value(key).toArray().size(), samples) << key.toStdString();
        }
    }
}

// The project has a motor file but no vehicle data, so no flight is attempted. The reason must
// come last in the error list, after whatever else was reported, and its wording is fixed because
// scripts may show it.
TEST(SolveKeyTables, UnflownVehicleFlightNamesWhyItDidNotFly)
{
    const test::ToolRun run = test::runTool({"--solve"}, body(vehicleFlightProject(true)));
    ASSERT_EQ(run.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(o.value("errors").toArray().last().toString(),
              QStringLiteral("flight: not flown (no vehicle is defined, or the flight is not available)"));
    EXPECT_EQ(at(o, "summary").value("note").toString(),
              QStringLiteral("Vehicle flight project: no motor is designed; the flight flies the motor file."));
}

namespace {

// A solved flight of a built vehicle: the quick vehicle's keys, the vehicle analysis, the rail
// keys of a vehicle that left a rail and the angle of attack of a rigid body; which of the
// conditional keys each example must carry is its row's.
const KeyTable kSolvedBuiltFlight{
    {"solved", "termination_reason", "warnings", "liftoff_mass_kg", "motor_mass_kg", "average_thrust_to_weight",
     "peak_thrust_to_weight", "thrust_to_weight_basis", "vehicle", "basis", "liftoff_time_s", "rail_exit_time_s",
     "rail_exit_velocity_m_s", "burnout_time_s", "burnout_altitude_m", "burnout_velocity_m_s", "max_velocity_m_s",
     "max_mach", "max_acceleration_m_s2", "max_dynamic_pressure_pa", "pitch_dynamics", "max_angle_of_attack_deg",
     "apogee_m", "apogee_downrange_m", "apogee_crossrange_m", "apogee_time_s", "landing_time_s",
     "landing_velocity_m_s", "landing_downrange_m", "landing_crossrange_m", "curve"},
    {"main_deploy_time_s", "drogue_descent_rate_m_s", "fin_flutter", "loads", "loads_status", "separation_time_s",
     "separation_altitude_m", "separation_velocity_m_s", "sustainer_mass_kg", "sustainer_ignition_time_s",
     "sustainer_ignition_altitude_m", "sustainer_burnout_time_s", "sustainer_burnout_altitude_m",
     "sustainer_burnout_velocity_m_s", "booster"}};
// Present all together in a staged flight and absent all together in a single-stage one. Each is
// also an optional key of the built-flight table, and a key added here must be added there too, or
// the staged example fails on it as forbidden.
const std::vector<const char*> kStagedKeys{"separation_time_s",        "separation_altitude_m",
                                           "separation_velocity_m_s",  "sustainer_mass_kg",
                                           "sustainer_ignition_time_s", "sustainer_ignition_altitude_m",
                                           "sustainer_burnout_time_s", "sustainer_burnout_altitude_m",
                                           "sustainer_burnout_velocity_m_s", "booster"};
// The quick vehicle's columns plus the centre of gravity, the centre of pressure and the stability
// margin.
const KeyTable kBuiltCurve{{"time_s", "altitude_m", "downrange_m", "crossrange_m", "airspeed_m_s", "velocity_m_s",
                            "acceleration_m_s2", "mach", "thrust_n", "drag_n", "mass_kg", "drag_coefficient",
                            "attitude_deg", "angle_of_attack_deg", "cg_station_m", "cp_station_m",
                            "stability_margin_cal"}};
const KeyTable kBooster{{"mass_kg", "margin_cal", "tumble_drag_area_m2", "tumble_time_s", "parachute_drag_area_m2",
                         "apogee_m", "apogee_time_s", "landing_time_s", "landing_velocity_m_s", "landing_downrange_m",
                         "landing_crossrange_m", "curve"},
                        {"drogue_drag_area_m2", "main_deploy_time_s", "drogue_descent_rate_m_s"}};

// Returns an empty array when the file cannot be opened; the test asserts that the input is not
// empty, so a missing example is reported under its own name.
QByteArray exampleBody(const char* fileName)
{
    QFile file(QStringLiteral(THLM_SOURCE_DIR "/examples/") + QLatin1String(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Solves shipped example projects from end to end. Beyond the keys it checks the order of the
// flight's events, that the flight and burn clocks agree and, for the staged rocket, the
// separation and ignition times.
TEST(SolveKeyTables, ExamplesPrintTheirFlights)
{
    struct Example {
        const char* file;
        std::vector<const char*> alsoRequired;  // conditional keys this flight must carry
        bool staged;
    };
    const Example examples[] = {
        // Dual deployment in a wind: the drogue's descent and, with an angle of attack, the loads.
        {"solid_rocket_knsb.json", {"main_deploy_time_s", "drogue_descent_rate_m_s", "loads"}, false},
        // Straight up in still air: no angle of attack, so no load case and no load status.
        {"hybrid_rocket_nitrous.json", {}, false},
        {"two_stage_rocket.json", {"loads"}, true},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.file);
        const QByteArray input = exampleBody(e.file);
        ASSERT_FALSE(input.isEmpty());
        const test::ToolRun run = test::runTool({"--solve"}, input);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(run.out).object();
        EXPECT_TRUE(o.value("ok").toBool());
        const QJsonObject flight = at(o, "flight");
        ASSERT_TRUE(flight.value("solved").toBool()) << flight.value("termination_reason").toString().toStdString();
        EXPECT_EQ(flight.value("termination_reason").toString(), QStringLiteral("landed"));
        expectKeys(flight, kSolvedBuiltFlight, "flight");
        std::vector<const char*> required = e.alsoRequired;
        // A staged example must carry its own conditional keys and the whole staged set, so the
        // two lists are joined before the lookup.
        if (e.staged)
            required.insert(required.end(), kStagedKeys.begin(), kStagedKeys.end());
        for (const char* key : required)
            EXPECT_TRUE(flight.contains(QLatin1String(key))) << key;
        // This loop matters most for the single-stage examples, where it refuses staged keys that
        // the table alone would accept as optional.
        for (const char* key : kStagedKeys)
            EXPECT_EQ(flight.contains(QLatin1String(key)), e.staged) << key;
        EXPECT_TRUE(flight.value("pitch_dynamics").toBool());
        EXPECT_TRUE(flight.value("vehicle").isObject());

        expectKeys(flight.value("curve"), kBuiltCurve, "flight.curve");
        const qsizetype samples = at(flight, "curve").value("time_s").toArray().size();
        // Guards the length comparison below against an empty or token curve, whose columns would
        // agree trivially.
        EXPECT_GT(samples, 100);
        for (const QString& key : at(flight, "curve").keys())
            EXPECT_EQ(at(flight, "curve").value(key).toArray().size(), samples) << key.toStdString();

        // The clock of the flight is the motor's: burnout is the last time of the printed burn curve.
        const QJsonArray burnTimes = at(at(o, "burn"), "curve").value("time_s").toArray();
        ASSERT_FALSE(burnTimes.isEmpty());
        const double burnout = burnTimes.last().toDouble();
        // Exact equality is intended: both numbers must be the same printed value, not two
        // computations that come close.
        EXPECT_EQ(num(flight, "burnout_time_s"), burnout);
        // Fixes the order burnout, apogee, landing. For the staged example the burnout meant here
        // is the one that precedes separation.
        EXPECT_LT(num(flight, "burnout_time_s"), num(flight, "apogee_time_s"));
        EXPECT_LT(num(flight, "apogee_time_s"), num(flight, "landing_time_s"));
        if (!e.staged)
            continue;
        // Separation at burnout plus the 0.5 s delay, ignition 1 s after it; the booster's own fall
        // starts from the separation point.
        EXPECT_DOUBLE_EQ(num(flight, "separation_time_s"), burnout + 0.5);
        EXPECT_DOUBLE_EQ(num(flight, "sustainer_ignition_time_s"), num(flight, "separation_time_s") + 1.0);
        const QJsonObject booster = at(flight, "booster");
        expectKeys(booster, kBooster, "flight.booster");
        expectKeys(booster.value("curve"), {{"time_s", "altitude_m", "downrange_m", "crossrange_m"}},
                   "flight.booster.curve");
        const QJsonArray boosterTimes = at(booster, "curve").value("time_s").toArray();
        ASSERT_FALSE(boosterTimes.isEmpty());
        // The first sample must be the separation event itself, in time here and in altitude in
        // the next check, so the booster's curve joins the flight without a gap.
        EXPECT_EQ(boosterTimes.first().toDouble(), num(flight, "separation_time_s"));
        EXPECT_EQ(at(booster, "curve").value("altitude_m").toArray().first().toDouble(),
                  num(flight, "separation_altitude_m"));
    }
}

// Covers three refusals: an input out of range, an input of the wrong type and a missing motor.
// Exact error texts are compared, so rewording a message means changing it here too.
TEST(SolveKeyTables, RefusedFlightsPrintTheirErrors)
{
    // A solid motor on a quick vehicle in a wind above the 30 m/s the flight accepts: the motor
    // form stays ok, its flight is refused with the sentence and the unsolved flight's keys only.
    ProjectData windy = withQuickVehicle(solidProject());
    windy.flight.windSpeedMS = 40.0;
    const test::ToolRun motorRun = test::runTool({"--solve"}, body(windy));
    ASSERT_EQ(motorRun.exitCode, 0) << motorRun.err.toStdString();
    const QJsonObject motor = QJsonDocument::fromJson(motorRun.out).object();
    EXPECT_TRUE(motor.value("ok").toBool());
    const QJsonObject flight = at(motor, "flight");
    EXPECT_FALSE(flight.value("solved").toBool(true));
    EXPECT_EQ(flight.value("termination_reason").toString(), QStringLiteral("invalid_input"));
    // Comparing the whole array also shows that this is the only error: a second message would
    // fail the test.
    EXPECT_EQ(flight.value("errors").toArray(),
              QJsonArray{QStringLiteral("flight.windSpeedMS: must be from 0 to 30 m/s (got 40)")});
    // The mass and thrust-to-weight values are still printed for a refused flight, while the
    // trajectory keys and the curve must be absent.
    expectKeys(flight, {{"solved", "termination_reason", "errors", "warnings", "liftoff_mass_kg", "motor_mass_kg",
                         "average_thrust_to_weight", "peak_thrust_to_weight", "thrust_to_weight_basis"}},
               "refused flight");

    // A vehicle flight whose rail length is text: the reading problem comes first, then the check
    // it fails for the NaN it left; "ok" is false and "error" is the first of them.
    QJsonObject vehicleBody = projectToJson(withQuickVehicle(vehicleFlightProject(true)));
    // The nested object is a copy, so after the change it has to be inserted back into the body to
    // take effect.
    QJsonObject flightInputs = vehicleBody.value("flight").toObject();
    // The number as text: "2" must be refused as a wrong type and not converted.
    flightInputs.insert(QStringLiteral("railLengthM"), QStringLiteral("2"));
    vehicleBody.insert(QStringLiteral("flight"), flightInputs);
    const test::ToolRun vehicleRun = test::runTool({"--solve"}, QJsonDocument(vehicleBody).toJson());
    ASSERT_EQ(vehicleRun.exitCode, 0) << vehicleRun.err.toStdString();
    const QJsonObject vehicle = QJsonDocument::fromJson(vehicleRun.out).object();
    EXPECT_FALSE(vehicle.value("ok").toBool(true));
    // The order counts, because "error" repeats the first entry: the reader's message has to
    // precede the range check's.
    const QJsonArray expected{QStringLiteral("flight.railLengthM: must be a number"),
                              QStringLiteral("flight.railLengthM: must be a finite number >= 0 m (got nan)")};
    EXPECT_EQ(vehicle.value("errors").toArray(), expected);
    EXPECT_EQ(vehicle.value("error").toString(), expected.first().toString());
    // The same two messages in the same order must stand in the flight block as well as at the top
    // level.
    EXPECT_EQ(at(vehicle, "flight").value("errors").toArray(), expected);

    // A vehicle with no motor file to fly: the flight is attempted and names the missing file.
    const test::ToolRun bareRun = test::runTool({"--solve"}, body(withQuickVehicle(vehicleFlightProject(false))));
    ASSERT_EQ(bareRun.exitCode, 0) << bareRun.err.toStdString();
    const QJsonObject bare = QJsonDocument::fromJson(bareRun.out).object();
    EXPECT_FALSE(bare.value("ok").toBool(true));
    EXPECT_EQ(bare.value("error").toString(), QStringLiteral("flight.motorFile: no motor file imported"));
    // Only the first flight error is compared, so further messages after it would not fail this
    // check.
    EXPECT_EQ(at(bare, "flight").value("errors").toArray().first().toString(), bare.value("error").toString());
}
