#pragma once

// The "Ambient / Altitude Nozzle Study" dialog of the Flowfield Studio page: the study card in a
// read-only text view, with Close and an "Export CSV…" action that is enabled only when the study
// has rows.

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace thlm {

// A new modal dialog, 620 x 480, owned by the parent; the caller runs it. "Export CSV…" calls
// exportCsv, and is disabled without rows or without an export function.
QDialog* makeFlowfieldAmbientStudyDialog(QWidget* parent, const QString& studyHtml, bool hasRows,
                                         const std::function<void()>& exportCsv);

}  // namespace thlm
