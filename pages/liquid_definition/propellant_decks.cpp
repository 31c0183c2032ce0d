/*
 * Turns name lists into deck rows and rows back into names. The star added by deckNamesWithCustom
 * is stripped again by deckEntryName, so fillPropellantDeck compares bare names; both take the
 * marker from customDeckMarker and must agree on it.
 */
#include "pages/liquid_definition/propellant_decks.h"

#include <QListWidget>

namespace thlm {

QString customDeckMarker() { return QStringLiteral("\u2605 "); }

QString deckEntryName(const QString& entryText)
{
    const QString marker = customDeckMarker();
    return entryText.startsWith(marker, Qt::CaseSensitive) ? entryText.mid(marker.size()) : entryText;
}

std::vector<QString> deckNamesWithCustom(const std::vector<QString>& builtIn,
                                         const std::vector<CustomPropellant>& customPropellants, const QString& type)
{
    std::vector<QString> custom;
    for (const CustomPropellant& propellant : customPropellants)
        if (propellant.type == type)
            custom.push_back(customDeckMarker() + propellant.name);
    // Reverse iterators: custom propellants A, B are listed as B, A.
    std::vector<QString> names(custom.rbegin(), custom.rend());
    names.insert(names.end(), builtIn.begin(), builtIn.end());
    return names;
}

void fillPropellantDeck(QListWidget* deck, const std::vector<QString>& names, const QString& filter,
                        const QString& nameToSelect)
{
    if (!deck)
        return;
    deck->clear();
    const QString needle = filter.trimmed().toLower();
    QStringList kept;
    // The filter sees the entry text with its marker, so a search for the star keeps the custom
    // entries.
    for (const QString& name : names)
        if (needle.isEmpty() || name.toLower().contains(needle))
            kept.append(name);
    deck->addItems(kept);
    const QString wanted = nameToSelect.trimmed();
    if (wanted.isEmpty())
        return;
    // Just the kept rows are searched, so a wanted name that the filter dropped returns at the
    // top: the filter "lox" with N2O wanted lists N2O, LOX, FLOX.
    for (int row = 0; row < deck->count(); ++row) {
        if (deckEntryName(deck->item(row)->text()).compare(wanted, Qt::CaseInsensitive) == 0) {
            deck->setCurrentRow(row);
            return;
        }
    }
    // A typed or stored name is always listed, known or not.
    deck->insertItem(0, nameToSelect);
    deck->setCurrentRow(0);
}

} // namespace thlm
