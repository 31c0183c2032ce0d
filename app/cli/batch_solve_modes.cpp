// The JSON tools of the command line: a project (a body or a saved project file) or hot-fire data in, one
// compact JSON line out on standard output, or one error object on standard error.
#include "app/cli/cli_modes.h"
#include "app/modekit/cli_options.h"
#include "app/cli/json_tool_support.h"
#include "app/cli/project_tool_input.h"

#include "thermo/expansion_ratio_finder.h"
#include "engine/calibration_json.h"
#include "engine/engine_solve.h"
#include "engine/hotfire_reduction.h"
#include "engine/liquid_input_checks.h"
#include "export/json_text.h"
#include "export/solve_result_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace thlm {

namespace {

// The result line; exit 1 when standard output did not take it (the mode chain says why).
int printJson(const QJsonObject& object)
{
    return writeLine(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact)) ? 0 : 1;
}

int refuse(const QString& error)
{
    return refuseJsonInput(error);
}

// The refusal of the liquid checks, in the solve's sentence, for every error but those of the
// sizing basis (thrust, flow, throat, orifices, injector drop): those only keep the solve from
// giving the search a throat, and the search then runs at the entered point. Empty when none.
QString autoExpansionInputRefusal(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants)
{
    static const char* const sizingKeys[] = {"targetThrust",         "totalMassFlow",       "throatDiameter",
                                             "oxidizerOrificeCount", "fuelOrificeCount",    "oxidizerOrificeDiameter",
                                             "fuelOrificeDiameter",  "injectorPressureDrop"};
    const auto sizes = [](const QString& key) {
        for (const char* sizing : sizingKeys)
            if (key == QLatin1String(sizing))
                return true;
        return false;
    };
    QStringList errors;
    for (const InputIssue& issue : validateInputs(project, customPropellants))
        if (issue.isError && !sizes(issue.fieldKey))
            errors << issue.message;
    return errors.isEmpty() ? QString() : inputErrorsSentence(errors);
}

}  // namespace

int runSolveMode(const CliContext& context)
{
    const QString path = pathOptionValue(context.arguments, QStringLiteral("--solve"));
    ToolInput input;
    if (path.isEmpty()) {
        input = readStandardToolInput();
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("Cannot open input file: ") + path);
        input = readToolInput(file);
    }
    QString error;
    const std::optional<ProjectToolInput> read = readProjectToolInput(input, error);
    if (!read)
        return refuse(error);
    const std::optional<EngineSolveResult> result =
        solveEngineReporting(read->project, error, &read->customPropellants);
    if (!result)
        return refuse(error);
    return writeLine(stdout, compactJsonText(solveResultToJson(*result))) ? 0 : 1;
}

int runAutoEpsMode(const CliContext&)
{
    QString error;
    std::optional<ProjectToolInput> read = readProjectToolInput(readStandardToolInput(), error);
    if (!read)
        return refuse(error);
    ProjectData& project = read->project;
    const std::vector<CustomPropellant>* carried = &read->customPropellants;
    if (project.engineType != EngineType::Liquid)
        return refuse(QStringLiteral("--auto-eps supports liquid engines only in this build"));

    QString basis = QStringLiteral("entered Pc/O/F");
    double throatDiameterM = 0.0;
    double gamma = 0.0;
    QString note;
    // The solve's own finding that an input that passed the checks cannot be solved (an O/F at
    // which no thermochemistry is computed, a nozzle of no finite length) refuses the search as well.
    QString solveRefusal;
    if (const std::optional<EngineSolveResult> result = solveEngineReporting(project, error, carried)) {
        if (result->summary.fidelity == ResultFidelity::Invalid &&
            result->summary.convergence.terminationReason == QLatin1String("invalid_input") &&
            !liquidInputErrorRefusal(project, carried) && !result->summary.warnings.empty())
            solveRefusal = result->summary.warnings.front();
        if (result->summary.fidelity != ResultFidelity::Invalid) {
            throatDiameterM = result->geometry.throatDiameterM;
            const double solvedPc = result->summary.chamber.pressurePa;
            if (solvedPc > 0.0) {
                project.mixtureRatio = result->performance.effectiveMixtureRatio;
                project.chamberPressurePa = solvedPc;
                gamma = result->summary.exit.gamma;
                note = QStringLiteral("γ = %1 from solved exit/nozzle state (%2 source).")
                           .arg(QString::number(gamma, 'f', 3), result->summary.thermoBackend);
                basis = QStringLiteral("solved final Pc/O/F");
            }
        }
    }

    // The search is refused, as the solve is, on inputs the liquid checks refuse; the sizing inputs
    // only keep the solve from giving it a throat.
    ExpansionRatioResult eps;
    if (const QString refusal = autoExpansionInputRefusal(project, carried); !refusal.isEmpty())
        eps.source = refusal;
    else if (!solveRefusal.isEmpty())
        eps.source = solveRefusal;
    else
        eps = findAutoExpansionRatio(project, throatDiameterM, gamma, note);
    // What was not computed is no number: a refused search has no ratio, Mach number or pressures,
    // and without a solved throat there is no throat, exit diameter or nozzle length.
    const auto computed = [&](double value) { return eps.ok ? jsonNumber(value) : QJsonValue(QJsonValue::Null); };
    const auto sized = [&](double value) {
        return eps.ok && throatDiameterM > 0.0 ? jsonNumber(value) : QJsonValue(QJsonValue::Null);
    };
    std::vector<std::pair<const char*, QJsonValue>> members = {{"ok", eps.ok}};
    if (!eps.ok)
        members.emplace_back("error", eps.source);
    members.insert(members.end(), {
                                      {"is_vacuum", eps.isVacuum},
                                      {"clamped", eps.clamped},
                                      {"strategy", eps.strategy},
                                      {"expansion_ratio", computed(eps.expansionRatio)},
                                      {"exit_mach", computed(eps.exitMach)},
                                      {"gamma", computed(eps.gamma)},
                                      {"pe_over_pc", computed(eps.peOverPc)},
                                      {"exit_pressure_pa", computed(eps.exitPressurePa)},
                                      {"exit_diameter_m", sized(eps.exitDiameterM)},
                                      {"nozzle_length_m", sized(eps.nozzleLengthM)},
                                      {"throat_diameter_m", throatDiameterM > 0.0 ? jsonNumber(throatDiameterM)
                                                                                  : QJsonValue(QJsonValue::Null)},
                                      {"ambient_pressure_pa", jsonNumber(project.ambientPressurePa)},
                                      {"chamber_pressure_pa", jsonNumber(project.chamberPressurePa)},
                                      {"mixture_ratio", jsonNumber(project.mixtureRatio)},
                                      {"basis", basis},
                                  });
    if (eps.ok)
        members.emplace_back("source", eps.source);
    return writeLine(stdout, orderedObjectText(members)) ? 0 : 1;
}

int runReduceTestMode(const CliContext&)
{
    MeasuredTestData measurements;
    QString error;
    const ToolInput input = readStandardToolInput();
    if (input.oversized)
        return refuse(oversizedInputError());
    if (!measuredTestDataFromJsonBytes(input.bytes, measurements, error))
        return refuse(error);
    const CalibrationResult reduction = reduceTestData(measurements, nullptr);
    return printJson(calibrationResultToJson(measurements, reduction));
}

}  // namespace thlm
