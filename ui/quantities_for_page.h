#pragma once

#include <QString>

namespace thlm {

// A model's sentence with every SI quantity it prints ("3.153 MPa", "750.7 K", "0.7728 m",
// "0.03933 kg", "12.5 kg/s", "-32.79 kN", "0.0034 m²") rewritten in the page's unit system, so a
// message beside a US customary page does not read in SI. Units the page kit has no display for
// (densities, heat fluxes, kilometres) are left as written.
QString quantitiesForPage(const QString& text);

} // namespace thlm
