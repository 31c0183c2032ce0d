#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

// Where a catalogue curve came from. Every text is empty for a file the user imported; a non-empty
// provider marks a catalogue curve.
struct MotorFileSource {
    QString provider;
    QString motorId;
    QString fileId;
    QString manufacturer;
    QString designation;
    QString dataSource;
    QString license;
    QString pageUrl;
    QString retrievedUtc;
    QString fileSha256;
    QString listedDelays;
};

// A motor's thrust curve as a motor file gives it, with the motor's sizes and masses. SI units:
// metres, kilograms, seconds, newtons.
struct MotorFileData {
    QString format;        // "eng" (RASP) or "rse" (RockSim)
    QString fileName;
    QString name;
    QString manufacturer;
    QString delays;        // the ejection-delay field as written in the file
    double diameterM = 0.0;
    double lengthM = 0.0;
    double propellantMassKg = 0.0;
    double loadedMassKg = 0.0;  // at ignition, propellant included
    std::vector<double> timeS;
    std::vector<double> thrustN;
    std::vector<double> massKg;          // empty, or one value per point
    std::vector<double> cgFromForwardM;  // empty, or one value per point
    MotorFileSource source;
};

// Why the record cannot be flown, one sentence each; empty when it can. A loaded mass equal to
// the propellant mass is a motor without hardware mass and can be flown; below it, it cannot.
QStringList motorFileProblems(const MotorFileData& file);
// What a flyable record leaves out, one sentence each: a loaded mass equal to the propellant
// mass, that is, no hardware mass.
QStringList motorFileWarnings(const MotorFileData& file);

// Centre of gravity from the motor's forward end at a time (m); half the length without a usable
// centre-of-gravity column.
double motorFileCgFromForwardM(const MotorFileData& file, double timeS);

// The name shown in lists and titles.
QString motorFileDisplayName(const MotorFileData& file);

// Trapezoid impulse of the curve (N·s) over the points both columns have.
double motorFileTotalImpulseNs(const MotorFileData& file);

// One line: maker, name, size, masses, impulse and burn time.
QString motorFileSummary(const MotorFileData& file);

}  // namespace thlm
