// The hybrid Propellants page: building it, showing the project's pair, fuel density and regression
// law, the pair, law and density handlers, and the chart of the pair's published laws.
#include "app/window/main_window.h"

#include "ui/number_field.h"
#include "ui/page_building.h"
#include "ui/simple_line_chart.h"
#include "chem/cea_tables.h"
#include "pages/hybrid/hybrid_law_curves.h"
#include "pages/hybrid/hybrid_pages.h"
#include "pages/hybrid/hybrid_propellant_fields.h"
#include "pages/solid/solid_field_values.h"
#include "project/hybrid_materials.h"
#include "project/material_library_rules.h"
#include "project/units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace thlm {

namespace {

// addItem stores an item's id under Qt::UserRole. The next role keeps the placeholder mark apart
// from it, so findData on the id is not disturbed.
constexpr int kPlaceholderRole = Qt::UserRole + 1;

// Makes a wrapping label for the notes. It has no parent until the caller adds it to a layout.
QLabel* noteLabel()
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("cardSubtitle"));
    label->setWordWrap(true);
    // The notes quote ids and texts from the project file: never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Selects the oxidizer or fuel item of `key`; an id the build does not know gets a placeholder
// item of its own, which lives until the next call.
void selectHybridComboKey(QComboBox* combo, const QString& key, bool known)
{
    // Goes from the end to the start, because removing an item shifts the ones after it; the
    // indexes still to be visited stay right.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, kPlaceholderRole).toBool())
            combo->removeItem(i);
    // A blank key gets no placeholder, as there is no id to show.
    if (!known && !key.trimmed().isEmpty()) {
        // The text tells the user that the data is lacking, while the item data stays the bare id.
        // Reading the combo back thus returns the project's id unchanged rather than replacing it
        // with a known one.
        combo->addItem(key + QStringLiteral(" (no data in this build)"), key);
        combo->setItemData(combo->count() - 1, true, kPlaceholderRole);
    }
    // findData gives -1 for a key without an item, and index -1 leaves the combo with nothing
    // selected.
    combo->setCurrentIndex(combo->findData(key));
}

// Gives the fewest digits that still read back as the same double: 0.1 prints as 0.1 and 2.0 as 2,
// with no rounding tail.
QString shortestNumber(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// Describes the table by its end points only: the first and last pressure row, and the first and
// last mixture ratio of the first row. This holds as long as rows and points are in ascending
// order and the rows cover the same mixture ratios.
QString tableNote(const QString& oxidizer, const QString& fuel)
{
    const CeaTable* table = hybridCeaTable(oxidizer, fuel);
    // Tested from the outside in, because front() and back() must not be called on an empty list.
    if (!table || table->rows.empty() || table->rows.front().points.empty())
        return QStringLiteral("No thermochemistry table for this pair in this build.");
    const CeaPressureRow& first = table->rows.front();
    QString source = hybridCeaTableSource(oxidizer, fuel).trimmed();
    // The note ends with its own full stop.
    while (source.endsWith(QLatin1Char('.')))
        source.chop(1);
    // All five values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a percent sign and digit inside the source text would be taken for a marker.
    return QStringLiteral("Thermochemistry table: O/F %1 to %2, chamber pressure %3 to %4. %5.")
        .arg(shortestNumber(first.points.front().mixtureRatio), shortestNumber(first.points.back().mixtureRatio),
             formatPressure(first.chamberPressurePa), formatPressure(table->rows.back().chamberPressurePa), source);
}

// Picks one note, the first case that fits. A law id unknown to this build comes first, because
// the later built-in case tests only that there is an id and would otherwise describe a law that
// cannot be found.
QString lawNote(const HybridMotorInputs& in, bool libraryMatch, const QString& libraryNote)
{
    const QString id = in.regressionLaw.builtInId.trimmed();
    if (!id.isEmpty() && !findBuiltInRegressionLaw(id))
        return QStringLiteral("This project names the built-in law \"%1\", which this build does not have. Choose "
                              "another law or User-defined.")
            .arg(in.regressionLaw.builtInId);
    if (id.isEmpty() && builtInRegressionLaws(in.oxidizer, in.fuel).empty()) {
        // Either lookup can give null for an id from a project file; the note then quotes the raw
        // id instead of a name.
        const HybridOxidizer* ox = findHybridOxidizer(in.oxidizer);
        const HybridFuel* fuel = findHybridFuel(in.fuel);
        return QStringLiteral("This build has no published regression law for %1 with %2. Enter one with its source: "
                              "a, n, the units of a and the oxidizer flux range of the tests.")
            .arg(ox ? ox->name.toLower() : in.oxidizer, fuel ? fuel->id : in.fuel);
    }
    // An id that gets this far was found by the first test.
    if (!id.isEmpty())
        return QStringLiteral("Built-in law. Choose User-defined to edit a copy. The published fits are of "
                              "burn-averaged data, and their authors advise verifying the regression rate for your own "
                              "fuel and motor by test.");
    // With no id, the law is either typed by the user or equal to an entry of the material
    // library. Only the latter comes with a note of its own, which the caller passes in.
    if (!libraryMatch)
        return QStringLiteral("User-defined law. KVR has not checked these values against their source.");
    return libraryNote;
}

} // namespace

