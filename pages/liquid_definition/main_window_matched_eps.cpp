// The matched-expansion tool: the expansion ratio whose exit pressure matches the ambient
// pressure, or in vacuum one from a finite design constraint, applied to the Engine page.
#include "app/window/main_window.h"

#include "ui/number_field.h"
#include "thermo/expansion_ratio_finder.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "pages/liquid_definition/matched_expansion.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace thlm {

namespace {

// Plain text keeps characters such as < in a finder message from being taken as markup. The label
// has no parent yet: the dialog takes ownership once the label is in its layout. A null objectName
// leaves the label unnamed.
QLabel* dialogLabel(const QString& text, const char* objectName, bool selectable)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (objectName)
        label->setObjectName(QString::fromLatin1(objectName));
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Passing the dialog to the constructor installs the layout on it, and a widget holds only one
// such layout, so call this once per dialog. Widgets added to it belong to the dialog and go with
// it when the dialog leaves its scope.
QVBoxLayout* dialogLayout(QDialog& dialog)
{
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(12);
    return layout;
}

// The vacuum settings that enter the solve key.
std::array<double, 6> vacuumSettings(const ProjectData& p)
{
    // The strategy is cast to double so that all six settings fit one array, and a single
    // comparison before and after the dialog finds any change.
    return {double(p.vacuumExpansionStrategy), p.vacuumMaxExpansionRatio, p.vacuumMaxExitDiameterM,
            p.vacuumMaxNozzleLengthM,          p.vacuumMinExitPressurePa, p.vacuumDesignExpansionRatio};
}

} // namespace

