#include "motors/hybrid/hybrid_motor_solve.h"
#include "motors/hybrid/hybrid_result_json.h"
#include "motors/hybrid/hybrid_sizing.h"
#include "project/hybrid_materials.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cstdio>

using namespace thlm;

namespace {

ProjectData exampleProject()
{
    ProjectData p;
    p.engineType = EngineType::Hybrid;
    p.hybrid = exampleHybridMotorInputs();
    return p;
}

void dump(const EngineSolveResult& r)
{
    std::printf("reason %s fidelity %d samples %zu\n",
                qPrintable(r.summary.convergence.terminationReason), int(r.summary.fidelity),
                r.burn.curve.timeS.size());
    for (const auto& w : r.summary.warnings)
        std::printf("W: %s\n", qPrintable(w));
    std::printf("F %g Pc %g It %g class %s ofavg %g\n", r.performance.thrustN,
                r.burn.peakChamberPressurePa, r.burn.totalImpulseAmbientNS,
                qPrintable(r.burn.motorDesignation), r.hybrid.fuelBurn.mixtureRatioAverage);
}

}  // namespace

TEST(HybridSolveProbe, Example)
{
    ProjectData p = exampleProject();
    const EngineSolveResult r = solveHybridMotor(p);
    dump(r);
    std::printf("%s\n", qPrintable(r.summary.source));
}

TEST(HybridSolveProbe, Modes)
{
    for (int mode = 0; mode < 4; ++mode) {
        ProjectData p = exampleProject();
        p.hybrid.ignitionAndTailoff = false;
        HybridFeedInputs& f = p.hybrid.feed;
        f.mode = HybridFeedMode(mode);
        if (mode == 1 || mode == 3) {
            f.tankVolumeM3 = 0.0012;
            f.tankLiquidFraction = 0.8;
            f.tankTemperatureK = 293.15;
            f.injectorDischargeCoefficient = 0.66;
            f.injectorOrificeCount = 1;
            f.injectorOrificeDiameterM = mode == 1 ? 0.0016 : 0.0012;
            f.supplyPressurePa = mode == 3 ? 6.0e6 : 0.0;
        }
        if (mode == 2) {
            p.hybrid.oxidizer = QStringLiteral("GOX");
            p.hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
            f.supplyPressurePa = 6.0e6;
            f.supplyTemperatureK = 293.15;
            f.injectorDischargeCoefficient = 0.8;
            f.injectorOrificeCount = 1;
            f.injectorOrificeDiameterM = 0.003;
        }
        QElapsedTimer timer;
        timer.start();
        const EngineSolveResult r = solveHybridMotor(p);
        std::printf("mode %d: %lld ms\n", mode, timer.elapsed());
        dump(r);
    }
}

TEST(HybridSolveProbe, Sizing)
{
    for (int mode = 0; mode < 4; ++mode) {
        ProjectData p = exampleProject();
        p.hybrid.feed.mode = HybridFeedMode(mode);
        if (mode == 2) {
            p.hybrid.oxidizer = QStringLiteral("GOX");
            p.hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
            p.hybrid.feed.injectorDischargeCoefficient = 0.8;
        }
        if (mode == 3)
            p.hybrid.feed.supplyPressurePa = 6.0e6;
        if (mode == 1)
            p.hybrid.sizing.chamberPressurePa = 2.5e6;
        QElapsedTimer timer;
        timer.start();
        const HybridSizingResult s = sizeHybridMotor(p);
        std::printf("mode %d: %lld ms ok %d solves %d\n%s\n", mode, timer.elapsed(), s.ok,
                    s.burnSolves, qPrintable(s.message));
    }
}
