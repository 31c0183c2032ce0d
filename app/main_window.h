#pragma once

#include "app/ui/theme.h"
#include "project/custom_propellant.h"
#include "project/material_record.h"
#include "project/project_data.h"
#include "project/repository.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QLockFile;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace thlm {

// The one main window: every page, the project and the solvers meet here. Its methods live in
// files by concern: construction and frame (main_window.cpp), layout (main_window_layout.cpp),
// menus (main_window_menus.cpp), settings and their dialogs (main_window_settings.cpp) and page
// navigation (main_window_navigation.cpp).
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(const QString& databasePath, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Frame.
    void setStatus(const QString& text);
    void updateWindowTitle();
    void toggleFullScreen();
    void applyDefaultProjectSettings();
    void loadMaterialLibraries();
    void openStudioDemo();

    // Layout and theme.
    void buildUi();
    void applyFieldValidators();
    void applyNumberOnlyFields();
    void applyCurrentTheme();
    void refreshThemeSensitiveUi();
    void updateHeaderLogo();
    QString themedPill(char tone) const;
    // A form row whose label carries its unit: "baseLabel" and "unitKind" let a change of unit
    // system relabel it.
    void addFormRow(QFormLayout* layout, const QString& label, QLineEdit*& edit, const QString& text,
                    const QString& kind);

    // Menus.
    void buildMenuBar();

    // Settings.
    void loadAppSettings();
    void saveAppSettings();
    void openPreferencesDialog();
    void openEngineeringSettingsDialog();

    // Navigation.
    void showMainSection(const QString& page, int defineIndex);
    QWidget* buildCfdTab();
    void showCfdPage(const QString& tab);
    QString flowfieldEngineName() const;
    double flowfieldChamberPressurePa() const;
    double flowfieldExpansionRatio() const;

    // Shared members read by every page group.
    QString titlePrefix;
    QList<QWidget*> numberFieldPages;
    QListWidget* defineSectionList = nullptr;
    QMenu* openExampleMenu = nullptr;
    QMenu* windowMenu = nullptr;
    QWidget* defineMotorCard = nullptr;
    Repository repository;
    std::vector<MaterialRecord> solidPropellantLibrary;
    std::vector<MaterialRecord> regressionLawLibrary;
    QStringList materialLibraryMessages;
    ProjectData project;
    ProjectData solvedProject;
    EngineSolveResult lastResult;
    bool hasResult = false;
    bool projectModified = false;
    QString currentFilePath;
    bool resultsStale = false;
    bool applyingProjectToUi = false;
    QString lastSolveKey;
    QAction* fullScreenAction = nullptr;
    bool maximizedBeforeFullScreen = false;
    QTimer* recoveryTimer = nullptr;
    QLockFile* recoveryLock = nullptr;
    QString defaultExportDirectory;
    bool reopenLastProjectOnLaunch = true;
    bool openResultsAfterSolve = true;
    bool checkForUpdatesDaily = false;
    QLabel* updateLinkLabel = nullptr;
    QTimer* updateTimer = nullptr;
    double defaultCombustionEfficiency = 0.98;
    double defaultNozzleEfficiency = 0.97;
    EngineeringUnitSystem engineeringUnitSystem = EngineeringUnitSystem::UsCustomary;
    AppearanceMode appearanceMode = AppearanceMode::System;
    QLabel* statusLabel = nullptr;
    QLabel* headerStatusLabel = nullptr;
    QLabel* solveStatePill = nullptr;
    QLabel* headerLogoLabel = nullptr;
    QPushButton* exportPdfButton = nullptr;
    QPushButton* exportDxfButton = nullptr;
    QPushButton* exportPngsButton = nullptr;
    QTabWidget* mainTabs = nullptr;
    QTabWidget* defineTabs = nullptr;
    QTabWidget* systemsTabs = nullptr;
    QTabWidget* cfdTabs = nullptr;
    QPushButton* solveButton = nullptr;
    std::vector<CustomPropellant> storedCustomPropellants;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // An operation whose page group is not part of this build: says so on the status line.
    void reportUnavailable(const QString& what);
    QWidget* buildCompositePage(QTabWidget*& tabs, const QStringList& pages, QListWidget*& sectionList,
                                int minimumWidth, int maximumWidth, int listMinimumHeight, QWidget* titleCard);
    bool mainSectionAvailable(const QString& title) const;
};

} // namespace thlm
