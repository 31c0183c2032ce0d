// The plume self-test's readings of the written flowfield result.
#include "app/selftests/flowfield/plume_selftest_json.h"

#include "export/flowfield_result_json.h"
#include "export/json_text.h"
#include "export/solve_result_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <initializer_list>

namespace thlm {
namespace {

// Serialises the object to compact text and parses that text again, so the checks below see what a
// reader of the written JSON would get, not the in-memory object. A parse error or a non-object
// document yields an empty object, in which every lookup comes back undefined.
QJsonObject parsedBack(const QJsonObject& written)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(compactJsonText(written), &error);
    return error.error == QJsonParseError::NoError && doc.isObject() ? doc.object() : QJsonObject();
}

// A missing key, or a value that is not an object, gives an empty object. Lookups can therefore be
// chained without a presence test, and the flag or number checks on the result then fail.
QJsonObject block(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toObject();
}

// True only for a written boolean true; a missing key, a number or a string counts as false.
bool flag(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

// Not the negation of flag: the key must be present and hold a boolean false. With the key
// missing, both flag and flagIsFalse return false, so a dropped field cannot pass as a negative
// answer.
bool flagIsFalse(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && !v.toBool();
}

// Zero fails as well as negatives, and a number stored as a string fails the isDouble test.
bool positiveNumber(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() > 0.0;
}

QString text(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

// Case-insensitive substring match, so the wording around the part may change without breaking a
// check.
bool hasText(const QJsonObject& o, const char* key, const char* part)
{
    return text(o, key).contains(QLatin1String(part), Qt::CaseInsensitive);
}

// A written number equal to the stored one: the shortest round-trip form gives it back exactly.
bool sameNumber(const QJsonObject& o, const char* key, double stored)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A stored NaN or infinity has no JSON number, so the key must then be left out altogether;
    // even a written null fails, because contains still finds it.
    return std::isfinite(stored) ? v.isDouble() && v.toDouble() == stored : !o.contains(QLatin1String(key));
}

// A missing key fails even when the stored count is 0, since an undefined value is not a double.
bool sameInteger(const QJsonObject& o, const char* key, int stored)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() && v.toDouble() == static_cast<double>(stored);
}

// Returns the first entry whose "boundary" equals the name exactly, case included. With no match
// the object is empty, so the callers' flag and text checks fail.
QJsonObject boundaryEntry(const QJsonObject& o, const char* name)
{
    for (const QJsonValue& v : o.value(QLatin1String("boundary_conditions")).toArray())
        if (v.toObject().value(QLatin1String("boundary")).toString() == QLatin1String(name))
            return v.toObject();
    return {};
}

// Keys must be absent, not merely null. An empty object passes too, so this proves something only
// beside a check that the block was written.
bool lacksAll(const QJsonObject& o, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (o.contains(QLatin1String(key)))
            return false;
    return true;
}

}  // namespace

QJsonObject writtenFlowfieldJson(const EulerSolverResult& result)
{
    return parsedBack(eulerSolverResultToJson(result));
}

QJsonObject writtenEngineJson(const EngineSolveResult& engine, const EulerSolverResult& steady)
{
    return parsedBack(solveResultToJson(engine, &steady));
}

bool jsonResidualQualityMatches(const QJsonObject& o)
{
    // Compares the top-level label with the one in the summary block. The string and non-empty
    // tests come first because two missing values would compare equal.
    const QJsonValue label = o.value(QLatin1String("residual_quality"));
    return label.isString() && !label.toString().isEmpty()
           && label == block(o, "residual_summary").value(QLatin1String("quality"));
}

bool jsonBoundaryMetadataComplete(const QJsonObject& o)
{
    const QJsonObject outlet = boundaryEntry(o, "Outlet");
    const QJsonObject farfield = boundaryEntry(o, "Farfield");
    const QJsonObject wall = boundaryEntry(o, "Wall");
    // At least five entries are required, but only these three are looked up by name.
    return o.value(QLatin1String("boundary_conditions")).toArray().size() >= 5 && hasText(outlet, "type", "outflow")
           && flag(farfield, "open_boundary") && hasText(farfield, "interpretation_note", "open boundary")
           && flag(wall, "wall_like");
}

