#pragma once

// The one-paragraph summaries the Flight tab's design tools write under the vehicle actions.

#include <QString>

namespace thlm {

struct ApogeeDesignResult;
struct VehicleFinSet;
struct VehicleLayoutResult;

// "Motor sized for <impulse>. Apogee <reached> (asked for <asked>, +2.3 %), <n> motors tried. …",
// or the design's message when it is not ok.
QString apogeeDesignSummaryText(const ApogeeDesignResult& result, double apogeeAskedM);
// What the tool says where the design ran out of memory (designForApogee threw std::bad_alloc).
QString apogeeDesignOutOfMemoryText();
// "Layout: body …, ogive nose …, tube …, 3 fins (…). Margin at lift-off 1.50 cal. …", or the
// layout's message when it is not ok or has no body section or fin set.
QString layoutSummaryText(const VehicleLayoutResult& result);
// "root <l>, tip <l>, span <l>, sweep <l>, <l> thick" with the lengths in mm or in.
QString finSetSummaryText(const VehicleFinSet& set);

} // namespace thlm
