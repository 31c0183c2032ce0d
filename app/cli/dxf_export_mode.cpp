// --export-dxf: a liquid project on standard input (a body or a saved project file), its geometry
// written as DXF and the exporter's report printed as one JSON object.
#include "app/modekit/cli_options.h"
#include "app/cli/flowfield_modes.h"
#include "app/cli/json_tool_support.h"
#include "app/cli/project_tool_input.h"

#include "flowfield/mesh/dxf_export.h"
#include "project/project_data.h"

#include <QJsonArray>

namespace thlm {
namespace {

DxfExportOptions optionsFromSwitches(const QStringList& arguments)
{
    DxfExportOptions options;
    options.units = DxfUnits::Inches;
    if (hasOption(arguments, QStringLiteral("--compat")))
        options.entityMode = DxfEntityMode::PolylineCompatibility;
    else if (hasOption(arguments, QStringLiteral("--spline")))
        options.entityMode = DxfEntityMode::NativeCurves;
    if (hasOption(arguments, QStringLiteral("--mm")))
        options.units = DxfUnits::Millimetres;
    options.halfProfile = hasOption(arguments, QStringLiteral("--half"));
    options.exportConstructionPoints = hasOption(arguments, QStringLiteral("--construction"));
    return options;
}

QByteArray reportText(const DxfExportResult& report, const EngineSolveResult& result)
{
    QJsonArray warnings;
    for (const QString& warning : report.warnings)
        warnings.append(warning);
    const int total = report.lineCount + report.arcCount + report.splineCount + report.polylineCount + report.pointCount;
    std::vector<std::pair<const char*, QByteArray>> members = {{"ok", jsonValueText(report.ok)}};
    if (!report.ok)
        members.emplace_back("error", jsonValueText(report.error));
    members.emplace_back("radius_clamped", jsonValueText(report.geometryAdjusted));
    members.emplace_back("entities", orderedObjectText({
                                         {"lines", report.lineCount},
                                         {"arcs", report.arcCount},
                                         {"splines", report.splineCount},
                                         {"polylines", report.polylineCount},
                                         {"points", report.pointCount},
                                         {"vertices", report.vertexCount},
                                         {"total", total},
                                     }));
    members.emplace_back("warnings", jsonValueText(warnings));
    members.emplace_back("geometry", orderedObjectText({
                                         {"throat_diameter_m", jsonNumber(result.geometry.throatDiameterM)},
                                         {"chamber_diameter_m", jsonNumber(result.geometry.chamberDiameterM)},
                                         {"exit_diameter_m", jsonNumber(result.geometry.exitDiameterM)},
                                         {"expansion_ratio", jsonNumber(result.geometry.expansionRatio)},
                                     }));
    return orderedObjectTextFromRendered(members);
}

}  // namespace

int runExportDxfMode(const CliContext& context)
{
    const QString path = pathOptionValue(context.arguments, QStringLiteral("--export-dxf"));
    if (path.isEmpty())
        return refuseJsonInput(QStringLiteral("--export-dxf requires an output path"));
    QString error;
    const std::optional<ProjectToolInput> read = readProjectToolInput(readStandardToolInput(), error);
    if (!read)
        return refuseJsonInput(error);
    const ProjectData& project = read->project;
    if (project.engineType != EngineType::Liquid)
        return refuseJsonInput(QStringLiteral("--export-dxf supports liquid engines only in this build"));
    const std::optional<EngineSolveResult> result = solveEngineReporting(project, error, &read->customPropellants);
    if (!result)
        return refuseJsonInput(error);
    // A refused solve has no geometry to draw: its own sentences say why, not the drawing's
    // complaint about a zero-sized chamber.
    if (result->summary.fidelity == ResultFidelity::Invalid) {
        QStringList sentences;
        for (const QString& warning : result->summary.warnings)
            if (warning.startsWith(QStringLiteral("SOLVE ABORTED")))
                sentences << warning;
        return refuseJsonInput(sentences.isEmpty() ? QStringLiteral("The engine was not solved; nothing can be drawn.")
                                                   : sentences.join(QLatin1Char(' ')));
    }
    const DxfExportResult report = exportGeometryDxf(path, project, *result, optionsFromSwitches(context.arguments));
    // A drawing that could not be written is reported in "ok" and "error" with exit 0, as a script
    // reads it; a report that could not be printed is a failure of the mode.
    return writeLine(stdout, reportText(report, *result)) ? 0 : 1;
}

}  // namespace thlm
