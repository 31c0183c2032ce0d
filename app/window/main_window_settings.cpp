/*
 * Keeps the application's settings in a QSettings store and lets the user change them in two modal
 * dialogs. loadAppSettings fills the window's members from the store; each dialog shows these
 * values in its widgets and writes them back to the members only when accepted, so Cancel changes
 * nothing. On acceptance the pages are read into the project first, then saveAppSettings writes
 * the whole set, and last the theme or the pages are brought up to date.
 */
#include "app/window/main_window.h"
#include "ui/dialog_folders.h"

#include "identity/build_identity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace thlm {

namespace {

// Both names together locate the store, so changing either one would leave the settings saved so
// far unread. QSettings cannot be copied; returning it like this relies on the object being built
// directly in the caller.
QSettings appSettingsStore() { return QSettings(QStringLiteral("Kavrix"), QStringLiteral("Loomwright")); }

// Serves as the export folder both when none is stored and when the user empties the field.
QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// The label has no parent here; the dialog takes ownership of it once it is added to the dialog's
// layout.
QLabel* hintLabel(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// A typed efficiency in (0, 1], or the default.
double efficiencyFromText(const QString& text, double fallback)
{
    // The C locale reads a decimal point whatever the system's language. Text that is no number
    // gives 0, which the range test below turns into the fallback: "0.95" is taken as 0.95, while
    // "95", "0" and "abc" all give the fallback.
    const double value = QLocale::c().toDouble(text.trimmed());
    return (value > 0.0 && value <= 1.0) ? value : fallback;
}

} // namespace

// Each default given here applies only while its key is absent from the store. The keys must match
// those in saveAppSettings, or a saved value would not come back.
void MainWindow::loadAppSettings()
{
    QSettings store = appSettingsStore();
    defaultExportDirectory = store.value(QStringLiteral("preferences/defaultExportDirectory"), documentsFolder()).toString();
    reopenLastProjectOnLaunch = store.value(QStringLiteral("preferences/reopenLastProjectOnLaunch"), true).toBool();
    // The current path doubles as the last project path. With none stored it is empty, which
    // elsewhere stands for a project without a file.
    currentFilePath = store.value(QStringLiteral("preferences/lastProjectPath")).toString();
    openResultsAfterSolve = store.value(QStringLiteral("preferences/openResultsAfterSolve"), true).toBool();
    checkForUpdatesDaily = store.value(QStringLiteral("preferences/checkForUpdatesDaily"), false).toBool();
    appearanceMode = loadAppearanceMode(store);
    engineeringUnitSystem =
        unitSystemFromKey(store.value(QStringLiteral("engineering/engineeringUnitSystem"), QStringLiteral("us_customary")).toString());
    // Set together with the member, because openEngineeringSettingsDialog picks its unit entry
    // from this storage and not from the member.
    engineeringUnitSystemStorage() = engineeringUnitSystem;
    // The defaults 0.98 and 0.97 also stand in openEngineeringSettingsDialog as fallbacks for
    // unusable input, so change them in both places.
    defaultCombustionEfficiency = store.value(QStringLiteral("engineering/defaultCombustionEfficiency"), 0.98).toDouble();
    defaultNozzleEfficiency = store.value(QStringLiteral("engineering/defaultNozzleEfficiency"), 0.97).toDouble();
}

// Writes the full set whichever dialog was accepted, including the path of the project open now. A
// project without a file therefore stores an empty last path.
void MainWindow::saveAppSettings()
{
    QSettings store = appSettingsStore();
    store.setValue(QStringLiteral("preferences/defaultExportDirectory"), defaultExportDirectory);
    store.setValue(QStringLiteral("preferences/reopenLastProjectOnLaunch"), reopenLastProjectOnLaunch);
    store.setValue(QStringLiteral("preferences/lastProjectPath"), currentFilePath);
    store.setValue(QStringLiteral("preferences/openResultsAfterSolve"), openResultsAfterSolve);
    store.setValue(QStringLiteral("preferences/checkForUpdatesDaily"), checkForUpdatesDaily);
    saveAppearanceMode(store, appearanceMode);
    store.setValue(QStringLiteral("engineering/engineeringUnitSystem"), unitSystemKey(engineeringUnitSystem));
    store.setValue(QStringLiteral("engineering/defaultCombustionEfficiency"), defaultCombustionEfficiency);
    store.setValue(QStringLiteral("engineering/defaultNozzleEfficiency"), defaultNozzleEfficiency);
    // Writes the values out now and does not leave it to the destructor.
    store.sync();
}

// The dialog lives on the stack and owns its widgets through the layout, so they can still be read
// after exec returns and are destroyed when the method ends.
void MainWindow::openPreferencesDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("preferencesDialog"));
    dialog.setWindowTitle(QStringLiteral("Preferences"));
    dialog.resize(560, 340);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(hintLabel(QStringLiteral("Application behavior for launch, solving, and daily workflow."),
                                QStringLiteral("color: #6e6e73; background: transparent;")));
    auto* reopen = new QCheckBox(QStringLiteral("Reopen the latest project when the app launches"));
    reopen->setChecked(reopenLastProjectOnLaunch);
    auto* openResults = new QCheckBox(QStringLiteral("Open the Results tab automatically after solve"));
    openResults->setChecked(openResultsAfterSolve);
    auto* daily = new QCheckBox(QStringLiteral("Check for a new version once a day"));
    daily->setChecked(checkForUpdatesDaily);
    daily->setToolTip(QStringLiteral("Reads a small version file from ") + siteHost() +
                      QStringLiteral(" and shows a link when a newer version is out. The request carries no computer id, "
                                     "application version or project data; like any web request, it shows the site "
                                     "this computer's IP address. Nothing is downloaded or installed. Help > Check for "
                                     "Updates asks once at any time."));
    for (QCheckBox* box : {reopen, openResults, daily})
        layout->addWidget(box);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("card"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 14, 16, 14);
    cardLayout->setSpacing(10);
    auto* cardTitle = new QLabel(QStringLiteral("Appearance"));
    cardTitle->setObjectName(QStringLiteral("cardTitle"));
    auto* cardSubtitle = new QLabel(QStringLiteral("Choose whether the app follows the desktop or uses a fixed light or dark appearance."));
    cardSubtitle->setObjectName(QStringLiteral("cardSubtitle"));
    cardSubtitle->setWordWrap(true);
    auto* appearance = new QComboBox;
    appearance->setObjectName(QStringLiteral("appearanceCombo"));
    // The key travels with each entry as its data and is what gets read back, so labels can be
    // reworded or entries reordered without changing the stored setting.
    for (AppearanceMode mode : {AppearanceMode::System, AppearanceMode::Light, AppearanceMode::Dark})
        appearance->addItem(appearanceModeLabel(mode), appearanceModeKey(mode));
    // findData gives -1 for a key not in the list; max turns that into 0, the System entry.
    appearance->setCurrentIndex(std::max(0, appearance->findData(appearanceModeKey(appearanceMode))));
    cardLayout->addWidget(cardTitle);
    cardLayout->addWidget(cardSubtitle);
    cardLayout->addWidget(appearance);
    layout->addWidget(card);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return;
    // What the pages show is taken into the project before anything it depends on changes.
    readProjectFromUi();
    // Taken before the member is overwritten, as only a change from off to on starts a check.
    // Leaving the box ticked starts none.
    const bool dailyWasOff = !checkForUpdatesDaily;
    reopenLastProjectOnLaunch = reopen->isChecked();
    openResultsAfterSolve = openResults->isChecked();
    checkForUpdatesDaily = daily->isChecked();
    appearanceMode = appearanceModeFromKey(appearance->currentData().toString());
    saveAppSettings();
    // Switched on now: a check that was never made, or is a day old, runs at once, not at the next
    // hourly tick.
    if (dailyWasOff && checkForUpdatesDaily)
        checkForUpdatesIfDue();
    // Needs the new appearanceMode, so it has to follow the assignment above.
    applyCurrentTheme();
    headerStatusLabel->setText(QStringLiteral("Updated preferences at ") + clockStamp());
    statusLabel->setText(QStringLiteral("Preferences saved."));
}

