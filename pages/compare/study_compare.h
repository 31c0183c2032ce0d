#pragma once

// Two kept wind-tunnel solves side by side: 19 rows in five groups and the caveats of comparing
// them. The rows and caveats are those of the kept-result comparison, so one table shows either.

#include "pages/compare/compare_rows.h"
#include "project/wind_tunnel_study.h"

#include <QList>
#include <QString>

namespace thlm {

// "Mach 2.00, 2.0°, inviscid, 120000 cells, kept 2026-12-14 23:25"
QString studyDescription(const WindTunnelStudy& study);
// The name, or the description for an unnamed study.
QString studyDisplayName(const WindTunnelStudy& study);
// The 19 rows; the caveats replace *caveats when it is not null.
QList<CompareRow> compareStudies(const WindTunnelStudy& baseline, const WindTunnelStudy& candidate,
                                 QList<CompareCaveat>* caveats);

// One numeric row made through compareRows; a non-empty note withholds the difference.
void numberRow(QList<CompareRow>& rows, const QString& group, const QString& key, const QString& label,
               const QString& quantity, const QString& note, double baseline, double candidate);
// One row whose two sides are texts, keyed group.label.
void textRow(QList<CompareRow>& rows, const QString& group, const QString& label, const QString& baseline,
             const QString& candidate);

}  // namespace thlm
