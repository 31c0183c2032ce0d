// The Vehicle card on a real window: a new vehicle project laid out around a catalogue motor, and
// flown by the layout, is drawn with the motor file's masses, CG marker and all.
#include "flight_window.h"

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_curves.h"
#include "flight/pictures/flight_value_texts.h"
#include "pages/flight/vehicle_view.h"
#include "ui/page_building.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace thlm::test {
namespace {

using VehicleCardOnTab = FlightWindow;

// The first flyable curve the built-in catalogue holds for the motor, as its dialog offers it.
MotorFileData catalogueMotor(const QString& manufacturer, const QString& designation)
{
    const MotorCatalog& catalog = bundledMotorCatalog();
    for (const CatalogMotor& motor : catalog.motors) {
        if (motor.manufacturer != manufacturer || motor.designation != designation)
            continue;
        for (const CatalogFile* file : catalog.filesFor(motor.motorId))
            for (const CatalogCurve& curve : catalogCurves(motor, *file, catalog.bundleListedUtc))
                if (curve.problems.isEmpty())
                    return curve.file;
    }
    return {};
}

// Where the drawing puts a point of the axis in a picture of `size` (at least 300 px high, so one
// unit of its margins is a pixel): the vehicle fitted between margins of 26 and 40 px at the sides
// and 54 and 42 px above and below, by its fin tips up and, foreshortened for odd counts, down.
QPointF axisPoint(const VehicleScene& scene, QSize size, double stationM)
{
    const VehicleBuild& b = scene.build;
    const double body = b.geometry.referenceDiameterM / 2.0;
    double up = body;
    double down = body;
    for (const VehicleFinPlaced& fins : b.geometry.fins) {
        const double tip = fins.bodyRadiusM + fins.spanM;
        up = std::max(up, tip);
        down = std::max(down, fins.count % 2 == 1 ? tip * std::cos(M_PI / fins.count) : tip);
    }
    const double length = b.hasMotor && b.nozzleExitM > b.geometry.lengthM ? b.nozzleExitM : b.geometry.lengthM;
    const double wa = size.width() - 66.0;
    const double ha = size.height() - 96.0;
    const double k = std::min(wa / length, ha / (up + down));
    return {26.0 + (wa - k * length) / 2.0 + k * stationM, 54.0 + (ha - k * (up + down)) / 2.0 + k * up};
}

bool dark(const QImage& image, QPointF at)
{
    return qGray(image.pixel(at.toPoint())) < 100;
}

TEST_F(VehicleCardOnTab, AVehicleProjectIsDrawnOnItsMotorFileOnceFlown)
{
    useUnits(EngineeringUnitSystem::UsCustomary);
    window->startVehicleProject();
    const MotorFileData motor = catalogueMotor(QStringLiteral("Estes Industries"), QStringLiteral("E12"));
    ASSERT_FALSE(motor.timeS.empty());
    window->testUseMotorFileAndLayOut(motor);
    const FlightResult& flight = window->lastResult.flight;
    ASSERT_TRUE(flight.solved) << flight.termination_reason.toStdString();
    const VehicleScene& scene = pages().vehicleView->scene();
    ASSERT_TRUE(scene.hasVehicle) << scene.message.toStdString();
    EXPECT_EQ(scene.caption.toStdString(), "Lift-off");
    ASSERT_TRUE(scene.massKnown);
    ASSERT_TRUE(scene.cgTrackKnown);

    // The parts as laid out, and the motor file loaded at lift-off, empty at burnout.
    const VehicleInputs& v = window->project.flight.vehicle;
    double partsKg = v.nose.massKg;
    for (const VehicleBodySection& section : v.body)
        partsKg += section.massKg;
    for (const VehicleFinSet& fins : v.fins)
        partsKg += fins.massKg;
    for (const VehicleMassItem& item : v.masses)
        partsKg += item.massKg;
    const double liftoffKg = partsKg + motor.loadedMassKg;
    EXPECT_NEAR(scene.mass.massKg, liftoffKg, 1e-9);
    EXPECT_NEAR(flight.vehicle.burnout_mass_kg, liftoffKg - motor.propellantMassKg, 1e-9);
    // Burning at the tail moves the CG forward; the card marks the CG the flight left the pad with.
    EXPECT_NEAR(scene.mass.cgM, flight.vehicle.cg_liftoff_m, 1e-9);
    EXPECT_NEAR(scene.cgBurnoutM, flight.vehicle.cg_burnout_m, 1e-9);
    EXPECT_LT(scene.cgBurnoutM, scene.cgLiftoffM);
    EXPECT_GT(scene.marginCal, 1.0);
    const QList<QLabel*>& readouts = pages().vehicleReadoutLabels;
    ASSERT_EQ(readouts.size(), 9);
    EXPECT_EQ(readouts[4]->text(), massText(liftoffKg));
    EXPECT_TRUE(readouts[4]->text().endsWith(QStringLiteral(" lb")));
    EXPECT_EQ(readouts[5]->text(), lengthText(scene.mass.cgM));
    EXPECT_EQ(readouts[7]->text(), QString::number(scene.marginCal, 'f', 2) + QStringLiteral(" cal"));

    // The CG marker on the axis: its upper-right and lower-left quarters filled, the others open.
    const QSize size(1200, 300);
    const QImage picture = pages().vehicleView->renderToImage(size);
    const QPointF cg = axisPoint(scene, size, scene.mass.cgM);
    const double d = 8.5 / 2.0 / std::sqrt(2.0);
    EXPECT_TRUE(dark(picture, cg + QPointF(d, -d)));
    EXPECT_TRUE(dark(picture, cg + QPointF(-d, d)));
    EXPECT_FALSE(dark(picture, cg + QPointF(-d, -d)));
    EXPECT_FALSE(dark(picture, cg + QPointF(d, d)));
    // Without a known mass that spot is open body.
    VehicleScene unmarked = scene;
    unmarked.massKnown = false;
    QImage bare(size, QImage::Format_ARGB32_Premultiplied);
    bare.fill(pages().vehicleView->palette().color(QPalette::Base));
    QPainter painter(&bare);
    VehicleView::paintScene(painter, QRectF(QPointF(0, 0), size), unmarked, pages().vehicleView->palette());
    painter.end();
    EXPECT_FALSE(dark(bare, cg + QPointF(d, -d)));

    window->clearRecoveryCopy();
}

}  // namespace
}  // namespace thlm::test