bool jsonQuasi1dReferenceFinite(const QJsonObject& o, bool applicable)
{
    const QJsonObject q = block(o, "quasi_1d_reference");
    // Comparing against QJsonValue(applicable) also demands presence: when applicable is false, a
    // missing key is undefined and does not equal false.
    return flag(q, "available") && q.value(QLatin1String("applicable")) == QJsonValue(applicable)
           && flag(q, "comparison_2d_available") && positiveNumber(q, "exit_mach_reference")
           && positiveNumber(q, "exit_pressure_reference_pa") && positiveNumber(q, "exit_mach_2d")
           && positiveNumber(q, "exit_pressure_2d_pa");
}

bool jsonMeshRefinementNoted(const QJsonObject& o, int cellCount)
{
    const QJsonObject m = block(o, "mesh_refinement");
    return flag(m, "available") && sameInteger(m, "cell_count", cellCount) && hasText(m, "refinement_status", "not run");
}

bool jsonDensityGradientNoted(const QJsonObject& o)
{
    const QJsonObject d = block(o, "density_gradient_diagnostic");
    const QJsonValue max = d.value(QLatin1String("max_gradient_kg_m4"));
    // Zero is allowed here, unlike in positiveNumber, so a uniform density field with no gradient
    // still passes.
    return flag(d, "available") && max.isDouble() && max.toDouble() >= 0.0 && !text(d, "region").isEmpty();
}

bool jsonPlumeDomainNoted(const QJsonObject& o)
{
    const QJsonObject p = block(o, "plume_domain");
    return flag(p, "available") && positiveNumber(p, "exit_to_ambient_pressure_ratio")
           && !text(p, "domain_adequacy").isEmpty();
}

// Each diagnostic must say outright that it is unavailable and carry none of its listed values.
// The flagIsFalse tests also make a missing block fail, which lacksAll alone would let through.
bool jsonUnavailableDiagnosticsOmitNumbers(const QJsonObject& o)
{
    const QJsonObject q = block(o, "quasi_1d_reference");
    const QJsonObject m = block(o, "mesh_refinement");
    const QJsonObject d = block(o, "density_gradient_diagnostic");
    const QJsonObject p = block(o, "plume_domain");
    return flagIsFalse(q, "available") && flagIsFalse(q, "comparison_2d_available")
           && lacksAll(q, {"exit_mach_reference", "exit_pressure_reference_pa", "exit_temperature_reference_k",
                           "exit_density_reference_kg_m3", "exit_velocity_reference_m_s", "mass_flow_reference_kg_s",
                           "exit_mach_2d", "exit_pressure_2d_pa", "exit_mach_relative_error",
                           "exit_pressure_relative_error", "nozzle_mass_imbalance_fraction"})
           && flagIsFalse(m, "available")
           && lacksAll(m, {"cell_count", "axial_cells", "radial_cells", "near_exit_axial_spacing_exit_diam",
                           "near_axis_radial_spacing_exit_diam", "plume_length_exit_diam",
                           "plume_farfield_radius_exit_diam"})
           && flagIsFalse(d, "available") && lacksAll(d, {"max_gradient_kg_m4", "x_m", "r_m", "region"})
           && flagIsFalse(p, "available") && flagIsFalse(p, "domain_metadata_available")
           && lacksAll(p, {"nozzle_exit_pressure_pa", "ambient_pressure_pa", "exit_to_ambient_pressure_ratio",
                           "nozzle_exit_mach", "initial_plume_half_angle_deg", "plume_length_exit_diam_actual",
                           "upstream_ambient_offset_exit_diam", "expected_shock_cell_spacing_exit_diam"})
           && !o.contains(QLatin1String("exit_plane_integrals"));
}

