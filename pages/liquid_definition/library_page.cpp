/*
 * Builds the two-card page where a user keeps custom propellants, and holds the plain functions
 * that work on its data. The page builder only creates widgets and stores their pointers in the
 * shared record; it connects no signal. Around it, the form reader turns typed texts into an entry
 * or a message, the table filler shows a list, and the renaming function edits the project. These
 * three use nothing but their arguments, so they can run without the page.
 */
#include "pages/liquid_definition/library_page.h"

#include "ui/choice_buttons.h"
#include "ui/line_edit_width.h"
#include "ui/page_building.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "project/project_data.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace thlm {

namespace {

// The item starts without an owner. It must go to setItem, which hands it to the table; otherwise
// it leaks.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

// A finite number above 0 in the C locale, or nothing.
bool positiveNumber(const QString& text, double& value)
{
    // `value` is overwritten even when the answer is false, so a caller must test the result
    // first. The finite check keeps infinities and NaN out even if the conversion itself reports
    // success. " 0.00020 " gives 0.0002 and true, while "0" and "-5" give false.
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) && value > 0.0;
}

} // namespace

QWidget* buildLibraryPage(LiquidDefinitionPages& p, QObject* owner)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(12);

    // uiCard hands back the layout of the card's body through its last argument, so `library` is
    // usable only after this call. The 3 here and the 2 of the second card share the page's width
    // 3 to 2.
    QVBoxLayout* library = nullptr;
    layout->addWidget(
        uiCard(QStringLiteral("Custom propellant library"),
               QStringLiteral("User-defined propellants are saved permanently and appear at the top of the "
                              "oxidizer and fuel search lists. They are used in all sizing modes and the "
                              "mixture-ratio sweep."),
               library),
        3);
    // The table starts with no rows. The column order set here is the one
    // fillCustomPropellantTable relies on when it writes columns 0 to 4 by index.
    p.customPropellantTable = new QTableWidget(0, 5);
    p.customPropellantTable->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Density (kg/m\u00b3)"),
         QStringLiteral("Viscosity (Pa\u00b7s)"), QStringLiteral("Reference / Source")});
    QHeaderView* header = p.customPropellantTable->horizontalHeader();
    for (int c = 0; c < 4; ++c)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    header->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    p.customPropellantTable->verticalHeader()->setVisible(false);
    // Whole rows are selected and cells cannot be edited in place, so the table stays a plain view
    // of the list it was filled from.
    p.customPropellantTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.customPropellantTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.customPropellantTable->setMinimumHeight(280);
    library->addWidget(p.customPropellantTable, 1);
    p.deleteCustomButton = new QPushButton(QStringLiteral("Delete Selected"));
    p.deleteCustomButton->setObjectName(QStringLiteral("ghost"));
    library->addWidget(p.deleteCustomButton, 0, Qt::AlignLeft);

    QVBoxLayout* add = nullptr;
    layout->addWidget(
        uiCard(QStringLiteral("Add custom propellant"),
               QStringLiteral("Define density and viscosity at standard conditions (20 \u00b0C). Cite your "
                              "source."),
               add),
        2);
    QHBoxLayout* typeRow = nullptr;
    QWidget* typeWidget = makeChoiceRowWidget(typeRow);
    // The keys "oxidizer" and "fuel" are the very texts that retargetRenamedPropellant compares
    // with a propellant's type, so both places must change together.
    p.customTypeGroup = new QButtonGroup(owner);
    p.customTypeButtons = addChoiceButtons(p.customTypeGroup, typeRow, "typeKey",
                                           {{QStringLiteral("Oxidizer"), QStringLiteral("oxidizer"), QString()},
                                            {QStringLiteral("Fuel"), QStringLiteral("fuel"), QString()}});
    typeRow->addStretch(1);
    // Oxidizer is first in the row, which agrees with the type readCustomPropellantForm falls back
    // to.
    p.customTypeButtons.front()->setChecked(true);
    add->addWidget(typeWidget);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    // The field pointer goes through by reference, so what uiFormRow stores there lands directly
    // in the member of `p`.
    const auto row = [form](const QString& label, QLineEdit*& edit, const QString& placeholder) {
        uiFormRow(form, label, edit, QString(), QString());
        uiSetWholePlaceholder(edit, placeholder, form);
    };
    row(QStringLiteral("Name"), p.customNameEdit, QStringLiteral("e.g. LOX-85, Custom-Blend"));
    row(QStringLiteral("Density (kg/m\u00b3)"), p.customDensityEdit, QStringLiteral("e.g. 1141.0"));
    row(QStringLiteral("Viscosity (Pa\u00b7s)"), p.customViscosityEdit, QStringLiteral("e.g. 0.00020"));
    row(QStringLiteral("Reference / Source"), p.customReferenceEdit,
        QStringLiteral("e.g. NIST WebBook, test data, vendor spec sheet"));
    row(QStringLiteral("Notes (optional)"), p.customNotesEdit,
        QStringLiteral("Temperature, pressure, composition, or other context"));
    add->addLayout(form);
    add->addStretch(1);
    p.addCustomButton = new QPushButton(QStringLiteral("Add to Library"));
    p.addCustomButton->setObjectName(QStringLiteral("primary"));
    add->addWidget(p.addCustomButton, 0, Qt::AlignLeft);
    return page;
}

