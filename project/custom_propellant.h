#pragma once

// A user's custom liquid propellant, kept in the local store and carried by the project files that
// use it.

#include <QString>

namespace thlm {

struct CustomPropellant {
    qint32 id = -1;  // row id in the store; negative while the entry is not stored
    QString name;    // unique in the store
    QString type;    // "oxidizer" or "fuel" as the Library page sets it
    double densityKgM3 = 0.0;
    double viscosityPaS = 0.0;  // dynamic viscosity
    QString reference;          // where the values come from
    QString notes;
};

// A density that is a positive finite number and a viscosity that is finite and not negative (zero
// is accepted). A project file's propellant that fails this is left out rather than solved with.
bool customPropellantValuesUsable(const CustomPropellant& propellant);

}  // namespace thlm