// Builds three cards (pair and density, law, chart) and then connects the handlers. The oxidizer
// and fuel lists are filled here once; the law list depends on the pair, so it is left empty for
// applyHybridPropellantToUi to fill.
QWidget* MainWindow::buildHybridPropellantTab()
{
    HybridPages& hp = *hybridPages;
    QVBoxLayout* layout = nullptr;
    QWidget* page = makeScrollPage(layout);
    QVBoxLayout* body = nullptr;
    layout->addWidget(uiCard(QStringLiteral("Oxidizer and fuel"),
                             QStringLiteral("The pair selects the thermochemistry table (c*, flame temperature, gamma and "
                                            "molecular mass against O/F and chamber pressure)."),
                             body));
    QFormLayout* form = uiAddForm(body);
    hp.hybridOxidizerCombo = new QComboBox;
    // The name is for display and the id goes in as item data. The handlers read currentData, so a
    // changed name does not affect what is stored.
    for (const HybridOxidizer& o : hybridOxidizers())
        hp.hybridOxidizerCombo->addItem(o.name, o.id);
    form->addRow(QStringLiteral("Oxidizer"), hp.hybridOxidizerCombo);
    hp.hybridFuelCombo = new QComboBox;
    for (const HybridFuel& f : hybridFuels())
        hp.hybridFuelCombo->addItem(f.name, f.id);
    form->addRow(QStringLiteral("Fuel"), hp.hybridFuelCombo);
    // Density and source sit in one widget because a form row takes a single field; the stretch of
    // 1 gives the spare width to the source.
    auto* densityRow = new QWidget;
    auto* densityLayout = new QHBoxLayout(densityRow);
    densityLayout->setContentsMargins(0, 0, 0, 0);
    densityLayout->setSpacing(8);
    hp.hybridFuelDensityEdit = new QLineEdit;
    hp.hybridFuelDensityEdit->setMinimumWidth(120);
    hp.hybridFuelDensityEdit->setMaximumWidth(160);
    hp.hybridDensitySourceEdit = new QLineEdit;
    hp.hybridDensitySourceEdit->setPlaceholderText(QStringLiteral("Source of this value"));
    // Marks a field that holds prose. It is set on the source, name and conditions fields and not
    // on the numeric ones, while the page as a whole is added to numberFieldPages.
    hp.hybridDensitySourceEdit->setProperty("freeText", true);
    densityLayout->addWidget(hp.hybridFuelDensityEdit);
    densityLayout->addWidget(hp.hybridDensitySourceEdit, 1);
    form->addRow(QStringLiteral("Fuel density (kg/m\u00b3)"), densityRow);
    hp.hybridOwnDensityCheck = new QCheckBox(QStringLiteral("Use my own fuel density"));
    hp.hybridOwnDensityCheck->setToolTip(QStringLiteral(
        "Fuel density changes with the formulation. Tick to enter the density of your grain with its source."));
    form->addRow(QString(), hp.hybridOwnDensityCheck);
    hp.hybridTableNoteLabel = noteLabel();
    // Lets the user select and copy the note, which quotes the source of the table.
    hp.hybridTableNoteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(hp.hybridTableNoteLabel);

    layout->addWidget(
        uiCard(QStringLiteral("Fuel regression law"),
               QStringLiteral("r = a\u00b7G_ox\u207f: regression rate of the port wall against oxidizer mass flux "
                              "(oxidizer flow over port area). A law belongs to the oxidizer and fuel it was measured "
                              "with, and to the range of flux it was tested over."),
               body));
    hp.hybridLawCombo = new QComboBox;
    body->addWidget(hp.hybridLawCombo);
    body->addWidget(buildMaterialLibraryRow(MaterialKind::RegressionLaw));
    form = uiAddForm(body);
    // A local helper for the text rows. The edit is taken by reference, as uiFormRow creates it
    // and fills in the pointer kept in hybridPages.
    const auto textRow = [&](const char* label, QLineEdit*& edit) {
        uiFormRow(form, QString::fromUtf8(label), edit, QString(), QString());
        edit->setProperty("freeText", true);
    };
    textRow("Name", hp.hybridLawNameEdit);
    uiFormRow(form, QStringLiteral("a"), hp.hybridLawCoefficientEdit, QString(), QString());
    uiFormRow(form, QStringLiteral("n"), hp.hybridLawExponentEdit, QString(), QString());
    // The item data is the text form of the basis, which updateHybridLawChart turns back with
    // regressionLawBasisFromString.
    hp.hybridLawBasisCombo = new QComboBox;
    for (RegressionLawBasis basis : {RegressionLawBasis::MmSGCm2S, RegressionLawBasis::MSKgM2S})
        hp.hybridLawBasisCombo->addItem(regressionLawBasisLabel(basis), regressionLawBasisToString(basis));
    form->addRow(QStringLiteral("Units of a"), hp.hybridLawBasisCombo);
    uiFormRow(form, QStringLiteral("Tested oxidizer flux, from (kg/m\u00b2\u00b7s)"), hp.hybridLawFluxMinEdit, QString(),
              QString());
    uiFormRow(form, QStringLiteral("Tested oxidizer flux, to (kg/m\u00b2\u00b7s)"), hp.hybridLawFluxMaxEdit, QString(),
              QString());
    hp.hybridLawFluxMaxEdit->setToolTip(
        QStringLiteral("The range of oxidizer mass flux of the tests behind the fit. Leave both at 0 when the source "
                       "states none; the solve then says so."));
    textRow("Source", hp.hybridLawSourceEdit);
    textRow("Conditions of the data", hp.hybridLawConditionsEdit);
    hp.hybridLawNoteLabel = noteLabel();
    body->addWidget(hp.hybridLawNoteLabel);

    layout->addWidget(uiCard(QStringLiteral("Published laws for this pair"),
                             QStringLiteral("Each law over the oxidizer flux it was tested at. The spread between laws for "
                                            "the same pair is the uncertainty to design with: fuel formulation, motor "
                                            "scale and data reduction all move the result."),
                             body));
    hp.hybridLawChart = new SimpleLineChart;
    hp.hybridLawChart->setAxisTitles(QStringLiteral("Oxidizer mass flux (kg/m\u00b2\u00b7s)"),
                                     QStringLiteral("Regression rate (mm/s)"));
    hp.hybridLawChart->setEmptyText(QStringLiteral("No law with a tested flux range to draw."));
    hp.hybridLawChart->setMinimumHeight(300);
    body->addWidget(hp.hybridLawChart);
    hp.hybridLawChartNoteLabel = noteLabel();
    body->addWidget(hp.hybridLawChartNoteLabel);
    layout->addStretch(1);

    // The pair: a law that belongs to the old pair gives way to the new pair's first law; a law of
    // the user's own stays.
    const auto pairChosen = [this]() {
        HybridMotorInputs& in = project.hybrid;
        // The old pair is copied before anything is read, because the combos already show the new
        // one. The library match below has to be made with the pair the law was entered for.
        const QString oldOxidizer = in.oxidizer;
        const QString oldFuel = in.fuel;
        readHybridFromUi();
        // A negative result means that the law equals no library entry for the old pair.
        const int match = regressionLawLibraryMatch(regressionLawLibrary, oldOxidizer, oldFuel, in.regressionLaw);
        in.oxidizer = hybridPages->hybridOxidizerCombo->currentData().toString();
        in.fuel = hybridPages->hybridFuelCombo->currentData().toString();
        const std::vector<RegressionLaw> laws = builtInRegressionLaws(in.oxidizer, in.fuel);
        const QString id = in.regressionLaw.builtInId.trimmed();
        // Custom means neither a built-in id nor a library match, which leaves a law of the user's
        // own.
        const bool custom = id.isEmpty() && match < 0;
        const bool listed = std::any_of(laws.begin(), laws.end(), [&](const RegressionLaw& law) {
            return law.builtInId == in.regressionLaw.builtInId;
        });
        // A custom law stays, and so does a built-in law that is also listed for the new pair. A
        // built-in law not listed there and a library law both give way. If the new pair has no
        // built-in laws, an empty law takes their place, which the page shows as User-defined.
        if (!custom && !(listed && !id.isEmpty()))
            in.regressionLaw = laws.empty() ? RegressionLaw() : laws.front();
        // The law fields are refilled first, because the grain summary may only be worked out once
        // the page shows the new law.
        applyHybridPropellantToUi();
        syncHybridFeedUi();
        updateHybridGrainSummary();
        markCaseDirty();
        markResultsStale();
    };
    // activated is sent for a choice by the user, not for setCurrentIndex, so refilling the combos
    // cannot start this handler again.
    connect(hp.hybridOxidizerCombo, &QComboBox::activated, this, pairChosen);
    connect(hp.hybridFuelCombo, &QComboBox::activated, this, pairChosen);
    connect(hp.hybridLawCombo, &QComboBox::activated, this, [this](int index) {
        HybridPages& p = *hybridPages;
        const QString key = p.hybridLawCombo->itemData(index).toString();
        // Looked up by the key of the chosen entry. A null result stands for an entry that is not
        // a built-in law: User-defined or one from the library.
        const RegressionLaw* builtIn = key.isEmpty() ? nullptr : findBuiltInRegressionLaw(key);
        // The library gets the first chance at the choice. When it takes it, the project's law is
        // not touched here; otherwise the entry is a built-in law, copied whole, or User-defined,
        // read from the form.
        if (!chooseMaterialLibraryItem(MaterialKind::RegressionLaw, p.hybridLawCombo, index)) {
            if (builtIn) {
                project.hybrid.regressionLaw = *builtIn;
            } else {
                // The law shown becomes an editable copy: a built-in law's values stay on the form.
                project.hybrid.regressionLaw = hybridLawFromForm(p);
            }
        }
        // Rewrites the fields and their read-only state. After a change from a built-in law to
        // User-defined the numbers look the same but can now be edited.
        applyHybridPropellantToUi();
        updateHybridGrainSummary();
        markCaseDirty();
        markResultsStale();
    });
    connect(hp.hybridOwnDensityCheck, &QCheckBox::toggled, this, [this](bool ticked) {
        // toggled also fires when code sets the box, and the code below would then overwrite the
        // density of the project being shown.
        if (applyingProjectToUi)
            return;
        HybridMotorInputs& in = project.hybrid;
        // Collects the other fields first, since applyHybridPropellantToUi below rewrites them
        // from the project.
        readHybridFromUi();
        // A source belongs to one value, so it is dropped whenever the density changes hands.
        in.fuelDensitySource.clear();
        if (ticked) {
            // The listed density of the fuel is the starting value, so the user corrects a
            // plausible number instead of filling an empty field.
            const HybridFuel* fuel = findHybridFuel(hybridPages->hybridFuelCombo->currentData().toString());
            in.fuelDensityKgM3 = fuel ? fuel->densityKgM3 : 0.0;
        } else {
            // Zero is the mark for "no density of its own": the page then shows the listed value
            // of the fuel and locks both fields.
            in.fuelDensityKgM3 = 0.0;
        }
        applyHybridPropellantToUi();
        // Comes after the refill, which has just made the field editable. The source was cleared
        // above, so it is what the user has to enter next.
        if (ticked)
            hybridPages->hybridDensitySourceEdit->setFocus();
        updateHybridGrainSummary();
        markCaseDirty();
        markResultsStale();
    });
    // Only the meaning of a changes, not the number in its field: the same a in other units is
    // another law. Hence the results become stale and the curve is drawn again.
    connect(hp.hybridLawBasisCombo, &QComboBox::activated, this, [this]() {
        markCaseDirty();
        markResultsStale();
        updateHybridLawChart();
    });
    // Typing is not written to the project here. The chart follows at once all the same, because
    // it reads the form fields.
    for (QLineEdit* edit : {hp.hybridFuelDensityEdit, hp.hybridDensitySourceEdit, hp.hybridLawNameEdit,
                            hp.hybridLawCoefficientEdit, hp.hybridLawExponentEdit, hp.hybridLawFluxMinEdit,
                            hp.hybridLawFluxMaxEdit, hp.hybridLawSourceEdit, hp.hybridLawConditionsEdit})
        connect(edit, &QLineEdit::textEdited, this, [this]() {
            markCaseDirty();
            markResultsStale();
            updateHybridLawChart();
            updateHybridGrainSummary();
        });
    numberFieldPages.append(page);
    return page;
}

