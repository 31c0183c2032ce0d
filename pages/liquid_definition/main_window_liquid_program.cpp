// The Program page: the project's name, customer and notes. Its edits mark the project modified
// but never make results stale.
#include "app/window/main_window.h"

#include "ui/line_edit_width.h"
#include "ui/page_building.h"
#include "pages/liquid_definition/liquid_definition_pages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace thlm {

namespace {

// The widest the name field grows: the metadata card then still leaves the notes a usable width
// on a 1280 pixel window.
constexpr int kNameFieldMostWidth = 520;

// The name a project brings reads whole: the field is at least as wide as that text, up to the
// width above (a longer name scrolls in the field, as any text does).
void fitNameField(QLineEdit* edit, const QString& name)
{
    edit->setMinimumWidth(0);
    const int wanted = uiLineEditWidthForText(edit, name);
    edit->setMinimumWidth(std::min(std::max(wanted, edit->minimumSizeHint().width()), kNameFieldMostWidth));
}

}  // namespace

QWidget* MainWindow::buildProjectTab()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);

    QVBoxLayout* metadata = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Project metadata"),
                             QStringLiteral("Keep program identity, customer, and case naming together."), metadata),
                      1);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(12);
    addFormRow(form, QStringLiteral("Project name"), p.projectNameEdit, project.projectName, QString());
    addFormRow(form, QStringLiteral("Customer"), p.customerEdit, project.customer, QString());
    // A long name widens its field to the card's least width: the labels keep their one line.
    for (QWidget* field : {static_cast<QWidget*>(p.projectNameEdit), static_cast<QWidget*>(p.customerEdit)})
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
            label->setWordWrap(false);
    metadata->addLayout(form);
    metadata->addStretch(1);

    QVBoxLayout* notes = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Program notes"),
                             QStringLiteral("Scope, assumptions, open technical questions, and customer notes."),
                             notes),
                      2);
    p.programNotesEdit = new QPlainTextEdit;
    p.programNotesEdit->setPlaceholderText(QStringLiteral("Program notes, scope, assumptions, and action items."));
    notes->addWidget(p.programNotesEdit, 1);

    watchProjectInputs({p.projectNameEdit, p.customerEdit, p.programNotesEdit});
    return wrapInScrollArea(page);
}

void MainWindow::applyProgramPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.projectNameEdit)
        return;
    p.projectNameEdit->setText(project.projectName);
    fitNameField(p.projectNameEdit, project.projectName);
    p.customerEdit->setText(project.customer);
    p.programNotesEdit->setPlainText(project.notes);
}

void MainWindow::readProgramPage()
{
    LiquidDefinitionPages& p = *liquidDefinition;
    if (!p.projectNameEdit)
        return;
    const QString name = p.projectNameEdit->text().trimmed();
    project.projectName = name.isEmpty() ? QStringLiteral("Untitled Engine") : name;
    project.customer = p.customerEdit->text().trimmed();
    project.notes = p.programNotesEdit->toPlainText();
}

} // namespace thlm
