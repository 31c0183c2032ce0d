#pragma once

// The three HTML pieces of every box in the flowfield verification text: a label/value row, a
// framed box and a capped bullet list. Each fills its template in one pass.

#include <QString>
#include <QStringList>

namespace thlm {

// The colours of the verification boxes, the run strip and the boundary summary.
inline constexpr const char* kVerificationGrey = "#6e6e73";     // labels and neutral states
inline constexpr const char* kVerificationNeutral = "#d2d2d7";  // neutral borders
inline constexpr const char* kVerificationGreen = "#1d7a46";
inline constexpr const char* kVerificationAmber = "#9a6700";
inline constexpr const char* kVerificationRed = "#9b1c1c";
inline constexpr const char* kVerificationBlue = "#1f6feb";

// One two-cell row; label and value are escaped.
QString verificationRowHtml(const QString& label, const QString& value);

// A framed box in the given colour; only the title is escaped, the body is the caller's HTML.
QString verificationBoxHtml(const QString& colour, const QString& title, const QString& bodyHtml);

// A bullet list of the escaped items; with maxItems > 0 at most that many, then a tail item
// counting the ones left out. maxItems of 0 or less shows them all.
QString verificationListHtml(const QStringList& items, int maxItems);

}  // namespace thlm
