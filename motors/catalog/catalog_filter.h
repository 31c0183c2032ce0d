#pragma once

#include "motors/catalog/catalog_records.h"

#include <QString>

#include <vector>

namespace thlm {

// What the catalogue list shows. Empty texts and a diameter not above 0 mean "any".
struct CatalogFilter {
    QString manufacturer;  // full name, exact
    QString searchText;    // split into words at white space; every word must match
    double diameterMm = 0.0;
    QString impulseClass;  // exact
    bool curvesOnly = false;
};

// The motors that pass, Estes Industries first, then by manufacturer ignoring case, total impulse
// (not listed last) and designation ignoring case; equal motors keep the catalogue's order.
std::vector<const CatalogMotor*> filterCatalog(const MotorCatalog& catalog, const CatalogFilter& filter);

// Whether one search word matches the motor: a substring of its search text ignoring case, or a
// retail name such as C6-5 or D12-P whose part before the delay is its designation or common name.
bool catalogSearchWordMatches(const QString& word, const CatalogMotor& motor, const QString& searchText);

// The text searched for a motor: designation, common name, manufacturer, abbreviation, propellant
// and case, joined with single spaces.
QString catalogMotorSearchText(const CatalogMotor& motor);

}  // namespace thlm
