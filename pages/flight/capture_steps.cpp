#include "pages/flight/capture_steps.h"

#include "platform/drawing_picture.h"
#include "ui/page_building.h"
#include "project/flight_result.h"
#include "project/motor_file_data.h"
#include "project/units.h"
#include "platform/picture_file.h"

#include <QImage>

#include <algorithm>

namespace thlm {

namespace {

bool si()
{
    return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
}

QString notFlownReason(const FlightResult& flight)
{
    if (!flight.attempted)
        return QStringLiteral("no flight was run");
    if (!flight.termination_reason.isEmpty())
        return QString(flight.termination_reason).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!flight.errors.isEmpty())
        return flight.errors.front();
    return QStringLiteral("no reason given");
}

}  // namespace

void CaptureRun::check(bool passed, const QString& what)
{
    if (passed)
        return;
    ok = false;
    qWarning("ui-capture: FAILED %s", qUtf8Printable(what));
}

void CaptureRun::saved(bool written, const QString& file)
{
    check(written, QStringLiteral("writing ") + file);
}

void CaptureRun::save(const QImage& image, const QString& name)
{
    const QString file = prefix + name;
    // Every picture a capture saves was drawn for it: a null one is memory that ran out.
    saved(savePictureFile(neededPicture(image), folder.filePath(file)), file);
}

void CaptureRun::noteFlight(const QString& file, const FlightResult& flight) const
{
    qInfo("%s", qUtf8Printable(flightCaptureLine(prefix + file, flight)));
}

QString flightCaptureLine(const QString& file, const FlightResult& flight)
{
    if (flight.attempted && flight.solved)
        return QStringLiteral("ui-capture: %1: apogee %2 m").arg(file, QString::number(flight.apogee_m, 'f', 1));
    return QStringLiteral("ui-capture: %1: not flown (%2)").arg(file, notFlownReason(flight));
}

double captureMotorTubeDiameterM(double bodyDiameterM)
{
    return std::min(bodyDiameterM - 0.008, 0.054);
}

FlightInputs twoStageCaptureInputs(const FlightInputs& inputs, const MotorFileData& sustainerMotor)
{
    FlightInputs out = inputs;
    VehicleInputs& v = out.vehicle;
    if (v.body.size() != 1 || v.fins.isEmpty())
        return out;
    const VehicleBodySection whole = v.body.front();
    VehicleBodySection& sustainer = v.body.front();
    sustainer.name = QStringLiteral("Sustainer tube");
    sustainer.lengthM = whole.lengthM * 0.55;
    sustainer.massKg = whole.massKg * 0.55;
    VehicleBodySection booster = whole;
    booster.name = QStringLiteral("Booster tube");
    booster.lengthM = whole.lengthM * 0.45;
    booster.massKg = whole.massKg * 0.45;
    v.body.append(booster);
    VehicleFinSet upper = v.fins.front();
    upper.rootChordM *= 0.75;
    upper.tipChordM *= 0.75;
    upper.spanM *= 0.75;
    upper.sweepM *= 0.75;
    upper.massKg *= 0.6;
    upper.aftOffsetM = booster.lengthM;
    v.fins.append(upper);
    out.stage2.enabled = true;
    out.stage2.sustainerBodySections = 1;
    out.stage2.motor = sustainerMotor;
    out.stage2.separationDelayS = 0.5;
    out.stage2.ignitionDelayS = 1.0;
    return out;
}

FlightInputs dispersionCaptureInputs(const FlightInputs& inputs)
{
    FlightInputs out = inputs;
    out.windSpeedMS = 4.0;
    out.windDirectionDeg = 230.0;
    WindAloftLayer low;
    low.altitudeM = 300.0;
    low.speedMS = 8.0;
    low.directionDeg = 250.0;
    WindAloftLayer high;
    high.altitudeM = 1200.0;
    high.speedMS = 12.0;
    high.directionDeg = 280.0;
    out.windAloft = {low, high};
    out.launchAngleDeg = 3.0;
    out.launchAzimuthDeg = 120.0;
    DispersionSpreads& s = out.dispersion;
    s.windSpeedMS = 1.5;
    s.windDirectionDeg = 15.0;
    s.thrustPercent = 3.0;
    s.dragPercent = 8.0;
    s.massPercent = 2.0;
    s.railAngleDeg = 1.0;
    s.flights = 100;
    return out;
}

CaptureQuickFields captureQuickVehicleFields(double structureMassKg, double referenceDiameterM)
{
    if (si())
        return {numberCellText(structureMassKg), numberCellText(referenceDiameterM * 1000.0)};
    return {numberCellText(structureMassKg * 2.2046226218487757), numberCellText(referenceDiameterM * 39.37007874015748)};
}

CaptureDesignFields captureDesignFields()
{
    if (si())
        return {QString::number(2000.0, 'f', 0), QString::number(0.5, 'g', 4)};
    return {QString::number(6561.679790026246, 'f', 0), QString::number(1.1023113109243878, 'g', 4)};
}

}  // namespace thlm
