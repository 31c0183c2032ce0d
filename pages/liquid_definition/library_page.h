#pragma once

// The Library page: the user's custom liquid propellants, kept in the local store and offered
// as starred entries by the Propellants page's decks.

#include "project/custom_propellant.h"

#include <QString>

#include <vector>

class QObject;
class QTableWidget;
class QWidget;

namespace thlm {

struct LiquidDefinitionPages;
struct ProjectData;

// Builds the page into `pages` (the type group owned by `owner`) and returns it, not yet wrapped.
QWidget* buildLibraryPage(LiquidDefinitionPages& pages, QObject* owner);

// The form's texts as typed, and the type key of the checked type button.
struct CustomPropellantForm {
    QString name;
    QString density;
    QString viscosity;
    QString reference;
    QString notes;
    QString type;
};
// A form read into a propellant with id -1, or the sentence that refuses it: a blank name, a
// density or viscosity that is not a finite number above 0 (C locale), or a blank reference.
struct CustomPropellantEntry {
    bool ok = false;
    QString message;
    CustomPropellant propellant;
};
CustomPropellantEntry readCustomPropellantForm(const CustomPropellantForm& form);

// Refills the table from the list, in order; the name cell carries the id as its user data.
void fillCustomPropellantTable(QTableWidget* table, const std::vector<CustomPropellant>& propellants);

// Points the project at an imported propellant's new name: the oxidizer (for an "oxidizer") or
// the fuel (for a "fuel") that held the old name exactly.
void retargetRenamedPropellant(ProjectData& project, const CustomPropellant& propellant, const QString& oldName,
                               const QString& newName);

} // namespace thlm
