#pragma once

// Reading a motor file the user imports on the Flight tab: the size cap checked before anything is
// read, the format from the path, the motors with the reader's problems, and the choice among
// several motors by their summaries.

#include "project/motor_file_data.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace thlm {

// Larger files are refused unread: a thrust-curve file is a few kilobytes.
inline constexpr qint64 kMotorImportMaxBytes = 16LL * 1024 * 1024;

struct MotorFileImport {
    bool ok = false;
    QString error;  // the warning's text when not ok
    std::vector<MotorFileData> motors;
};

// "rse" when the path ends with ".rse" in any case, else "eng".
QString motorFileFormatOf(const QString& path);

// Not ok with "Could not open <path>", a size refusal, or "No motor read from the file:" and the
// reader's problems one per line.
MotorFileImport readMotorFileForImport(const QString& path);

// The motor whose summary is `chosenSummary`, or the first; `motors` must not be empty.
const MotorFileData& motorWithSummary(const std::vector<MotorFileData>& motors, const QString& chosenSummary);

// Empty when the motor can be flown, else "This motor cannot be flown:" and its problems.
QString motorNotFlyableText(const MotorFileData& motor);
// Empty when the motor file leaves nothing out, else "Motor file imported: " and what it leaves out
// (no hardware mass).
QString motorImportedWarningText(const MotorFileData& motor);

}  // namespace thlm
