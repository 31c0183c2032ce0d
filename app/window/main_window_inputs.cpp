/*
 * Merges the propellants a project carries into the local store, shows input errors and warnings
 * in a banner, and rewrites the texts that depend on the unit system. The merge can rename a
 * propellant inside project, so project must already hold the newly read data when it runs. The
 * warning refresh works the other way and reads the fields back into project, so it stays out
 * while applyingProjectToUi is set. The unit refresh sets that same flag around its redraw.
 */
#include "app/window/main_window.h"

#include "pages/liquid_review/sweep_axis_defaults.h"
#include "engine/liquid_input_checks.h"
#include "pages/liquid_definition/library_page.h"
#include "project/custom_propellant.h"
#include "project/project_file.h"

#include <QAbstractButton>
#include <QLabel>

#include <cmath>

namespace thlm {

namespace {

// Values near zero compare by their absolute difference.
bool fuzzyEqualPlusOne(double a, double b)
{
    // The shift by one makes the tolerance about 1e-12 near zero and relative for large values.
    // Viscosities 0.001 and 0.0011 become 1.001 and 1.0011; their difference times 1e12 is about
    // 1e8, far above 1.001, so they count as different. A NaN fails the comparison and counts as
    // unequal.
    const double x = a + 1.0, y = b + 1.0;
    return std::fabs(x - y) * 1e12 <= std::min(std::fabs(x), std::fabs(y));
}

// Rounded for messages; the merge compares the full values, so two entries reported as different
// can still print alike.
QString density(double v) { return QString::number(v, 'f', 1); }
// Three significant digits: 0.00123456 is shown as 0.00123.
QString viscosity(double v) { return QString::number(v, 'g', 3); }

} // namespace

// A local entry is not overwritten here: a carried entry is skipped, stored as new, matched to an
// equal one, mapped to an earlier import or stored under another name. Callers treat a non-empty
// message list as a sign that the project may differ from its file.
void MainWindow::mergeProjectCustomPropellants(const std::vector<CustomPropellant>& carried, QList<QString>& messages)
{
    for (const CustomPropellant& carriedEntry : carried) {
        // Tested first, so unusable values reach neither the repository nor the comparison below.
        if (!customPropellantValuesUsable(carriedEntry)) {
            messages.append(QStringLiteral("Custom propellant \"%1\" carried by the project has invalid density/viscosity "
                                           "and was skipped.")
                                .arg(carriedEntry.name));
            continue;
        }
        // Names match exactly, including case. The iterator is not used after a push_back, which
        // may invalidate it.
        const auto stored = std::find_if(storedCustomPropellants.begin(), storedCustomPropellants.end(),
                                         [&](const CustomPropellant& s) { return s.name == carriedEntry.name; });
        QString error;
        if (stored == storedCustomPropellants.end()) {
            CustomPropellant fresh = carriedEntry;
            // The id that came with the project says nothing about the local store, so it is
            // dropped before saving.
            fresh.id = -1;
            // The list grows only after a successful save, which keeps it in step with the
            // repository.
            if (repository.saveCustomPropellant(fresh, error))
                storedCustomPropellants.push_back(fresh);
            else
                messages.append(QStringLiteral("Could not store custom propellant \"%1\": %2").arg(carriedEntry.name, error));
            continue;
        }
        // Same name, type and values: the project's reference already means the right entry, so
        // there is nothing to report.
        if (stored->type == carriedEntry.type && fuzzyEqualPlusOne(stored->densityKgM3, carriedEntry.densityKgM3) &&
            fuzzyEqualPlusOne(stored->viscosityPaS, carriedEntry.viscosityPaS))
            continue;
        // Reusing an earlier import keeps repeated opening of one file from adding another copy
        // each time. A negative index means there is none.
        const int copy = findImportedPropellantCopy(carriedEntry, storedCustomPropellants);
        if (copy >= 0) {
            const QString copyName = storedCustomPropellants[size_t(copy)].name;
            retargetRenamedPropellant(project, carriedEntry, carriedEntry.name, copyName);
            messages.append(QStringLiteral("Custom propellant \"%1\" already exists locally with different properties. This "
                                           "project now uses \"%2\", imported earlier with the project's values (%3 kg/m^3, "
                                           "%4 Pa\u00b7s); your existing \"%1\" was left unchanged. Save the project to keep "
                                           "the new name in the file.")
                                .arg(carriedEntry.name, copyName, density(carriedEntry.densityKgM3),
                                     viscosity(carriedEntry.viscosityPaS)));
            continue;
        }
        // Collected anew for each conflict, so names added earlier in this loop count as taken
        // too.
        QList<QString> taken;
        for (const CustomPropellant& s : storedCustomPropellants)
            taken.append(s.name);
        CustomPropellant renamed = carriedEntry;
        renamed.name = uniqueImportedPropellantName(carriedEntry.name, taken);
        renamed.id = -1;
        // On failure neither the list nor the project changes, and the message is what tells the
        // user.
        if (!repository.saveCustomPropellant(renamed, error)) {
            messages.append(QStringLiteral("Custom propellant \"%1\" conflicts with a different local entry and could not be "
                                           "imported under a new name: %2.")
                                .arg(carriedEntry.name, error));
            continue;
        }
        storedCustomPropellants.push_back(renamed);
        retargetRenamedPropellant(project, carriedEntry, carriedEntry.name, renamed.name);
        messages.append(QStringLiteral("Custom propellant \"%1\" already exists locally with different properties. The "
                                       "project's copy (%2 kg/m^3, %3 Pa\u00b7s) was imported as \"%4\" and this project now "
                                       "uses it; your existing \"%1\" was left unchanged.")
                            .arg(carriedEntry.name, density(carriedEntry.densityKgM3), viscosity(carriedEntry.viscosityPaS),
                                 renamed.name));
    }
    loadAndShowCustomPropellants();
}

// Has a side effect: the current field contents are read into project before they are checked.
void MainWindow::refreshInputWarnings()
{
    // While the flag is set the fields may not match the project yet, and reading them would
    // overwrite it.
    if (!inputWarningLabel || applyingProjectToUi)
        return;
    readProjectFromUi();
    QStringList errors, warnings;
    for (const InputIssue& issue : validateInputs(project, &storedCustomPropellants))
        (issue.isError ? errors : warnings).append(issue.message);
    // These pressures matter only in this pair of modes. Equal values are errors too: 2 MPa
    // against 2 MPa leaves no pressure drop.
    if (project.solveMode == SolveMode::CoupledSteadyState &&
        project.feedBoundaryMode == FeedBoundaryMode::FixedInjectorInletPressure) {
        // A pressure that is not a number fails the comparison and is reported.
        if (!(project.oxidizerInjectorInletPressurePa > project.chamberPressurePa))
            errors.append(QStringLiteral("Oxidizer injector inlet pressure must exceed chamber pressure (no positive \u0394P)."));
        if (!(project.fuelInjectorInletPressurePa > project.chamberPressurePa))
            errors.append(QStringLiteral("Fuel injector inlet pressure must exceed chamber pressure (no positive \u0394P)."));
    }
    if (errors.isEmpty() && warnings.isEmpty()) {
        inputWarningLabel->hide();
        return;
    }
    QStringList lines;
    for (const QString& e : errors)
        lines << QStringLiteral("\u2715  ") + e;
    for (const QString& w : warnings)
        lines << QStringLiteral("\u26a0  ") + w;
    // Plain text shows a "<" in a message as it is instead of reading it as markup.
    inputWarningLabel->setTextFormat(Qt::PlainText);
    inputWarningLabel->setText(lines.join(QLatin1Char('\n')));
    // One error is enough for the red style; amber means warnings alone.
    inputWarningLabel->setStyleSheet(
        errors.isEmpty()
            ? QStringLiteral("color:#8a6a11; background:#fff7df; border:1px solid #e6d089; border-radius:8px; padding:8px 12px;")
            : QStringLiteral("color:#8a1c1c; background:#fdecec; border:1px solid #efb0b0; border-radius:8px; padding:8px 12px;"));
    inputWarningLabel->show();
}

void MainWindow::refreshEngineeringUnitUi()
{
    engineeringUnitSystemStorage() = engineeringUnitSystem;
    for (QLabel* label : findChildren<QLabel*>()) {
        // The text is rebuilt from the stored base label, not from the shown text, so repeated
        // unit switches do not pile up units. Labels without the property are left alone.
        const QString base = label->property("baseLabel").toString();
        if (!base.isEmpty())
            label->setText(unitLabelFor(base, label->property("unitKind").toString()));
    }
    for (QAbstractButton* button : tradeSweepAxisButtons) {
        if (!button)
            continue;
        const SweepAxisDefaults d = sweepAxisDefaults(button->property("sweepKey").toString());
        if (!d.known)
            continue;
        // Text and default range come from the same record and change together, so the button does
        // not announce one unit and hold numbers in another.
        button->setText(d.text);
        button->setProperty("defStart", d.start);
        button->setProperty("defEnd", d.end);
        button->setProperty("defStep", d.step);
    }
    refreshStudiesUnitTexts();
    // The redraw reads no field: a unit switch calls this before applyProjectToUi rewrites them,
    // so the fields may still hold texts in the old units, which the new ones would misread.
    const bool wasApplying = applyingProjectToUi;
    applyingProjectToUi = true;
    if (hasResult)
        updateResultsUi();
    else
        updatePressurizationUi();
    // The Flowfield Studio's status cards, preflight and run strip give pressures in units too.
    updateFlowfieldEulerStatus();
    // Puts back the earlier value instead of clearing it, so a caller that had set the flag still
    // finds it set.
    applyingProjectToUi = wasApplying;
}

} // namespace thlm
