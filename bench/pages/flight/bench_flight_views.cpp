// Drawing the vehicle section at a report's size and a landing map of 2,000 flights.
#include "pages/flight/dispersion_view.h"
#include "pages/flight/vehicle_view.h"
#include "bench/pages/flight/bench_application.h"

#include <QPainter>
#include <QPalette>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using thlm::bench::application;

// A 1.5 m vehicle with a cored three-segment grain burning, CG and CP and a mass item.
thlm::VehicleScene sampleScene()
{
    thlm::VehicleScene scene;
    scene.hasVehicle = true;
    thlm::VehicleGeometry& g = scene.build.geometry;
    thlm::VehicleSection nose;
    nose.isNose = true;
    nose.lengthM = 0.3;
    nose.aftRadiusM = 0.05;
    thlm::VehicleSection tube;
    tube.stationM = 0.3;
    tube.lengthM = 1.2;
    tube.foreRadiusM = 0.05;
    tube.aftRadiusM = 0.05;
    g.sections = {nose, tube};
    g.lengthM = 1.5;
    g.referenceDiameterM = 0.1;
    thlm::VehicleFinPlaced fins;
    fins.count = 3;
    fins.rootChordM = 0.15;
    fins.tipChordM = 0.07;
    fins.spanM = 0.09;
    fins.sweepM = 0.06;
    fins.rootLeadingEdgeM = 1.33;
    fins.bodyRadiusM = 0.05;
    g.fins = {fins};
    scene.build.hasMotor = true;
    scene.build.motorRadiusM = 0.038;
    scene.build.motorForwardM = 1.0;
    scene.build.grainAftM = 1.42;
    scene.build.throatM = 1.45;
    scene.build.throatRadiusM = 0.01;
    scene.build.nozzleExitM = 1.5;
    scene.build.exitRadiusM = 0.025;
    for (int i = 0; i < 3; ++i) {
        thlm::GrainPiece piece;
        piece.startM = 1.0 + i * 0.14;
        piece.endM = piece.startM + 0.135;
        piece.outerRadiusM = 0.035;
        piece.coreRadiusM = 0.012;
        piece.coreBurning = piece.forwardEndBurning = piece.aftEndBurning = true;
        scene.build.grainPieces.append(piece);
    }
    scene.vehicle.masses = {{QStringLiteral("Avionics"), 0.3, 0.5, 0.12}, {QStringLiteral("Ballast"), 0.1, 0.35, 0.0}};
    scene.massKnown = true;
    scene.mass.cgM = 0.92;
    scene.mass.grainPieces = scene.build.grainPieces;
    scene.cpKnown = true;
    scene.cpStationM = 1.12;
    scene.marginCal = 2.0;
    scene.cgTrackKnown = true;
    scene.cgLiftoffM = 0.98;
    scene.cgBurnoutM = 0.85;
    scene.caption = QStringLiteral("t = 0.80 s, burning");
    return scene;
}

void paintVehicleScene(benchmark::State& state)
{
    application();
    const thlm::VehicleScene scene = sampleScene();
    QImage image(2400, 640, QImage::Format_ARGB32_Premultiplied);
    QPalette palette;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        thlm::VehicleView::paintScene(painter, QRectF(0, 0, 2400, 640), scene, palette);
    }
}
BENCHMARK(paintVehicleScene)->Unit(benchmark::kMillisecond);

void paintLandingMap(benchmark::State& state)
{
    application();
    thlm::DispersionPicture picture;
    picture.ok = true;
    for (int i = 0; i < 2000; ++i) {
        thlm::DispersionFlight f;
        f.solved = true;
        f.landingDownrangeM = 300.0 + 120.0 * std::cos(i * 0.37) * std::sqrt((i % 97) / 97.0);
        f.landingCrossrangeM = 40.0 * std::sin(i * 0.37) * std::sqrt((i % 89) / 89.0);
        picture.flights.push_back(f);
    }
    picture.landingMeanEastM = 300.0;
    picture.ellipseMajorM = 150.0;
    picture.ellipseMinorM = 50.0;
    picture.ellipseMajorBearingDeg = 85.0;
    for (int i = 0; i <= 300; ++i) {
        picture.trackEastM.append(i);
        picture.trackNorthM.append(0.1 * i);
    }
    QImage image(900, 700, QImage::Format_ARGB32_Premultiplied);
    QPalette palette;
    for (auto _ : state) {
        QPainter painter(&image);
        thlm::DispersionView::paint(painter, QRectF(0, 0, 900, 700), &picture, palette, QString());
    }
}
BENCHMARK(paintLandingMap)->Unit(benchmark::kMillisecond);

}  // namespace