// Checks that the domain settings of the mesh reached the written result unchanged. Numbers go
// through sameNumber, so a non-finite mesh value requires its key to be absent.
bool jsonCarriesDomainOfMesh(const QJsonObject& o, const FlowfieldMesh& mesh)
{
    const QJsonObject p = block(o, "plume_domain");
    return flag(p, "domain_metadata_available") && text(p, "domain_preset") == mesh.domainPreset
           && p.value(QLatin1String("full_external_ambient_domain")) == QJsonValue(mesh.fullExternalAmbientDomain)
           && p.value(QLatin1String("full_upstream_ambient_boundary_behind_exit"))
                  == QJsonValue(mesh.fullUpstreamAmbientBoundaryBehindExit)
           && text(p, "upstream_boundary_placement") == mesh.upstreamBoundaryPlacement
           && text(p, "external_boundary_shape") == mesh.externalBoundaryShape
           && sameNumber(p, "upstream_ambient_offset_exit_diam", mesh.upstreamAmbientOffsetExitDiam)
           && sameNumber(p, "downstream_farfield_length_exit_diam", mesh.downstreamFarfieldLengthExitDiam)
           && sameNumber(p, "radial_farfield_height_exit_diam", mesh.radialFarfieldHeightExitDiam)
           && sameNumber(p, "nozzle_lip_clearance_exit_diam", mesh.nozzleLipClearanceExitDiam)
           && sameNumber(p, "plume_seam_flare_tangent_actual", mesh.plumeSeamFlareTangent)
           && sameInteger(block(o, "mesh_refinement"), "cell_count", static_cast<int>(mesh.cells.size()));
}

bool jsonFailureDiagnosisMatches(const QJsonObject& o, const EulerSolverResult& result)
{
    // The stored diagnosis must be non-empty first, since a missing key reads as an empty string
    // and would otherwise match an empty one.
    return !result.failureDiagnosis.isEmpty() && text(o, "failure_diagnosis") == result.failureDiagnosis;
}

bool jsonNonConvergedStateMatches(const QJsonObject& o, const EulerSolverResult& result)
{
    return flag(o, "valid") && flagIsFalse(o, "converged") && flagIsFalse(o, "engineering_usable")
           && !text(o, "result_state").isEmpty() && text(o, "result_state") == result.resultState
           && text(o, "convergence_classification") == result.convergenceClassification;
}

bool jsonRecoverySuggestionsExported(const QJsonObject& o, const EulerSolverResult& result)
{
    const QJsonArray written = o.value(QLatin1String("recovery_suggestions")).toArray();
    // The equal-size test keeps the index into the stored list in range below. Five written
    // against six stored fails, and so does four against four.
    if (written.size() < 5 || written.size() != static_cast<qsizetype>(result.recoverySuggestions.size()))
        return false;
    bool rectangular = false;
    for (qsizetype k = 0; k < written.size(); ++k) {
        const QString s = written.at(k).toString();
        // Order matters: entry k must equal stored entry k. One mention of "Near-optimal", in any
        // case, rejects the whole list.
        if (s != result.recoverySuggestions[static_cast<size_t>(k)]
            || s.contains(QLatin1String("Near-optimal"), Qt::CaseInsensitive))
            return false;
        // Stays true once any entry has matched, so the farfield advice may stand at any position.
        rectangular = rectangular || s.contains(QLatin1String("rectangular farfield"), Qt::CaseInsensitive);
    }
    return rectangular;
}

// An implication: when preliminary is false the result is true without reading the JSON. When it
// is true, the plain converged flag must be false and the qualified one true.
bool jsonPreliminaryDemotionAgrees(const QJsonObject& o, bool preliminary)
{
    return !preliminary || (flagIsFalse(o, "converged") && flag(o, "converged_with_preliminary_mass_imbalance"));
}

bool jsonCharacteristicUsageMatches(const QJsonObject& o, const EulerSolverResult& result)
{
    const QJsonObject usage = block(o, "characteristic_open_boundary_usage");
    // Both counts must be written even when they are 0; a missing usage block fails.
    return sameInteger(usage, "outlet_characteristic_faces", result.outletCharacteristicFaces)
           && sameInteger(usage, "outlet_characteristic_reflective_fallback_faces",
                          result.outletCharacteristicReflectiveFallbackFaces);
}

}  // namespace thlm
