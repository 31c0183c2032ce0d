#pragma once

// The example rocket projects compiled into the program, solved and flown once per test binary:
// a KNSB BATES solid motor on a built vehicle, and a nitrous hybrid.

#include "engine/engine_solve.h"
#include "project/project_data.h"
#include "project/project_json.h"

#include <QFile>
#include <QJsonDocument>

namespace thlm::test {

struct SolvedMotor {
    ProjectData project;
    EngineSolveResult result;
};

inline SolvedMotor solvedExample(const char* resource)
{
    SolvedMotor s;
    QFile file(QString::fromUtf8(resource));
    if (file.open(QIODevice::ReadOnly))
        s.project = projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
    s.result = solveEngine(s.project, nullptr, nullptr);
    return s;
}

inline const SolvedMotor& solvedKnsbRocket()
{
    static const SolvedMotor s = solvedExample(":/examples/solid_rocket_knsb.json");
    return s;
}

inline const SolvedMotor& solvedNitrousHybrid()
{
    static const SolvedMotor s = solvedExample(":/examples/hybrid_rocket_nitrous.json");
    return s;
}

}  // namespace thlm::test