// Takes one of two paths by ambient pressure. Above zero, one ratio is computed, shown and set
// only on acceptance. Otherwise the vacuum dialog writes the strategy and its parameter into the
// project while it is open, so Cancel drops the new ratio but keeps those changes.
void MainWindow::runFindMatchedEps()
{
    // The finder works on the project, so the fields must be read into it first; if that check
    // fails, no dialog opens.
    if (!readProjectFromUiChecked(QStringLiteral("Find Matched Expansion Ratio")))
        return;
    if (project.engineType != EngineType::Liquid) {
        setStatus(QStringLiteral("Find Matched Expansion Ratio is available for liquid engines only in this build."));
        if (headerStatusLabel)
            headerStatusLabel->setText(QStringLiteral("Matched expansion ratio could not be found at ") + clockStamp());
        return;
    }
    // The basis is taken once, so each search in this call uses the same throat diameter and
    // gamma.
    const MatchedExpansionBasis basis = matchedExpansionBasis(hasResult, resultsStale, lastResult);
    // Captures by reference, so each call sees the project as it is then, including a strategy or
    // parameter changed in the open dialog.
    const auto find = [&]() {
        return findAutoExpansionRatio(matchedExpansionProject(project, basis), basis.throatDiameterM, basis.gamma,
                                      basis.gammaNote);
    };
    // The project keeps the ratio as computed while the field shows three decimals: 12.34567
    // appears as 12.346. The results are marked stale because the last solve did not use this
    // ratio.
    const auto apply = [this](const ExpansionRatioResult& r, const QString& status) {
        project.expansionRatio = r.expansionRatio;
        uiShowText(liquidDefinition->expansionRatioEdit, QString::number(r.expansionRatio, 'f', 3));
        markCaseDirty();
        markResultsStale();
        setStatus(status);
    };

    // Zero or negative ambient pressure falls through to the vacuum dialog, since no finite ratio
    // expands the flow to zero pressure.
    if (project.ambientPressurePa > 0.0) {
        const ExpansionRatioResult r = find();
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Matched-Expansion \u03b5"));
        dialog.setModal(true);
        dialog.setMaximumWidth(620);
        QVBoxLayout* layout = dialogLayout(dialog);
        auto* buttons = new QDialogButtonBox;
        // On failure the dialog only informs: it shows the finder's text, selectable for copying,
        // and returns with the project's ratio untouched.
        if (!r.ok) {
            dialog.setMinimumWidth(440);
            layout->addWidget(
                dialogLabel(QStringLiteral("Cannot compute matched expansion ratio"), "cardTitle", false));
            layout->addWidget(dialogLabel(r.source, nullptr, true));
            buttons->addButton(QDialogButtonBox::Ok);
            connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
            layout->addWidget(buttons);
            dialog.exec();
            return;
        }
        dialog.setMinimumWidth(460);
        layout->addWidget(dialogLabel(matchedResultTitle(r), "cardTitle", false));
        layout->addWidget(dialogLabel(matchedResultBody(r, project.ambientPressurePa, basis.note), nullptr, false));
        if (!r.source.isEmpty())
            layout->addWidget(dialogLabel(r.source, "cardSubtitle", true));
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        QPushButton* set = buttons->addButton(QStringLiteral("Set \u03b5"), QDialogButtonBox::AcceptRole);
        set->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        // The ratio applied is the very one the dialog showed; nothing is computed again after
        // acceptance.
        if (dialog.exec() == QDialog::Accepted)
            apply(r, QStringLiteral("Expansion ratio set to %1 (%2).")
                         .arg(QString::number(r.expansionRatio, 'f', 3), r.strategy));
        return;
    }

    // Must be taken before the dialog's handlers are first run, because they write into the
    // project directly.
    const std::array<double, 6> before = vacuumSettings(project);
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Vacuum Auto-Expansion"));
    dialog.setModal(true);
    dialog.setMinimumWidth(520);
    dialog.setMaximumWidth(680);
    QVBoxLayout* layout = dialogLayout(dialog);
    layout->addWidget(dialogLabel(QStringLiteral("Vacuum auto-expansion"), "cardTitle", false));
    layout->addWidget(dialogLabel(QStringLiteral("Absolute vacuum has no finite matched expansion ratio. Pe = 0 would "
                                                 "require infinite expansion. Choose a finite design constraint:"),
                                  "cardSubtitle", false));
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    auto* strategy = new QComboBox;
    // Each item carries its strategy number as data, and the number is read back from there rather
    // than from the label or the position.
    for (int s = 0; s <= 4; ++s)
        strategy->addItem(vacuumStrategyLabel(s), s);
    // findData gives -1 for a stored strategy that has no item, and max turns that into 0, the
    // first entry. No handler is connected yet, so this selection triggers nothing.
    strategy->setCurrentIndex(std::max(0, strategy->findData(int(project.vacuumExpansionStrategy))));
    form->addRow(QStringLiteral("Strategy"), strategy);
    auto* parameterLabel = new QLabel;
    auto* parameter = new QLineEdit;
    form->addRow(parameterLabel, parameter);
    QLabel* preview = dialogLabel(QString(), nullptr, true);
    const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(appearanceMode));
    preview->setStyleSheet(QStringLiteral("font-family: Menlo, monospace; font-size: 11px; padding: 8px;color:%1; "
                                          "background:%2; border:1px solid %3; border-radius:8px;")
                               .arg(tokens.textPrimary.name(), tokens.surfaceAlt.name(), tokens.border.name()));
    form->addRow(preview);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    auto* set = new QPushButton(QStringLiteral("Set \u03b5"));
    set->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(set);
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(set, &QPushButton::clicked, &dialog, &QDialog::accept);

    // Shows the parameter that belongs to the chosen strategy. vacuumParameter yields a pointer
    // into the project, or null for a strategy without a parameter, which shows as 0.
    const auto vacuumParameterRowRefresh = [this, parameterLabel, parameter]() {
        const int s = int(project.vacuumExpansionStrategy);
        const double* value = vacuumParameter(project, s);
        parameterLabel->setText(vacuumParameterLabel(s));
        // Without the blocker, setText would emit textChanged and start a preview in the middle of
        // the refresh; the callers run the preview themselves afterwards.
        const QSignalBlocker blocker(parameter);
        parameter->setText(value ? QString::number(*value, 'g', 6) : QStringLiteral("0"));
    };
    // A typed parameter is kept at once; one that does not read leaves the stored value.
    const auto storeParameter = [this, parameter]() {
        // The C locale reads a point as the decimal mark whatever the system language: "12.5" is
        // stored as 12.5, while an empty or half-typed text clears ok and is ignored. The isfinite
        // test also turns away inf and nan.
        bool ok = false;
        const double typed = QLocale::c().toDouble(parameter->text().trimmed(), &ok);
        if (double* value = vacuumParameter(project, int(project.vacuumExpansionStrategy));
            value && ok && std::isfinite(typed))
            *value = typed;
    };
    // The parameter is stored first because find reads it from the project, not from the edit.
    const auto vacuumPreviewRefresh = [&, preview]() {
        storeParameter();
        preview->setText(vacuumPreviewText(find(), basis.note));
    };
    // The order matters. The strategy is stored, then the row is refilled, then the preview runs.
    // A preview before the refill would store the number left from the old strategy as the
    // parameter of the new one.
    connect(strategy, &QComboBox::currentIndexChanged, &dialog, [&, strategy]() {
        project.vacuumExpansionStrategy = VacuumExpansionStrategy(strategy->currentData().toInt());
        vacuumParameterRowRefresh();
        vacuumPreviewRefresh();
    });
    connect(parameter, &QLineEdit::textChanged, &dialog, [&]() { vacuumPreviewRefresh(); });
    // The combo box was set before its handler was connected, so the first fill is done by hand.
    // This also writes the strategy actually shown back to the project, in case the stored one had
    // no item.
    project.vacuumExpansionStrategy = VacuumExpansionStrategy(strategy->currentData().toInt());
    vacuumParameterRowRefresh();
    vacuumPreviewRefresh();

    // Stays false both on Cancel and when the finder fails after acceptance, so the check at the
    // end covers both.
    bool applied = false;
    if (dialog.exec() == QDialog::Accepted) {
        // Stores the edit once more and searches again, so the ratio set rests on the dialog's
        // final values.
        storeParameter();
        const ExpansionRatioResult r = find();
        if (r.ok) {
            apply(r, QStringLiteral("Vacuum expansion ratio set to %1 (%2).")
                         .arg(QString::number(r.expansionRatio, 'f', 2), r.strategy));
            applied = true;
        }
    }
    // The strategy and its parameter enter the solve key: a change kept without a new ratio
    // still marks the project modified and the results stale.
    if (!applied && vacuumSettings(project) != before) {
        // Example: the user picks another strategy and cancels. The project already holds the new
        // strategy, the arrays differ, and the marks are set here. After a successful apply they
        // are already set.
        markCaseDirty();
        markResultsStale();
    }
}

} // namespace thlm
