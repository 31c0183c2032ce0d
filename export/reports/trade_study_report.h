#pragma once

// The PDF of a liquid engine parametric trade study: a title block with the project's propellants
// and operating point, a picture of the study chart and the sweep table as the page shows it.

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <vector>

namespace thlm {

struct ProjectData;

// The table's texts are printed unchanged; chart may be null. False with the error text when the
// PDF cannot be started or did not come out whole. GUI thread only.
bool exportTradeStudyPdf(const QString& path, const ProjectData& project, const QList<QString>& header,
                         const std::vector<QList<QString>>& rows, const QImage& chart, const QString& logoPath,
                         QString& error);

// The pitch of the table's columns: 1014 / columns, integer division; 0 without columns.
int tradeStudyColumnPitch(int columnCount);
// The cell of column i of a table of columnCount columns on the line at y.
QRect tradeStudyCellRect(int column, int columnCount, int y);

}  // namespace thlm