// The checks run in a fixed order and the first failure returns, so one message is given at a
// time: a blank name with a density of "0" reports just the name. `ok` turns true only after the
// last check, and until then the propellant keeps its default values.
CustomPropellantEntry readCustomPropellantForm(const CustomPropellantForm& form)
{
    CustomPropellantEntry entry;
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        entry.message = QStringLiteral("Enter a name before adding a custom propellant.");
        return entry;
    }
    double density = 0.0, viscosity = 0.0;
    if (!positiveNumber(form.density, density)) {
        entry.message = QStringLiteral("Density must be a positive number (kg/m\u00b3).");
        return entry;
    }
    if (!positiveNumber(form.viscosity, viscosity)) {
        entry.message = QStringLiteral("Viscosity must be a positive number (Pa\u00b7s).");
        return entry;
    }
    const QString reference = form.reference.trimmed();
    if (reference.isEmpty()) {
        entry.message = QStringLiteral("Please provide a source or reference for the propellant data.");
        return entry;
    }
    entry.ok = true;
    entry.propellant.id = -1;
    entry.propellant.name = name;
    // An empty type means that no type button was checked. Other texts pass through unchecked.
    entry.propellant.type = form.type.isEmpty() ? QStringLiteral("oxidizer") : form.type;
    entry.propellant.densityKgM3 = density;
    entry.propellant.viscosityPaS = viscosity;
    entry.propellant.reference = reference;
    // Notes may be empty; they are the one typed text that cannot refuse the form.
    entry.propellant.notes = form.notes.trimmed();
    return entry;
}

void fillCustomPropellantTable(QTableWidget* table, const std::vector<CustomPropellant>& propellants)
{
    if (!table)
        return;
    // Going down to zero rows first deletes the old items, so nothing from the previous list
    // survives the refill.
    table->setRowCount(0);
    table->setRowCount(int(propellants.size()));
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    for (int r = 0; r < int(propellants.size()); ++r) {
        const CustomPropellant& entry = propellants[size_t(r)];
        QTableWidgetItem* name = cell(entry.name, centred);
        // The id travels with the row, so a selected row can be traced to its propellant without
        // relying on the displayed name.
        name->setData(Qt::UserRole, entry.id);
        table->setItem(r, 0, name);
        table->setItem(r, 1, cell(entry.type, centred));
        // Density has two fixed decimals, so 1141 shows as "1141.00". Viscosity has four
        // significant digits and turns to an exponent when small: 0.0002 stays "0.0002", but
        // 0.00001234 shows as "1.234e-05".
        table->setItem(r, 2, cell(QString::number(entry.densityKgM3, 'f', 2), centred));
        table->setItem(r, 3, cell(QString::number(entry.viscosityPaS, 'g', 4), centred));
        table->setItem(r, 4, cell(entry.reference, Qt::AlignLeft | Qt::AlignVCenter));
    }
}

// The type is tested along with the name, so renaming an oxidizer leaves a fuel of the same name
// alone. A type that is neither of the two keys changes nothing.
void retargetRenamedPropellant(ProjectData& project, const CustomPropellant& propellant, const QString& oldName,
                               const QString& newName)
{
    if (propellant.type == QLatin1String("oxidizer") && project.oxidizer == oldName)
        project.oxidizer = newName;
    if (propellant.type == QLatin1String("fuel") && project.fuel == oldName)
        project.fuel = newName;
}

} // namespace thlm
