#pragma once

// The studio's small shared vocabulary: what kind a value is, its display conversion and text, and
// the identity of a vehicle part with its text key. Values are held in SI; the display unit system
// is read at every call.

#include <QString>

namespace thlm::studio {

enum class PropertyKind : int { Length = 0, Mass = 1, WholeNumber = 2, Choice = 3, Text = 4, Modulus = 5 };

enum class PartKind : int { Vehicle = 0, Nose = 1, BodySection = 2, FinSet = 3, Mass = 4, Motor = 5, LaunchGuides = 6 };

// A part by kind and list position; the position is -1 for the parts that are not in a list. An id
// does not follow its part through insertions, removals or reordering.
struct PartId {
    qint32 kind = 0;
    qint32 index = -1;
    friend bool operator==(const PartId&, const PartId&) = default;
};

double toDisplay(PropertyKind kind, double si);
double fromDisplay(PropertyKind kind, double shown);
QString unitLabel(PropertyKind kind);
// The number rule without a unit: "--" not finite, "0" for zero, else four significant digits
// (whole numbers from 10,000, never more than four decimals).
QString formatNumber(double value);
QString formatValue(PropertyKind kind, double si);
QString formatArea(double squareMetres);

QString partKey(const PartId& id);
// True and id set when the key names a part; false and id unchanged otherwise.
bool partFromKey(const QString& key, PartId& id);

}  // namespace thlm::studio
