#pragma once

// --flowfield-transient-throat-study [options]: the start of the reference engine's nozzle flow in
// physical time (a stepped chamber inlet against quiescent ambient) on a short mesh ladder, inviscid
// and with k-omega SST, with each march's verdict: stable, stable with active safeguards, blocked,
// diverged or failed at its first bad cell. Text only; always ends in DONE with exit 0.

#include "app/modekit/cli_context.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace thlm {

struct TransientSolveResult;

// What every case of the study reads.
struct ThroatStudyContext {
    const FlowfieldSolution& reference;
    const ProjectData& project;
    const EngineSolveResult& result;
    QString backendWord;  // lower case: "serial", "cpu", "metal" or "auto"
    bool fixedDt = false;
    double targetCfl = 0.6;
    double finalTimeS = 0.0;  // 0 or less: stop by step count
    std::int64_t steps = 300;
    bool warmStart = false;
};

// The study's options after its own scan, with the warnings the scan and its checks produced, one
// complete line each, in the order they are printed.
struct ThroatStudyOptions {
    double cfl = 0.6;
    std::int64_t steps = 300;
    bool extreme = false;
    QString turb = QStringLiteral("both");     // lower case, as typed
    QString mode = QStringLiteral("cfl");      // lower case, as typed
    QString backend = QStringLiteral("serial");  // lower case after the check
    bool warmStart = false;
    double finalTimeS = 0.0;  // 0: unset
    QStringList warnings;

    bool fixedDt() const { return mode == QLatin1String("fixed"); }
    bool runEuler() const { return turb != QLatin1String("sst"); }
    bool runSst() const { return turb != QLatin1String("none"); }
};

ThroatStudyOptions readThroatStudyOptions(const QStringList& arguments);

// The header lines, from the stage line to the blank line after the turbulence choice.
QString throatStudyHeader(const ThroatStudyOptions& options);

// The verdict of one finished case, from its result and the steady warm-start verdict aside.
QString throatStudyVerdict(const TransientSolveResult& result, bool sst);

// Runs one (mesh, model) case and prints its block; an invalid or empty mesh prints its skip line.
void runThroatStudyCase(const ThroatStudyContext& context, const QString& caseName, const FlowfieldMesh& mesh, bool sst);

int runTransientThroatStudyMode(const CliContext& context);

}  // namespace thlm
