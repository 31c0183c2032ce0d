#include "project/material_library_rules.h"

namespace thlm {

int solidPropellantLibraryMatch(const std::vector<MaterialRecord>& library, const SolidPropellant& propellant)
{
    if (!propellant.builtInId.trimmed().isEmpty())
        return -1;
    const QJsonObject wanted = solidPropellantToJson(propellant);
    for (std::size_t i = 0; i < library.size(); ++i)
        if (solidPropellantToJson(library[i].propellant) == wanted)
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
        if (entry.oxidizer == oxidizer && entry.fuel == fuel && regressionLawJson(entry.law) == wanted)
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
