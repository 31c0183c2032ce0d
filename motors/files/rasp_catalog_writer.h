#pragma once

#include "motors/files/rasp_writer.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace thlm {

// A .eng file of a listed curve, written whole.
struct RaspCatalogText {
    QString text;                     // empty when the curve has no point after the start
    std::vector<RaspRepair> repairs;  // what the readability rules changed, each also a comment line
};

// The RASP text of a curve given as samples (time s, thrust N, from the 0 s start), every sample
// kept. Numbers are written with the fewest decimals that give them back, so the listed digits
// stay as they are; the delays list "4,6,8" is written "4-6-8" ("P" when empty), a curve that does not end at zero
// thrust gets a closing point, and the writer's readability rules hold; each repair adds a comment
// line after the motor's comments.
RaspCatalogText raspCatalogEngText(const RaspMotor& motor, const QString& delays, const std::vector<QPointF>& samples);

// The delays field: commas become hyphens, white space goes, "P" (plugged) when nothing is left.
QString raspDelaysField(const QString& delays);

}  // namespace thlm
