#pragma once

// The two JSON documents of a hot-fire reduction: the measured test data read in, and the
// calibration written out with the schema tag "thlm.calibration.v1".

#include "engine/hotfire_reduction.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace thlm {

inline constexpr char kCalibrationSchema[] = "thlm.calibration.v1";
inline constexpr qsizetype kMaxHotFireDocumentBytes = 1 << 20;
inline constexpr qsizetype kMaxPropellantNameLength = 256;

// Lenient: every key is optional and a key that is absent or of the wrong type keeps the default.
// A measured value is present only for a finite JSON number (zero and negative numbers included;
// the reduction judges them). When problems is given, each key that was ignored or left at its
// default is named there by its path ("chamberPressurePa: must be a number"). Propellant names
// longer than kMaxPropellantNameLength characters are ignored.
MeasuredTestData measuredTestDataFromJson(const QJsonObject& object,
                                          QList<QString>* problems = nullptr);

// Parses a document of at most kMaxHotFireDocumentBytes bytes. False with error "Invalid JSON
// input" when the bytes are not one JSON object, or with the size sentence when they are too many.
bool measuredTestDataFromJsonBytes(const QByteArray& bytes, MeasuredTestData& data, QString& error,
                                   QList<QString>* problems = nullptr);

QJsonObject calibrationResultToJson(const MeasuredTestData& data, const CalibrationResult& result);

}  // namespace thlm
