#pragma once

// What the motor pages' export tests share: the save and folder dialogs answered by the test,
// reading a written file back, the impulse of a RASP curve as written, flying an exported motor
// file, and answering the next message box the window runs itself.

#include "engine/engine_solve.h"
#include "motors/files/motor_file_reader.h"
#include "pages/flight/motor_file_import.h"
#include "pages/solid/solid_pages.h"
#include "project/project_data.h"
#include "project/solve_result.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace thlm::test {

// The save and folder dialogs answer `answer` (empty is Cancel) as it stands when they are asked;
// each notes its caption in `asked`, the save dialog its suggested file in `suggested`.
inline void answerSaveAndFolderDialogs(SolidPageDialogs& dialogs, const QString& answer, QString& suggested,
                                       QStringList& asked)
{
    dialogs.saveFile = [&answer, &suggested, &asked](QWidget*, const QString& caption, const QString& file, const QString&) {
        asked << caption;
        suggested = file;
        return answer;
    };
    dialogs.folder = [&answer, &suggested, &asked](QWidget*, const QString& caption, const QString& folder) {
        asked << caption;
        suggested = folder;
        return answer;
    };
}

inline QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Trapezoid impulse of a RASP curve, from the implied start at 0 s and 0 N.
inline double raspCurveImpulse(const MotorFileData& m)
{
    double impulse = 0.0, t0 = 0.0, f0 = 0.0;
    for (size_t i = 0; i < m.timeS.size(); ++i) {
        impulse += 0.5 * (m.thrustN[i] + f0) * (m.timeS[i] - t0);
        t0 = m.timeS[i];
        f0 = m.thrustN[i];
    }
    return impulse;
}

// Imports the .eng at `path` as the Flight tab does and flies it on a quick vehicle: it is accepted
// (with the no-hardware warning exactly when its loaded mass is its propellant alone), lifts off
// with the whole loaded motor and lands with the vehicle and the motor's hardware.
inline void expectExportedMotorFlies(const QString& path, double hardwareMassKg, bool bareMotor)
{
    const MotorFileImport read = readMotorFileForImport(path);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    ASSERT_EQ(read.motors.size(), 1u);
    const MotorFileData& motor = read.motors.front();
    EXPECT_EQ(motorNotFlyableText(motor), QString());
    EXPECT_EQ(!motorImportedWarningText(motor).isEmpty(), bareMotor) << motorImportedWarningText(motor).toStdString();
    if (bareMotor)
        EXPECT_EQ(motor.loadedMassKg, motor.propellantMassKg);
    // The file's masses are written to four decimals.
    EXPECT_GE(motor.loadedMassKg - motor.propellantMassKg, hardwareMassKg - 1e-4);

    ProjectData project;
    project.engineType = EngineType::Solid;
    project.projectPurpose = ProjectPurpose::VehicleFlight;
    project.flight.motorSource = FlightMotorSource::File;
    project.flight.motorFile = motor;
    const double vehicleKg = 1.0 + 2.0 * motor.loadedMassKg;
    project.flight.vehicleMassKg = vehicleKg;
    project.flight.bodyDiameterM = std::max(1.3 * motor.diameterM, 0.04);
    project.flight.dragCoefficient = 0.45;
    project.flight.railLengthM = 2.0;
    project.flight.parachuteDiameterM = 1.2;
    project.flight.parachuteDragCoefficient = 1.5;
    const EngineSolveResult result = solveEngine(project, nullptr, nullptr);
    const FlightResult& flight = result.flight;
    ASSERT_TRUE(flight.solved) << flight.termination_reason.toStdString() << " "
                               << flight.errors.join(QLatin1Char(' ')).toStdString();
    EXPECT_GT(flight.apogee_m, 10.0);
    EXPECT_NEAR(flight.liftoff_mass_kg, vehicleKg + motor.loadedMassKg, 1e-9 * vehicleKg);
    ASSERT_FALSE(flight.curve.mass_kg.empty());
    EXPECT_NEAR(flight.curve.mass_kg.back(), vehicleKg + motor.loadedMassKg - motor.propellantMassKg, 1e-6 * vehicleKg);
}

// Presses the named button of the next message box the window runs itself; a box without that
// button is rejected.
inline void pressInNextBox(const QString& button)
{
    QTimer::singleShot(0, [button]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        box->reject();
    });
}

} // namespace thlm::test
