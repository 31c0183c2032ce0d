#pragma once

#include <QString>

namespace thlm {

// The setting that holds the base address of the motor database's web site, and its default.
inline constexpr const char* kCatalogServiceBaseUrlKey = "motorCatalog/serviceBaseUrl";
inline constexpr const char* kCatalogServiceDefaultBaseUrl = "https://www.thrustcurve.org";

// Why a base address cannot be used, as a lower-case phrase for the caller's sentence; empty when
// it is an https address of a host with no user, query or fragment.
QString catalogServiceAddressProblem(const QString& baseUrl);

// The setting as written (trimmed, no trailing slash), or the default when it is not set.
QString catalogServiceSettingText();

// The base address that pages and requests are built on, with no trailing slash: the setting when it
// is usable, else the default, so that no link or request ever leaves for another scheme.
QString catalogServiceBaseUrl();

// The refusal of the setting: empty when it is usable or not set, else the phrase of
// catalogServiceAddressProblem.
QString catalogServiceSettingProblem();

}  // namespace thlm