// Carries the project's pair, law and density to the widgets, and is called after each handler
// that changes them. Anything typed but not yet read into the project is overwritten, so callers
// read the form first.
void MainWindow::applyHybridPropellantToUi()
{
    // A call may come before the page has been built; the law combo serves as the sign that it
    // exists.
    if (!hybridPages || !hybridPages->hybridLawCombo)
        return;
    HybridPages& hp = *hybridPages;
    // The earlier value is put back at the end rather than false. When this runs inside a larger
    // refill, the flag thus stays set for the rest of it.
    const bool wasApplying = applyingProjectToUi;
    applyingProjectToUi = true;
    const HybridMotorInputs& in = project.hybrid;
    const QString id = in.regressionLaw.builtInId.trimmed();
    const RegressionLaw* builtIn = id.isEmpty() ? nullptr : findBuiltInRegressionLaw(id);
    {
        // The blockers last until the end of this inner block, so emptying and refilling the
        // combos and setting the box send no signals for half-finished states.
        const QSignalBlocker blockOx(hp.hybridOxidizerCombo);
        const QSignalBlocker blockFuel(hp.hybridFuelCombo);
        const QSignalBlocker blockLaw(hp.hybridLawCombo);
        const QSignalBlocker blockBasis(hp.hybridLawBasisCombo);
        const QSignalBlocker blockCheck(hp.hybridOwnDensityCheck);
        const HybridOxidizer* ox = findHybridOxidizer(in.oxidizer);
        // When the entry is found its own id is used, since the combo was filled with those ids;
        // otherwise the text from the project becomes a placeholder.
        selectHybridComboKey(hp.hybridOxidizerCombo, ox ? ox->id : in.oxidizer, ox != nullptr);
        const HybridFuel* fuel = findHybridFuel(in.fuel);
        selectHybridComboKey(hp.hybridFuelCombo, fuel ? fuel->id : in.fuel, fuel != nullptr);

        QComboBox* combo = hp.hybridLawCombo;
        // Rebuilt on each call because the laws depend on the pair. The order is built-in laws,
        // library entries, then User-defined.
        combo->clear();
        for (const RegressionLaw& law : builtInRegressionLaws(in.oxidizer, in.fuel))
            combo->addItem(law.name, law.builtInId);
        addMaterialLibraryItems(MaterialKind::RegressionLaw, combo);
        // Has to stay the last item, as the fallback below selects it by position.
        combo->addItem(QStringLiteral("User-defined"), QString());
        // Without a built-in id the library says which entry equals the law. Both ways give a
        // negative index when there is none, for instance for an id not listed under this pair.
        int index = id.isEmpty() ? materialLibraryComboIndex(MaterialKind::RegressionLaw, combo)
                                 : combo->findData(in.regressionLaw.builtInId);
        combo->setCurrentIndex(index >= 0 ? index : combo->count() - 1);

        hp.hybridOwnDensityCheck->setChecked(in.fuelDensityKgM3 != 0.0);

        // For a known id the values come from the build's own list, not from the copy in the
        // project. A project that carries nothing but the id, like the oxygen variant of the page
        // capture, still shows the full law.
        const RegressionLaw& shown = builtIn ? *builtIn : in.regressionLaw;
        const int basis = hp.hybridLawBasisCombo->findData(regressionLawBasisToString(shown.basis));
        // A basis without an item selects the first entry, so the combo is not left blank.
        hp.hybridLawBasisCombo->setCurrentIndex(basis >= 0 ? basis : 0);
        hp.hybridLawNameEdit->setText(shown.name);
        showSolidGeneral(hp.hybridLawCoefficientEdit, shown.coefficient, 10);
        showSolidGeneral(hp.hybridLawExponentEdit, shown.exponent, 10);
        showSolidGeneral(hp.hybridLawFluxMinEdit, shown.minOxidizerFluxKgM2S, 10);
        showSolidGeneral(hp.hybridLawFluxMaxEdit, shown.maxOxidizerFluxKgM2S, 10);
        hp.hybridLawSourceEdit->setText(shown.source);
        hp.hybridLawConditionsEdit->setText(shown.conditions);
    }
    // Any id locks the fields, even one this build does not know. Choosing User-defined clears the
    // lock.
    const bool readOnly = !id.isEmpty();
    for (QLineEdit* edit : {hp.hybridLawNameEdit, hp.hybridLawCoefficientEdit, hp.hybridLawExponentEdit,
                            hp.hybridLawFluxMinEdit, hp.hybridLawFluxMaxEdit, hp.hybridLawSourceEdit,
                            hp.hybridLawConditionsEdit}) {
        edit->setReadOnly(readOnly);
        // Shows the start of a long source or condition text; setText leaves the cursor, and so
        // the visible part, at the end.
        edit->setCursorPosition(0);
    }
    // A combo box has no read-only state, so it is disabled instead.
    hp.hybridLawBasisCombo->setEnabled(!readOnly);
    const bool matched = materialLibraryMatch(MaterialKind::RegressionLaw) >= 0;
    hp.hybridLawNoteLabel->setText(
        lawNote(in, matched, matched ? materialLibraryNote(MaterialKind::RegressionLaw) : QString()));

    // Three cases: a density of the user's own with its source, the listed value of the fuel, or
    // two empty fields when the fuel is unknown and no density was given.
    if (in.fuelDensityKgM3 != 0.0) {
        showSolidGeneral(hp.hybridFuelDensityEdit, in.fuelDensityKgM3, 10);
        hp.hybridDensitySourceEdit->setText(in.fuelDensitySource);
    } else if (const HybridFuel* fuel = findHybridFuel(in.fuel)) {
        showSolidGeneral(hp.hybridFuelDensityEdit, fuel->densityKgM3, 10);
        hp.hybridDensitySourceEdit->setText(fuel->source);
    } else {
        uiShowText(hp.hybridFuelDensityEdit, QString());
        hp.hybridDensitySourceEdit->clear();
    }
    // The same test against 0 decides the check box, the values shown and this lock, so the three
    // agree. The fields are editable only while the project has its own density.
    hp.hybridFuelDensityEdit->setReadOnly(in.fuelDensityKgM3 == 0.0);
    hp.hybridDensitySourceEdit->setReadOnly(in.fuelDensityKgM3 == 0.0);
    hp.hybridDensitySourceEdit->setCursorPosition(0);
    hp.hybridTableNoteLabel->setText(tableNote(in.oxidizer, in.fuel));
    // Must come after the combos and law fields are filled, because the chart reads them and not
    // the project.
    updateHybridLawChart();
    updateMaterialLibraryButtons(MaterialKind::RegressionLaw);
    applyingProjectToUi = wasApplying;
}