// Edits the export folder, the efficiencies and the units. The order after acceptance matters: the
// pages must be read before the unit system changes, or numbers typed in the old units would be
// taken as the new ones.
void MainWindow::openEngineeringSettingsDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("engineeringSettingsDialog"));
    dialog.setWindowTitle(QStringLiteral("Engineering Settings"));
    dialog.resize(620, 380);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(hintLabel(
        QStringLiteral("Persistent engineering defaults used when starting new projects and exporting work product."),
        QStringLiteral("color: #6e6e73; background: transparent;")));
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(12);
    auto* exportDir = new QLineEdit(defaultExportDirectory);
    exportDir->setObjectName(QStringLiteral("exportDirectoryEdit"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    browse->setObjectName(QStringLiteral("exportDirectoryBrowseButton"));
    auto* dirRow = new QHBoxLayout;
    dirRow->setContentsMargins(0, 0, 0, 0);
    dirRow->setSpacing(8);
    dirRow->addWidget(exportDir, 1);
    dirRow->addWidget(browse);
    form->addRow(QStringLiteral("Default export directory"), dirRow);
    // Six significant digits are shown, and accepting reads the shown text back: a stored
    // 0.98123456 appears as 0.981235 and is kept as that. The number is written with a decimal
    // point, as efficiencyFromText expects.
    auto* combustion = new QLineEdit(QString::number(defaultCombustionEfficiency, 'g', 6));
    combustion->setObjectName(QStringLiteral("combustionEfficiencyEdit"));
    auto* nozzle = new QLineEdit(QString::number(defaultNozzleEfficiency, 'g', 6));
    nozzle->setObjectName(QStringLiteral("nozzleEfficiencyEdit"));
    form->addRow(QStringLiteral("Default combustion efficiency"), combustion);
    form->addRow(QStringLiteral("Default nozzle efficiency"), nozzle);
    auto* units = new QComboBox;
    units->setObjectName(QStringLiteral("unitSystemCombo"));
    units->addItem(QStringLiteral("US Customary"), QStringLiteral("us_customary"));
    units->addItem(QStringLiteral("SI"), QStringLiteral("si"));
    // An unknown key falls back to the first entry, US Customary.
    units->setCurrentIndex(std::max(0, units->findData(unitSystemKey(engineeringUnitSystemStorage()))));
    form->addRow(QStringLiteral("Engineering units"), units);
    layout->addLayout(form);
    layout->addWidget(hintLabel(QStringLiteral("Units apply to engineering inputs, results, trade studies, and exported reports."),
                                QStringLiteral("color: #6e6e73; font-size: 12px; background: transparent;")));
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Passing the dialog as context ties the connection to its lifetime, so the captured reference
    // and the edit are not used after it is gone.
    connect(browse, &QPushButton::clicked, &dialog, [&dialog, exportDir]() {
        // The typed folder is made only where an export writes to it, not for a look around that
        // may end in Cancel.
        const QString start = uiChooserStartFolder(exportDir->text());
        const QString chosen = QFileDialog::getExistingDirectory(
            &dialog, QStringLiteral("Choose Export Directory"), start,
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // A cancelled chooser returns an empty string, and the typed folder then stays.
        if (!chosen.isEmpty())
            exportDir->setText(chosen);
    });

    if (dialog.exec() != QDialog::Accepted)
        return;
    // Trimmed first, so a field holding only spaces counts as empty and gets the documents folder.
    defaultExportDirectory = exportDir->text().trimmed();
    if (defaultExportDirectory.isEmpty())
        defaultExportDirectory = documentsFolder();
    // Unusable input gives the built-in default, not the value held before: with 0.95 set, typing
    // "abc" leads to 0.98.
    defaultCombustionEfficiency = efficiencyFromText(combustion->text(), 0.98);
    defaultNozzleEfficiency = efficiencyFromText(nozzle->text(), 0.97);
    // The pages are read in the units they show before the chosen ones show the same SI values.
    readProjectFromUi();
    engineeringUnitSystem = unitSystemFromKey(units->currentData().toString());
    saveAppSettings();
    // Runs after the member holds the chosen system, and the pages are then written again from the
    // project that was read above.
    refreshEngineeringUnitUi();
    applyProjectToUi();
    // Accepting always counts as an edit of the project, as a changed default can change a solve.
    markCaseDirty();
    headerStatusLabel->setText(QStringLiteral("Updated engineering settings at ") + clockStamp());
    statusLabel->setText(QStringLiteral("Engineering settings saved."));
}

} // namespace thlm
