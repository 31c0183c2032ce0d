#include "project/material_library_rules.h"

#include "project/json_differences.h"

#include <QJsonObject>

namespace thlm {

namespace {

// A page shows a number as a text and reads the text back, in MPa or psi, mm or in: the value that
// comes back lies within 5e-6 of the one shown (the cell text's test). Within that, two numbers
// are the same value, so an entry nobody edited stays matched after the page is read.
bool sameAsShown(const QJsonValue& a, const QJsonValue& b)
{
    return jsonDifferences(a, b, kShownTextRounding).isEmpty();
}

} // namespace

int solidPropellantLibraryMatch(const std::vector<MaterialRecord>& library, const SolidPropellant& propellant)
{
    if (!propellant.builtInId.trimmed().isEmpty())
        return -1;
    const QJsonObject wanted = solidPropellantToJson(propellant);
    for (std::size_t i = 0; i < library.size(); ++i)
        if (sameAsShown(solidPropellantToJson(library[i].propellant), wanted))
            return int(i);
    return -1;
}

int regressionLawLibraryMatch(const std::vector<MaterialRecord>& library, const QString& oxidizer,
                              const QString& fuel, const RegressionLaw& law)
{
    if (!law.builtInId.trimmed().isEmpty())
        return -1;
    const QJsonObject wanted = regressionLawJson(law);
    for (std::size_t i = 0; i < library.size(); ++i) {
        const MaterialRecord& entry = library[i];
        if (entry.oxidizer == oxidizer && entry.fuel == fuel && sameAsShown(regressionLawJson(entry.law), wanted))
            return int(i);
    }
    return -1;
}

bool materialNamesClash(const MaterialRecord& a, const MaterialRecord& b)
{
    if (isSolidPropellantKind(a.kind) != isSolidPropellantKind(b.kind))
        return false;
    if (materialRecordName(a).trimmed().compare(materialRecordName(b).trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    return isSolidPropellantKind(a.kind) || (a.oxidizer == b.oxidizer && a.fuel == b.fuel);
}

int lastMaterialNameClash(const std::vector<MaterialRecord>& library, const MaterialRecord& record)
{
    int found = -1;
    for (std::size_t i = 0; i < library.size(); ++i)
        if (materialNamesClash(library[i], record))
            found = int(i);
    return found;
}

} // namespace thlm
