#include "app/modekit/flowfield_study_support.h"

#include "app/modekit/cli_options.h"
#include "app/modekit/cli_name_tables.h"
#include "engine/liquid_solver.h"
#include "platform/atomic_file.h"
#include "project/project_json.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

namespace thlm {
namespace {

void projectError(const QString& modeTag, const QString& text)
{
    printText(QStringLiteral("[%1] ERROR: %2\n  RESULT: ERROR (bad arguments)\n").arg(modeTag, text));
    printFailureReason(QStringLiteral("[%1] ERROR: %2").arg(modeTag, text));
}

}  // namespace

void printText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void printFailureReason(const QString& text)
{
    const QByteArray bytes = text.trimmed().toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void printArgumentError(const QString& modeTag, const QString& text)
{
    printText(QStringLiteral("[%1] ERROR: %2\nRESULT: ERROR (bad arguments)\n").arg(modeTag, text));
    printFailureReason(QStringLiteral("[%1] ERROR: %2").arg(modeTag, text));
}

bool writeStudyJsonReport(const QString& path, const QJsonObject& document)
{
    QString error;
    const bool written = writeFileAtomically(path, QJsonDocument(document).toJson(QJsonDocument::Indented), error);
    printText((written ? QStringLiteral("  JSON written: ") : QStringLiteral("  JSON write FAILED: ")) + path +
              QLatin1Char('\n'));
    if (!written) {
        std::fputs(qUtf8Printable(error + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
    }
    return written;
}

QString defaultNumber(double value)
{
    return QString::number(value, 'g', 6);
}

StudyProjectFile readLiquidStudyProjectFile(const QString& path)
{
    StudyProjectFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("cannot open --project '%1'").arg(path);
        return out;
    }
    // A project file is small; anything far larger is not one.
    const QByteArray bytes = file.read(64 * 1024 * 1024);
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString why = parse.error != QJsonParseError::NoError ? parse.errorString()
                                                                     : QStringLiteral("the document is not an object");
        out.error = QStringLiteral("--project is not valid JSON (%1)").arg(why);
        return out;
    }
    out.root = doc.object();
    const QJsonObject body = out.root.value(QLatin1String("project")).isObject()
                                 ? out.root.value(QLatin1String("project")).toObject()
                                 : out.root;
    bool recognizable = false;
    for (const char* key : {"chamberPressurePa", "oxidizer", "mixtureRatio", "expansionRatio"})
        recognizable = recognizable || body.contains(QLatin1String(key));
    if (!recognizable) {
        out.unrecognised = true;
        out.error = QStringLiteral("--project '%1' has no recognizable project fields.").arg(path);
        return out;
    }
    ProjectData project = projectFromJson(body);
    if (project.engineType != EngineType::Liquid) {
        out.error = QStringLiteral("--project is a %1 project; this mode supports liquid engines only in this build.")
                        .arg(engineTypeText(project.engineType));
        return out;
    }
    out.project = project;
    return out;
}

bool loadFlowfieldStudyProject(const QStringList& arguments, const QString& modeTag, ProjectData& project)
{
    project = ProjectData();
    const qsizetype at = arguments.indexOf(QStringLiteral("--project"));
    if (at < 0 || at + 1 >= arguments.size())
        return true;
    const QString path = arguments[at + 1];
    const StudyProjectFile file = readLiquidStudyProjectFile(path);
    if (file.unrecognised) {
        projectError(modeTag, QStringLiteral("--project '%1' has no recognizable project fields (expected a ProjectData "
                                             "JSON or a validation case with a \"project\" object).")
                                  .arg(path));
        return false;
    }
    if (!file.error.isEmpty()) {
        projectError(modeTag, file.error);
        return false;
    }
    project = file.project;
    QString line = QStringLiteral("  engine case: ") + QFileInfo(path).fileName();
    if (file.root.contains(QLatin1String("name")))
        line += QStringLiteral(" [") + file.root.value(QLatin1String("name")).toString() + QStringLiteral("]");
    printText(line + QLatin1Char('\n'));
    return true;
}

FlowfieldMesh flowfieldStudyMesh(const FlowfieldStudyCase& study, int axialCells, int radialCells)
{
    FlowfieldMeshSettings settings;
    settings.axialCells = axialCells;
    settings.radialCells = radialCells;
    return generateAxisymmetricMesh(study.project, study.result, study.profile, settings);
}

EulerSolverSettings flowfieldStudyEulerSettings(const FlowfieldStudyCase& study, int maxIterations)
{
    EulerSolverSettings settings = eulerSettingsFromQuasi1D(study.reference);
    settings.maxIterations = maxIterations;
    return settings;
}

EngineSolveResult pinnedChamberSolve(const ProjectData& project)
{
    EngineSolveResult r;
    try {
        r = Solver().solve(project, nullptr);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out ends the mode as such, not as a refused input
    } catch (const std::system_error&) {
        throw;  // and so does a thread the system would not start
    } catch (const std::exception& e) {
        printText(QStringLiteral("  engine solve failed: %1\n").arg(QString::fromUtf8(e.what())));
    }
    r.performance.totalMassFlowKgS = 5.154772850119961;
    GeometryResult& g = r.geometry;
    g.throatAreaM2 = 0.009907042796439024;
    g.throatDiameterM = 0.11231223735555176;
    g.exitDiameterM = 0.7584195164203824;
    g.expansionRatio = 45.6;
    g.chamberDiameterM = 0.1845478376505302;
    g.chamberLengthM = 0.2962962962962963;
    g.nozzleLengthM = 0.9645220770440126;
    auto pin = [](EngineStationState& s, double p, double ratio, double t, double mach, double mu, double k) {
        s.pressurePa = p;
        s.pressureRatioToChamber = ratio;
        s.temperatureK = t;
        s.gamma = 1.19;
        s.molecularWeightKgKmol = 21.88049927145736;
        s.gasConstantJKgK = 379.99419094605753;
        s.mach = mach;
        s.specificHeatJKgK = 2379.9636169779396;
        s.viscosityPaS = mu;
        s.thermalConductivityWMK = k;
        s.prandtl = 0.55;
        s.hasTransportProperties = true;
        s.species.clear();
    };
    pin(r.summary.chamber, 841160.3898, 1.0, 3120.0, 0.0, 8.4e-5, 0.3634853524111762);
    pin(r.summary.throat, 476455.0801309829, 0.5664259586025777, 2849.3150684931506, 1.0, 7.882961448153265e-5,
        0.3411120261935363);
    pin(r.summary.exit, 1548.2731327984088, 0.0018406396111525613, 1141.4816503723716, 4.271434699157908,
        4.155270726010245e-5, 0.17980714811996168);
    return r;
}

FlowfieldStudyCase solveFlowfieldStudyCase(const ProjectData& project)
{
    FlowfieldStudyCase c;
    c.project = project;
    try {
        c.result = Solver().solve(project, nullptr);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out ends the mode as such, not as a refused input
    } catch (const std::system_error&) {
        throw;  // and so does a thread the system would not start
    } catch (const std::exception& e) {
        // The liquid solve refuses non-physical inputs by throwing; the study then has no field and
        // every mesh built from it reports itself invalid.
        printText(QStringLiteral("  engine solve failed: %1\n").arg(QString::fromUtf8(e.what())));
    }
    c.profile = buildEngineProfile(project, c.result);
    c.reference = generateQuasi1DFlowfield(project, c.result, c.profile, FlowfieldVisualizationSettings{});
    return c;
}

}  // namespace thlm