// Draws the built-in laws of the pair and, where it applies, the law on the form. It works from
// the widgets alone, so it can follow typing that the project has not received yet.
void MainWindow::updateHybridLawChart()
{
    if (!hybridPages || !hybridPages->hybridLawChart)
        return;
    HybridPages& hp = *hybridPages;
    const QString oxidizer = hp.hybridOxidizerCombo->currentData().toString();
    const QString fuel = hp.hybridFuelCombo->currentData().toString();
    const QString key = hp.hybridLawCombo->currentData().toString();
    // Held in a local, since the loop, the colour of the user's curve and the note at the end all
    // use it.
    const std::vector<RegressionLaw> laws = builtInRegressionLaws(oxidizer, fuel);
    QList<SimpleChartSeries> series;
    for (std::size_t i = 0; i < laws.size(); ++i) {
        const RegressionLaw& law = laws[i];
        // Each law is drawn only between the ends of its tested flux range, so the chart does not
        // extend a fit beyond its data. A law that gives no points is skipped.
        const std::vector<QPointF> points =
            regressionCurvePoints(law, law.minOxidizerFluxKgM2S, law.maxOxidizerFluxKgM2S);
        if (points.empty())
            continue;
        SimpleChartSeries s;
        s.name = law.name;
        s.points = QList<QPointF>(points.begin(), points.end());
        // The colour goes by the law's place in the list, not by the number of curves drawn, so a
        // skipped law does not change the colours of the others. The remainder starts the palette
        // again: with six colours, law 7 gets colour 1.
        s.color = chartSeriesPalette().at(int(i) % chartSeriesPalette().size());
        // The selected law is a solid line and the rest are dashed. When the selected entry
        // carries no id, the built-in laws are all dashed and the curve from the form is the solid
        // one.
        s.dashed = law.builtInId != key;
        series.append(s);
    }
    // An empty key means that the selected entry has no id, so the curve is made from the numbers
    // on the form.
    if (key.isEmpty()) {
        RegressionLaw own;
        own.coefficient = editNumberOrZero(hp.hybridLawCoefficientEdit);
        own.exponent = editNumberOrZero(hp.hybridLawExponentEdit);
        RegressionLawBasis basis = RegressionLawBasis::MmSGCm2S;
        // The basis is taken over only if the text can be read; otherwise the law keeps its
        // default.
        if (regressionLawBasisFromString(hp.hybridLawBasisCombo->currentData().toString(), basis))
            own.basis = basis;
        const std::vector<QPointF> points = regressionCurvePoints(own, editNumberOrZero(hp.hybridLawFluxMinEdit),
                                                                  editNumberOrZero(hp.hybridLawFluxMaxEdit));
        if (!points.empty()) {
            SimpleChartSeries s;
            s.name = QStringLiteral("User-defined");
            s.points = QList<QPointF>(points.begin(), points.end());
            // Takes the next colour after the built-in laws: with three of them at 0 to 2, this
            // curve gets colour 3, again wrapped to the size of the palette.
            s.color = chartSeriesPalette().at(int(laws.size()) % chartSeriesPalette().size());
            series.append(s);
        }
    }
    // Clearing removes the curves of the pair shown before.
    if (series.isEmpty())
        hp.hybridLawChart->clearAll();
    else
        hp.hybridLawChart->setSeries(series);
    // The note on the spread covers the built-in laws only; the user's curve does not enter it.
    hp.hybridLawChartNoteLabel->setText(hybridLawSpreadNote(laws));
}

} // namespace thlm
