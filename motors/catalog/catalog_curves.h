#pragma once

#include "motors/catalog/catalog_records.h"
#include "project/motor_file_data.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

// One flyable-curve candidate read from a catalogue data file.
struct CatalogCurve {
    MotorFileData file;   // as the motor-file reader gives it, with its provenance filled in
    QStringList problems; // blocking: the curve is offered only when this is empty
    QString nameNote;     // the file's motor name does not name the listed motor
    QString diameterNote; // the file's diameter differs from the listed one
};

// The curves of one data file of a motor, cross-checked against the listing and stamped with their
// provenance; retrievedUtc is when the data were taken. Never empty: a file with no readable motor
// gives one curve that carries the reason.
std::vector<CatalogCurve> catalogCurves(const CatalogMotor& motor, const CatalogFile& file, const QString& retrievedUtc);

// The file name a catalogue data file is read under: "<abbreviation>_<designation>.<eng|rse>",
// with every character a file name should not hold replaced by "_".
QString catalogCurveFileName(const CatalogMotor& motor, const CatalogFile& file);

// Whether the motor name a file gives names the listed motor.
bool catalogFileNamesListedMotor(const QString& fileMotorName, const CatalogMotor& motor);

// The class-and-thrust key of a motor name ("C6" of "ESTES C6-5"), or empty.
QString motorClassKey(const QString& text);
// The text in upper case with everything but A to Z and 0 to 9 removed.
QString alnumKey(const QString& text);

// One line of provenance of a catalogue motor file; empty for a file not chosen from the catalogue.
QString motorFileSourceText(const MotorFileSource& source);

}  // namespace thlm
