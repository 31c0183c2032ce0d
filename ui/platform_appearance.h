#pragma once

namespace thlm {

// Whether the desktop asks for a dark appearance. This Qt has no colour-scheme hint, so the answer
// comes from, in order: the THLM_SYSTEM_APPEARANCE override ("dark" or "light", for tests and
// captures), the desktop's own setting where one is readable (GTK_THEME ending in ":dark"), and the
// platform palette as it was before the theme replaced it (a dark window colour means dark).
bool platformPrefersDark();

// Records the platform palette. Call once at start-up, before the first theme is applied;
// without it the palette in force at the first question is taken.
void capturePlatformPalette();

} // namespace thlm
