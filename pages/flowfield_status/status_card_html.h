#pragma once

// The pieces every flowfield status card is made of: the shared status palette, escaping of the
// texts a card takes from results, projects and reports, and the numbers in the C locale. A card
// fills each template in one pass (QString::arg with all arguments at once), so a '%' inside an
// inserted text is never read as a placeholder, and escapes every inserted text except colours,
// styles and badges, which are its own HTML.

#include <QString>

namespace thlm {

inline constexpr const char* kStatusGrey = "#6e6e73";
inline constexpr const char* kStatusGreen = "#1a7f37";
inline constexpr const char* kStatusAmber = "#8a5a00";
inline constexpr const char* kStatusRed = "#b3261e";
inline constexpr const char* kStatusBlue = "#1a5fb4";
inline constexpr const char* kStatusDash = "\u2014";  // the placeholder of a value that cannot be shown

// '<', '>', '&' and '"' as entities; every other character as it stands.
QString statusHtmlEscaped(const QString& text);

// "<span style='background:colour;color:#fff;padding:2px 9px;...'>text</span>", the pill of the
// monitor, mission-control, mesh-trust and altitude-study cards; the text is escaped.
QString statusBadgeHtml(const QString& colour, const QString& text);

// The card title "<div style='font-size:14px;...'>title &nbsp; badge</div>"; the title is the
// card's own fixed HTML, the badge is HTML.
QString statusTitleHtml(const QString& titleHtml, const QString& badgeHtml);

// Fixed, exponent and general notation in the C locale, whatever the system locale.
QString fixedText(double value, int decimals);
QString expText(double value, int decimals);
QString generalText(double value, int significantDigits);

// Finite and greater than 0.
bool positiveFinite(double value);

}  // namespace thlm
