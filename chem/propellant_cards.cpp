/*
 * Resolves a propellant name into the weighted list of species records that the rocket calculation
 * takes as reactants. The name is reduced to a bare key and compared with the aliases of the
 * oxidizer or fuel table; the rows of the first matching entry are then looked up one by one.
 * Components point at species records instead of copying them. A failure comes back as a card
 * carrying a message, so callers check `ok` first.
 */
#include "chem/propellant_cards.h"

#include <QStringList>

namespace thlm::chem {

namespace {

constexpr char kIsopropanolName[] = "C3H8O(L),2propanol";

QString normalised(const QString& name)
{
    // " rp-1_nasa " becomes "RP1NASA"; brackets survive, so "o2(l)" becomes "O2(L)".
    QString n = name.trimmed().toUpper();
    n.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    return n;
}

PropellantCard reactantMixture(const QString& name, const PropellantCardEntry& entry)
{
    PropellantCard card;
    card.name = name;
    card.note = QString::fromUtf8(entry.note);
    const NasaDatabase& db = NasaDatabase::instance();
    QStringList texts;
    const bool several = entry.rows.size() > 1;
    for (const PropellantCardRow& row : entry.rows) {
        const QString speciesName = QString::fromLatin1(row.species);
        const Species* species = nullptr;
        // Isopropanol bypasses the database's reactant lookup; a molecular weight not above 0
        // counts as no data.
        if (speciesName == QLatin1String(kIsopropanolName)) {
            const Species& ipa = liquidIsopropanolSpecies();
            species = ipa.molecularWeight > 0.0 ? &ipa : nullptr;
        } else {
            species = db.reactant(speciesName);
        }
        if (!species) {
            card.error = QStringLiteral("No thermodynamic data for %1.").arg(speciesName);
            return card;
        }
        // A record without fits holds at one temperature only, so that one replaces the row's, in
        // the description too.
        const double temperature = species->fits.empty() ? species->enthalpyTemperatureK : row.temperatureK;
        card.components.push_back({species, row.share, temperature});
        QString text = QStringLiteral("%1 at %2 K").arg(species->name).arg(temperature, 0, 'f', 2);
        if (several)
            text = QStringLiteral("%1 %2 %").arg(text, QString::number(row.share * 100.0, 'g', 4));
        texts << text;
    }
    card.description = texts.join(QStringLiteral(", "));
    if (several)
        card.description += QStringLiteral(" by mass");
    // Reached only when every row resolved; an earlier return can leave a partly filled component
    // list.
    card.ok = true;
    return card;
}

PropellantCard cardFrom(const QString& name, std::span<const PropellantCardEntry> table, const QString& unknown)
{
    const QString key = normalised(name);
    for (const PropellantCardEntry& entry : table) {
        for (const char* alias : entry.aliases) {
            if (key == QLatin1String(alias))
                return reactantMixture(name, entry);
        }
    }
    PropellantCard card;
    card.name = name;
    card.error = unknown.arg(name);
    return card;
}

} // namespace

const Species& liquidIsopropanolSpecies()
{
    // Static, so the address handed out in component pointers stays valid and later calls reuse
    // it.
    static const Species species = [] {
        Species s;
        s.name = QString::fromLatin1(kIsopropanolName);
        if (const Species* gas = NasaDatabase::instance().product(QStringLiteral("C3H8O,2propanol"))) {
            s.formula = gas->formula;
            s.molecularWeight = gas->molecularWeight;
        }
        s.phase = 1;
        s.enthalpyJMol = -317000.0;
        s.enthalpyTemperatureK = 298.15;
        return s;
    }();
    return species;
}

PropellantCard oxidizerCard(const QString& name)
{
    return cardFrom(name, oxidizerCardTable(), QStringLiteral("%1 is not an oxidizer the built-in chemistry knows."));
}

PropellantCard fuelCard(const QString& name)
{
    return cardFrom(name, fuelCardTable(), QStringLiteral("%1 is not a fuel the built-in chemistry knows."));
}

} // namespace thlm::chem
