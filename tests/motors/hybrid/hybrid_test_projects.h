/*
 * Builds the ready-to-solve example projects and teaches GoogleTest to print Qt strings. Callers
 * choose a feed mode and the transient switch, get a ProjectData by value, and may edit it freely.
 */
#pragma once

// Small hybrid projects the tests share: the example motor in each feed mode.

#include "project/hybrid_inputs.h"
#include "project/project_data.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable test failures for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stay in the global
// namespace, where the Qt types live.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    for (const QString& text : list)
        *os << "\n  \"" << text.toStdString() << '"';
}

namespace thlm::test {

inline ProjectData exampleHybridProject(HybridFeedMode mode = HybridFeedMode::PrescribedFlow,
                                        bool transients = true)
{
    ProjectData p;
    p.engineType = EngineType::Hybrid;
    // Replaces all hybrid inputs at once, so it must come before the switch and feed values set
    // below, which it would otherwise overwrite.
    p.hybrid = exampleHybridMotorInputs();
    p.hybrid.ignitionAndTailoff = transients;
    HybridFeedInputs& f = p.hybrid.feed;
    f.mode = mode;
    if (mode == HybridFeedMode::NitrousBlowdown || mode == HybridFeedMode::PressurizedLiquid) {
        f.tankVolumeM3 = 0.0012;
        f.tankLiquidFraction = 0.8;
        f.tankTemperatureK = 293.15;
        f.injectorDischargeCoefficient = 0.66;
        f.injectorOrificeCount = 1;
        // The liquid pressed at 6 MPa gets the smaller hole: 1.2 mm against 1.6 mm leaves 0.5625
        // of the area.
        f.injectorOrificeDiameterM = mode == HybridFeedMode::NitrousBlowdown ? 0.0016 : 0.0012;
        if (mode == HybridFeedMode::PressurizedLiquid)
            f.supplyPressurePa = 6.0e6;
    } else if (mode == HybridFeedMode::RegulatedGas) {
        // Gaseous oxygen needs its own regression law, so oxidizer and law must change together.
        p.hybrid.oxidizer = QStringLiteral("GOX");
        p.hybrid.regressionLaw.builtInId = QStringLiteral("HTPB-O2-GEORGE");
        f.supplyPressurePa = 6.0e6;
        f.supplyTemperatureK = 293.15;
        f.injectorDischargeCoefficient = 0.8;
        f.injectorOrificeCount = 1;
        f.injectorOrificeDiameterM = 0.003;
    }
    return p;
}

}  // namespace thlm::test
