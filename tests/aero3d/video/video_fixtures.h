#pragma once

// Runs for the frame and video tests: synthetic runs on the least mesh, whose frames differ in a
// known way, and a start-up run solved for a few steps.

#include "aero3d/flight_run.h"
#include "aero3d/scene.h"

#include "scene_fixtures.h"

#include <QImage>

#include <cmath>
#include <memory>

namespace thlm::aero3d::testing {

// The flow of frame k: the free stream with the pressure waving along the body, shifted by k.
inline std::shared_ptr<const Scene> wavingScene(const std::shared_ptr<const Mesh>& mesh, int k)
{
    const FlowResult flow = syntheticFlow(*mesh, 2.0, [k](int, const Mesh::Cell& cell, CellState& state) {
        state[4] *= 1.0 + 0.2 * (k + 1) * std::sin(6.0 * cell.centre.x + 0.5 * k);
    });
    return std::make_shared<const Scene>(mesh, flow);
}

inline FlightRun syntheticRun(RunKind kind, int frames, bool sting = false)
{
    FlightRun run;
    run.ok = true;
    run.kind = kind;
    run.mesh = leastMesh(sting);
    run.asked = frames;
    run.bodyTimeS = 1.2 / freeStreamSpeed(2.0);
    run.steps = frames * 4;
    run.relaxedSteps = frames * 4;
    for (int k = 0; k < frames; ++k) {
        FlightFrame f;
        f.timeS = kind == RunKind::StartUp ? 0.25e-3 * (k + 1) : 1.0 + k;
        f.altitudeM = kind == RunKind::Flight ? 100.0 * k : 0.0;
        f.mach = 2.0;
        f.alphaDeg = 0.0;
        f.cn = 0.01 * k;
        f.ca = 0.3 - 0.02 * k;
        f.cm = -0.004;
        f.converged = true;
        f.scene = wavingScene(run.mesh, k);
        run.frames.push_back(f);
        if (kind == RunKind::Flight) {
            run.flightTimeS.push_back(f.timeS);
            run.flightAltitudeM.push_back(f.altitudeM);
        }
    }
    run.convergedFrames = frames;
    return run;
}

inline bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size()
           && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Whether the two pictures differ anywhere in the rectangle.
inline bool differIn(const QImage& a, const QImage& b, const QRect& r)
{
    return a.copy(r).convertToFormat(QImage::Format_ARGB32) != b.copy(r).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace thlm::aero3d::testing
