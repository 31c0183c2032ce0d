/*
 * Holds the oxidizer and fuel name lists as function-local statics and hands out const references,
 * so the callers share one copy instead of building their own. The order of the entries is the row
 * order of the decks and of the calibration page's combo boxes, and the calibration page looks up
 * its starting entries LOX and LH2 here by exact text.
 */
#include "pages/liquid_definition/propellant_decks.h"

namespace thlm {

const std::vector<QString>& builtInOxidizerNames()
{
    static const std::vector<QString> names = {
        QStringLiteral("LOX"),           QStringLiteral("GOX"),     QStringLiteral("O2"),
        QStringLiteral("Nitrous Oxide"), QStringLiteral("N2O"),     QStringLiteral("NTO"),
        QStringLiteral("N2O4"),          QStringLiteral("MON-3"),   QStringLiteral("MON15"),
        QStringLiteral("MON25"),         QStringLiteral("IRFNA"),   QStringLiteral("H2O2"),
        QStringLiteral("90_H2O2"),       QStringLiteral("98_H2O2"), QStringLiteral("Peroxide90"),
        QStringLiteral("Peroxide98"),    QStringLiteral("FLOX"),    QStringLiteral("OF2"),
    };
    return names;
}

const std::vector<QString>& builtInFuelNames()
{
    // Matching in fillPropellantDeck ignores case but not punctuation, so Aerozine50 and
    // Aerozine-50 are two different names to it. Dropping one would give a project that stores it
    // an inserted row.
    static const std::vector<QString> names = {
        QStringLiteral("Ethanol"),     QStringLiteral("RP-1"),        QStringLiteral("RJ-1"),
        QStringLiteral("Methane"),     QStringLiteral("CH4"),         QStringLiteral("GCH4"),
        QStringLiteral("LH2"),         QStringLiteral("GH2"),         QStringLiteral("H2"),
        QStringLiteral("Methanol"),    QStringLiteral("Isopropanol"), QStringLiteral("IPA"),
        QStringLiteral("Ethane"),      QStringLiteral("C2H6"),        QStringLiteral("Propane"),
        QStringLiteral("C3H8"),        QStringLiteral("Propylene"),   QStringLiteral("C3H6"),
        QStringLiteral("MMH"),         QStringLiteral("UDMH"),        QStringLiteral("Aerozine50"),
        QStringLiteral("Aerozine-50"), QStringLiteral("N2H4"),        QStringLiteral("NH3"),
    };
    return names;
}

} // namespace thlm
