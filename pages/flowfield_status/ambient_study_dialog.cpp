/*
 * Builds the ambient study window around HTML the caller has already made, and hands the export
 * click on to the caller's function. The dialog is returned without being shown.
 */
#include "pages/flowfield_status/ambient_study_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace thlm {

QDialog* makeFlowfieldAmbientStudyDialog(QWidget* parent, const QString& studyHtml, bool hasRows,
                                         const std::function<void()>& exportCsv)
{
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Ambient / Altitude Nozzle Study"));
    dialog->setModal(true);
    dialog->resize(620, 480);
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QTextEdit(dialog);
    view->setObjectName(QStringLiteral("flowfieldAmbientStudyText"));
    view->setReadOnly(true);
    view->setHtml(studyHtml);
    layout->addWidget(view, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The action role makes this button neither accept nor reject, so exporting leaves the dialog
    // open.
    QPushButton* exportButton = buttons->addButton(QStringLiteral("Export CSV…"), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("flowfieldAmbientStudyExport"));
    exportButton->setEnabled(hasRows && static_cast<bool>(exportCsv));
    // Calling an empty std::function throws, so nothing is connected without one. The dialog as
    // context object ends the connection when it is destroyed.
    if (exportCsv)
        QObject::connect(exportButton, &QPushButton::clicked, dialog, exportCsv);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog;
}

}  // namespace thlm
