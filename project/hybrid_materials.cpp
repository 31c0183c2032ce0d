#include "project/hybrid_materials.h"

namespace thlm {

namespace {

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

const HybridOxidizer* findHybridOxidizer(const QString& text)
{
    return findById(hybridOxidizers(), text);
}

const HybridFuel* findHybridFuel(const QString& text) { return findById(hybridFuels(), text); }

}  // namespace thlm
