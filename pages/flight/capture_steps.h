#pragma once

// What the Flight section's documentation captures keep and print while they run: the output
// folder and prefix, the success flag, one line per pictured flight and one per failed check,
// and the inputs of their fixed scenarios (two stages, a windy dispersion, the three-number
// vehicle and the design fields).

#include "project/flight_inputs.h"

#include <QDir>
#include <QString>

class QImage;

namespace thlm {

struct FlightResult;
struct MotorFileData;

struct CaptureRun {
    CaptureRun(const QString& outputDir, const QString& filePrefix) : folder(outputDir), prefix(filePrefix) {}

    QDir folder;
    QString prefix;  // put in front of every file name that starts with an underscore
    bool ok = true;

    // A failed check clears the flag and prints "ui-capture: FAILED <what>".
    void check(bool passed, const QString& what);
    // A file written, or a failed check naming it.
    void saved(bool written, const QString& file);
    // The image saved under the prefix and `name`.
    void save(const QImage& image, const QString& name);
    // Prints the flight line of a pictured file.
    void noteFlight(const QString& file, const FlightResult& flight) const;
};

// "ui-capture: <file>: apogee <x.x> m", or "ui-capture: <file>: not flown (<reason>)".
QString flightCaptureLine(const QString& file, const FlightResult& flight);

// The motor tube of a body: 8 mm under its diameter, at most 54 mm.
double captureMotorTubeDiameterM(double bodyDiameterM);

// One tube with fins split into a sustainer tube (0.55 of it) ahead of a booster tube (0.45),
// a smaller fin set (0.75 in size, 0.6 in mass) at the sustainer's aft end, and the second stage
// on `sustainerMotor` lit 1 s after a separation 0.5 s after burnout.
FlightInputs twoStageCaptureInputs(const FlightInputs& inputs, const MotorFileData& sustainerMotor);

// Wind 4 m/s from 230° with two layers aloft, the rail 3° toward 120°, and the spreads of the study.
FlightInputs dispersionCaptureInputs(const FlightInputs& inputs);

// The three-number vehicle's mass and diameter fields for an analysed vehicle, in the shown units.
struct CaptureQuickFields {
    QString mass;
    QString diameter;
};
CaptureQuickFields captureQuickVehicleFields(double structureMassKg, double referenceDiameterM);

// The apogee design's two fields for 2,000 m and 0.5 kg: "2000" and "0.5", or "6562" and "1.102".
struct CaptureDesignFields {
    QString apogee;
    QString payload;
};
CaptureDesignFields captureDesignFields();

// The site capture of the documentation run: it writes nothing and returns true.
bool runSiteCapture(const QString& outputDir);

}  // namespace thlm
