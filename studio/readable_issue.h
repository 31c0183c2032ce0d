#pragma once

// A build message as the studio shows it: the project path it starts with ("flight.vehicle.body[0]
// .lengthM: ...") becomes the part's name and the field's label ("Tube 1: Length must be ...").
// A message that names no part of the vehicle is shown as it is.

#include "studio/studio_document.h"

#include <QString>

namespace thlm::studio {

QString readableIssue(const Document& document, const QString& message);

}  // namespace thlm::studio
