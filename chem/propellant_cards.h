#pragma once

#include "chem/rocket_performance.h"

#include <QString>

#include <span>
#include <vector>

namespace thlm::chem {

// The ingredients that a propellant name burns as.
struct PropellantCard {
    bool ok = false;
    QString name; // exactly as asked for
    std::vector<ReactantComponent> components;
    QString description; // composition text, e.g. "N2O4(L) at 298.15 K 97 %, NO at 298.15 K 3 % by mass"
    QString note;
    QString error;
};

PropellantCard oxidizerCard(const QString& name);
PropellantCard fuelCard(const QString& name);

// Liquid isopropanol, which the NASA data hold only as a gas: the gas's formula with the liquid's
// enthalpy of formation. Built on first use.
const Species& liquidIsopropanolSpecies();

// The card tables (constant data).
struct PropellantCardRow {
    const char* species;
    double share;
    double temperatureK;
};

struct PropellantCardEntry {
    std::span<const char* const> aliases; // normalised: upper case, no blanks, "_" or "-"
    std::span<const PropellantCardRow> rows;
    const char* note; // empty for none
};

std::span<const PropellantCardEntry> oxidizerCardTable();
std::span<const PropellantCardEntry> fuelCardTable();

} // namespace thlm::chem
