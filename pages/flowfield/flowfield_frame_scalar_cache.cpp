/*
 * Holds the computed values of recently shown frames, ordered from least to most recently used, so
 * that find() answers a repeated request and insert() drops the front entry when full.
 */
#include "pages/flowfield/flowfield_pages.h"

#include <algorithm>

namespace thlm {

const std::vector<double>* FlowfieldFrameScalarCache::find(int frame, int field, std::int64_t generation)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->frame == frame && it->field == field && it->generation == generation) {
            // Move to the back so that the least recently shown frame is dropped first.
            std::rotate(it, it + 1, entries.end());
            ++hits;
            // Points into the cache, so use it before the next find() or insert() moves the
            // entries.
            return &entries.back().values;
        }
    }
    return nullptr;
}

const std::vector<double>& FlowfieldFrameScalarCache::insert(int frame, int field, std::int64_t generation,
                                                             std::vector<double> values)
{
    ++builds;
    if (entries.size() >= kCapacity)
        entries.erase(entries.begin());
    entries.push_back(Entry{frame, field, generation, std::move(values)});
    return entries.back().values;
}

}  // namespace thlm
