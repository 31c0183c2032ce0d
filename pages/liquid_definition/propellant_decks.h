#pragma once

// The searchable propellant decks of the Propellants page: the built-in name lists, the starred
// entries of custom propellants and the filling of a deck.

#include "project/custom_propellant.h"

#include <QString>

#include <vector>

class QListWidget;

namespace thlm {

// The built-in names in deck order (18 oxidizers, 24 fuels); aliases of one fluid are entries of
// their own. Built once on first use and never changed.
const std::vector<QString>& builtInOxidizerNames();
const std::vector<QString>& builtInFuelNames();

// The marker of a custom propellant's entry: the star U+2605 and one blank.
QString customDeckMarker();
// An entry text turned back into a propellant name: a leading marker (case-sensitive) is removed,
// nothing else.
QString deckEntryName(const QString& entryText);

// The names a deck offers while its search box is edited: the custom propellants of `type`
// ("oxidizer" or "fuel", exact), starred, in the reverse of the list's order, above the built-in
// names.
std::vector<QString> deckNamesWithCustom(const std::vector<QString>& builtIn,
                                         const std::vector<CustomPropellant>& customPropellants, const QString& type);

// Refills the deck with the names containing the trimmed, lower-cased filter (every name for an
// empty one) and makes current the first entry equal to the trimmed name to select, ignoring case
// and the marker; a name no entry matches is inserted at the top, unchanged, and made current.
// An empty name to select leaves no entry current.
void fillPropellantDeck(QListWidget* deck, const std::vector<QString>& names, const QString& filter,
                        const QString& nameToSelect);

} // namespace thlm
