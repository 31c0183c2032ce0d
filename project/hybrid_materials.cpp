/*
 * Looks up the built-in oxidizers, fuels and regression laws by text. The returned pointers point
 * into the static lists of the data, while the lookup by oxidizer and fuel hands out a copy.
 */
#include "project/hybrid_materials.h"

namespace thlm {

namespace {

// Returns the address of an element, so the list must outlive the caller's use of it; a temporary
// vector would leave the pointer dangling.
template <typename Entry>
const Entry* findById(const std::vector<Entry>& list, const QString& text)
{
    const QString id = text.trimmed();
    for (const Entry& entry : list) {
        if (entry.id.compare(id, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

}  // namespace

// The four law lists, in the order the id lookup searches them (defined with the data).
const std::vector<RegressionLaw>& oxygenHtpbLaws();
const std::vector<RegressionLaw>& oxygenHdpeLaws();
const std::vector<RegressionLaw>& oxygenPmmaLaws();
const std::vector<RegressionLaw>& nitrousHtpbLaws();

std::vector<RegressionLaw> builtInRegressionLaws(const QString& oxidizer, const QString& fuel)
{
    const QString ox = oxidizer.trimmed().toUpper();
    const QString fu = fuel.trimmed().toUpper();
    // Oxygen with another fuel falls through to the nitrous test, fails it and ends at the empty
    // list.
    if (ox == QLatin1String("GOX") || ox == QLatin1String("LOX")) {
        if (fu == QLatin1String("HTPB"))
            return oxygenHtpbLaws();
        if (fu == QLatin1String("HDPE"))
            return oxygenHdpeLaws();
        if (fu == QLatin1String("PMMA"))
            return oxygenPmmaLaws();
    }
    if (ox == QLatin1String("N2O") && fu == QLatin1String("HTPB"))
        return nitrousHtpbLaws();
    return {};
}

const RegressionLaw* findBuiltInRegressionLaw(const QString& id)
{
    const QString key = id.trimmed();
    // A new law list has to be added here as well as in builtInRegressionLaws, or its laws would
    // be offered but not found by id.
    for (const auto* list : {&oxygenHtpbLaws(), &oxygenHdpeLaws(), &oxygenPmmaLaws(),
                             &nitrousHtpbLaws()}) {
        for (const RegressionLaw& law : *list) {
            if (law.builtInId == key)
                return &law;
        }
    }
    return nullptr;
}

const HybridOxidizer* findHybridOxidizer(const QString& text)
{
    return findById(hybridOxidizers(), text);
}

const HybridFuel* findHybridFuel(const QString& text) { return findById(hybridFuels(), text); }

}  // namespace thlm
