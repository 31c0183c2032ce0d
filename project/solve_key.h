#pragma once

#include <QString>

namespace thlm {

struct ProjectData;

// The solve key: one canonical text of every input that affects a solve, joined by "|". It holds
// the engine type and purpose, the solid inputs' JSON for a solid project, the hybrid inputs' JSON
// for a hybrid one, the flight inputs' JSON without the kept wind-tunnel studies for every project
// that is not liquid, and the liquid numbers with fixed decimals. Names, notes, the mass budget and
// kept results do not enter it. Exports compare it with the key of the inputs last solved.
QString solveKeyText(const ProjectData& project);

// The lower-case hexadecimal SHA-256 of the key's UTF-8 bytes (64 digits): the identity of a
// result's inputs in the kept results.
QString solveKeyHash(const ProjectData& project);

} // namespace thlm
