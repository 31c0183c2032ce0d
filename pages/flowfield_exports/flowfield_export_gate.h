#pragma once

// The rules of the flowfield export gate that need no window: which exports count as pictures
// (they may run while a saved time-accurate frame is shown) and the gate's refusal texts.

#include <QString>

namespace thlm {

// True when the export's short name holds "PNG", "image" or "frame" in any letter case.
bool flowfieldExportIsPicture(const QString& what);

QString flowfieldExportNoFlowfieldText();
QString flowfieldExportTransientRefusalText();

}  // namespace thlm
