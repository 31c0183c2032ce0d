#pragma once

#include "ui/material_library_ui.h"
#include "ui/previous_solve_curves.h"
#include "ui/theme.h"
#include "app/window/solve_outcome.h"
#include "app/window/update_check.h"
#include "project/aero3d_settings.h"
#include "project/custom_propellant.h"
#include "project/material_record.h"
#include "project/motor_file_data.h"
#include "project/project_data.h"
#include "project/repository.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QLockFile;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QImage;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class SimpleLineChart;

namespace thlm {

class ComparePanel;
class MotorCatalogDialog;
struct ComparePages;
struct CalibrationResult;
struct LiquidDefinitionPages;
struct LiquidReviewPages;
struct OpenMotorImport;
struct SolidPages;
struct HybridPages;
struct FlightPages;
struct FlowfieldPages;
struct FlowfieldPlumeDomainAdequacy;
struct FlowfieldReportExtras;
struct EulerSolverResult;
struct FlowfieldSolverPreset;
struct FlowfieldSolveOutput;
struct FlowfieldSolveProgress;
struct EulerSolverSettings;
struct TransientSolveSettings;
namespace studio {
struct TunnelRequest;
class VehicleStudio;
}
struct MotorReportWriters;
struct FlightResultsPage;
struct HybridSizingTargets;
struct BurnVideoSettings;
struct Body3dRequest;
namespace aero3d {
enum class RunKind : int;
struct FlightRun;
struct FlightVideoSettings;
class LiveVideo;
}  // namespace aero3d
struct BodyFlowPicture;
struct SolidSizingTargets;
namespace motorui {
class GrainSketch;
}

// The one main window: every page, the project and the solvers meet here. Its methods live in
// files by concern: construction and frame (main_window.cpp), layout (main_window_layout.cpp),
// menus (main_window_menus.cpp), settings and their dialogs (main_window_settings.cpp), page
// navigation (main_window_navigation.cpp), the project on the pages (main_window_project_ui.cpp),
// the modified and stale marks (main_window_stale.cpp), custom propellants, input warnings and
// units (main_window_inputs.cpp), the project's life (main_window_lifecycle.cpp), the recovery
// copy (main_window_recovery.cpp), new projects and the engine type (main_window_new_project.cpp),
// vehicle-flight projects (main_window_vehicle_project.cpp), the state row
// (main_window_state_row.cpp), the Home page (main_window_home.cpp), the update check
// (main_window_updates.cpp), the Help dialogs (main_window_help.cpp) and the self-test hooks
// (main_window_test_hooks.cpp).
class MainWindow : public QMainWindow {
public:
    // The kinds of a new project, in the order of the New project chooser.
    enum NewProjectKind { VehicleFlight = 0, SolidMotor = 1, HybridMotor = 2, LiquidEngine = 3 };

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

    // The project on the pages. applyProjectToUi and readProjectFromUi run the pages' own apply
    // and read functions in this order: Program, Engine, Propellants, Hardware, the Home summary,
    // the liquid mode fields, Pressurization, Mass Budget, the liquid results, then solid,
    // hybrid and flight, and last the engine-type view.
    void applyProjectToUi();
    void readProjectFromUi();
    bool readProjectFromUiChecked(const QString& action);
    ProjectData testProjectAfterUiRoundTrip(const ProjectData& input, EngineeringUnitSystem system,
                                            QList<QString>& messages);
    // Number fields that could not be read in the last readProjectFromUi, with one message each.
    QList<QLineEdit*> unparsableFields;
    QStringList unparsableFieldMessages;

    // Liquid engine definition pages (pages/liquid_definition): Program, Engine, Propellants,
    // Hardware, Pressurization, Mass Budget and Library, with the matched-expansion and O/F tools.
    QWidget* buildProjectTab();
    QWidget* buildSizingTab();
    QWidget* buildPropellantTab();
    QWidget* buildHardwareTab();
    QWidget* buildPressurizationTab();
    QWidget* buildMassBudgetTab();
    QWidget* buildCustomPropellantTab();
    void applyProgramPage();
    void readProgramPage();
    void applyEnginePage();
    void readEnginePage();
    void applyPropellantsPage();
    void readPropellantsPage();
    void applyHardwarePage();
    void readHardwarePage();
    void applyPressurizationPage();
    void readPressurizationPage();
    void applyMassBudgetPage();
    void readMassBudgetPage();
    void syncSolveModeUi();
    void syncFeedBoundaryUi();
    void syncSizingModeUi();
    void applySizingFieldEmphasis();
    void syncPressurizationTypeUi();
    void updatePressurizationUi();
    void updateMassBudgetUi();
    void runFindMatchedEps();
    void runOptimizeOF();
    void loadAndShowCustomPropellants();
    void addCustomPropellant();
    void deleteSelectedCustomPropellant();
    // The widgets of these pages; null pointers until buildUi.
    std::unique_ptr<LiquidDefinitionPages> liquidDefinition;
    // The Studies page's unit-bearing output labels and table headers.
    void refreshStudiesUnitTexts();

    // Liquid Solve, Review, Studies and Calibration pages (pages/liquid_review).
    QWidget* buildResultsTab();
    QWidget* buildTradeStudyTab();
    QWidget* buildTestCalibrationTab();
    void exportReport();
    void exportReportPngs();
    void exportDxf();
    void runMixtureSweep();
    void updateSweepChart();
    void run2dContourSweep();
    void exportSweepPng();
    void exportSweepSvg();
    void exportSweepPdf();
    void runTestCalibration();
    void rebuildCalibrationResults(const CalibrationResult& result);
    // The Calibration page's input labels in the current unit system.
    void refreshCalibrationUnitTexts();
    // The contour map's placeholder in the theme's colours.
    void restyleContourMapLabel();
    // The widgets of these pages; null pointers until buildUi.
    std::unique_ptr<LiquidReviewPages> liquidReview;
    // Stand-ins for tests and self-tests: when set, the exports call them with the dialog's caption,
    // suggested path and filter (the folder dialog with its caption and start folder) and take the
    // path returned (empty for Cancel) in place of the dialog; the DXF options hook gets the dialog
    // in place of exec() and gives its result; the coupled-solve hook is called once per iteration
    // with the convergence dialog, before its events are processed; the liquid-solve hook is called
    // as a liquid solve starts (the Solve command's, and each study point's), where what it throws
    // is the solver's failure.
    std::function<QString(const QString&, const QString&, const QString&)> exportFileDialogHook;
    std::function<QString(const QString&, const QString&)> exportFolderDialogHook;
    std::function<int(QDialog&)> dxfOptionsDialogHook;
    std::function<void(QDialog&, int)> coupledIterationHook;
    std::function<void()> liquidSolveHook;
    // A flow solve in progress refuses the Solve command unless it allows its own nested call.
    bool flowSolveRunning = false;
    QString runningFlowSolveName;
    bool nestedMotorSolveAllowed = false;
    // One vehicle flow solve at a time (pages/flight/main_window_flight_guard.cpp): the guard takes
    // the lock or refuses with a sentence on the status line; its release frees it on every way out.
    class FlowSolveGuard {
    public:
        FlowSolveGuard(MainWindow& window, const QString& name);
        ~FlowSolveGuard();
        FlowSolveGuard(const FlowSolveGuard&) = delete;
        FlowSolveGuard& operator=(const FlowSolveGuard&) = delete;
        bool held = false;

    private:
        MainWindow& window;
    };
    void lockForFlowSolve(bool solving);
    // Open, New, Restore and Quit while a flow solve holds the lock: true (and a status sentence)
    // when the command must not go on. Quit also cancels the solve and closes once it has ended.
    bool refusedWhileFlowSolveRuns();
    bool closeRequestedDuringFlowSolve();
    bool solveButtonWasEnabled = false;
    bool closeAfterFlowSolve = false;
    // The running worker's cancel flag, so that Quit can stop it; null when none runs.
    std::atomic<bool>* runningFlowSolveCancel = nullptr;
    // Run estimates and the memory guard of the 3-D runs and solves (pages/flight/run_estimate.h).
    QString runEstimateText(unsigned long cells, int frames, double iterations, double& bytes) const;
    bool runFitsInMemory(double bytes, const QString& what);
    // Stand-in for tests: the memory guard's warning box (title, text) when set.
    std::function<void(const QString&, const QString&)> flowWarningHook;
    // The key texts of the vehicle flows held on the Flight tab (pages/flight/vehicle_flow_keys.h).
    QString launchFlowKey() const;
    QString bodyFlowKey() const;
    QString body3dSweepKey() const;
    QString body3dKey() const;
    QString flightRunKey() const;
    // The Flight page's "Launch video…" button (pages/flight/main_window_flight_launch_video.cpp).
    void exportLaunchVideoFromUi();
    // "Solve the flow" of the launch replay: the motor's launch flow (main_window_flight_launch_flow.cpp).
    void solveLaunchFlowFromUi();
    // The one 3-D vehicle flow solve (pages/flight/main_window_flight_body3d.cpp): every caller
    // holds a FlowSolveGuard around it. A null meshSettings means the Aerodynamics card's.
    bool solveBody3dAt(const Body3dRequest& request, const aero3d::MeshSettings* meshSettings, int maxIterations,
                       bool interactive, QString& error);
    void solveBody3dFromUi();
    bool body3dSetup(bool viscous, double timeS, aero3d::MeshSettings& mesh, aero3d::FlowSettings::Jet& jet,
                     QString& error) const;
    void showBody3d();
    QString body3dStatusText() const;
    void showFlowSolveProgress(const QString& text);
    // The settings and history of the present 3-D solve, tagged with its result; a refusal's reason
    // into `error` and, as "Not solved: …", onto the studio's flow card.
    void rememberBody3dSettings(const aero3d::MeshSettings& mesh, const aero3d::FlowSettings& flow);
    void rememberBody3dHistory(std::vector<std::pair<int, double>> history);
    void reportBody3dFailure(QString& error, const QString& text);
    // The Mach and angle sweep and its 3-D aero table (pages/flight/main_window_flight_sweep.cpp).
    void solveBody3dSweepFromUi();
    void updateAeroTableCharts();
    void setAeroTableUse(bool use);
    // Stand-in for tests: the sweep's confirmation (title, text); true goes on. Unset: a question box.
    std::function<bool(const QString&, const QString&)> flowQuestionHook;
    // The 3-D runs through the flight and from start-up, their live video and the flow video
    // (pages/flight/main_window_flight_runs3d.cpp, main_window_flight_run_video.cpp).
    void solveFlightRunFromUi();
    bool flightRunDialog(int& instants, double& from, double& to, double& slowestMach, int& iterations, int cells,
                         bool& liveVideo, QImage* picture);
    void solveStartUpFromUi();
    bool startUpDialog(double& bodyLengths, int& frames, int& stepsPerFrame, int& innerIterations, double bodyLengthM,
                       double freeStreamSpeedMS, int cells, bool& fromSolvedFlow, const QString& solvedFlowLabel,
                       bool& liveVideo, QImage* picture);
    bool videoSettingsDialog(aero3d::RunKind kind, int frames, bool live, aero3d::FlightVideoSettings& settings);
    std::shared_ptr<const aero3d::FlightRun> singleSolveRun() const;
    void exportFlightRunVideoFromUi();
    bool prepareLiveVideo(aero3d::FlightRun prototype, int frames, std::unique_ptr<aero3d::LiveVideo>& video,
                          int& keepEvery);
    void finishLiveVideo(aero3d::LiveVideo& video, const aero3d::FlightRun& run);
    // Stand-in for tests: the run and video dialogs are handed over in place of exec(); true accepts.
    std::function<bool(QDialog&)> runDialogHook;
    // The axisymmetric body flow and its CFD drag table (pages/flight/main_window_flight_body_flow.cpp).
    void solveBodyFlowFromUi(bool sweep);
    void showBodyFlow(const std::shared_ptr<const BodyFlowPicture>& picture);
    QString bodyFlowStatusText(const BodyFlowPicture& picture) const;
    void setBodyFlowTableUse(bool use);
    // The studio's wind-tunnel solve for the self-tests: the motor and flight solved again, then the
    // one 3-D solve path with the caller's mesh and iteration limit (main_window_flight_studio_test.cpp).
    bool testSolveStudioFlow(const studio::TunnelRequest& request, const aero3d::MeshSettings& meshSettings,
                             int maxIterations, QString& error, bool interactive);
    // The rest of the self-tests' flow-solve surface (main_window_flight_test_hooks.cpp).
    qsizetype testBody3dCells() const;
    QString testBody3dMeshStatus() const;
    bool testSolveStudioFlowWithJet(const studio::TunnelRequest& request, QString& error);
    void testCallFlowSolveEntries(const studio::TunnelRequest& request);
    bool keepStudioStudy(QString* reason, const QString& name);
    // Solid motor pages (pages/solid): Motor, Propellant, Grain with the port editor, Review with
    // its charts and burn instant, the port flow, the exports, the burn video, the openMotor
    // import and the page capture.
    QWidget* buildSolidEngineTab();
    QWidget* buildSolidPropellantTab();
    QWidget* buildSolidGrainTab();
    QWidget* buildSolidReviewTab();
    void applySolidPropellantToUi();
    void appendSolidRangeRow(const BurnRateRange& range);
    void sizeSolidFromTargets();
    SolidSizingTargets solidTargetsFromUi() const;
    void setSolidGrainRow(int row, const SolidGrainSegment& segment);
    void appendSolidGrainRow(const SolidGrainSegment& segment);
    std::vector<SolidGrainSegment> solidGrainFromTable() const;
    void updateSolidGrainSummary();
    void loadSolidPortEditor();
    void applySolidPortEditor();
    void importSolidPortOutline();
    void updateSolidTargetCheck();
    void updateSolidCharts();
    void setSolidFlowInstantFromUi(int point);
    void solveSolidPortFlowFromUi();
    void exportSolidCurve(bool eng);
    void exportSolidReport(bool pngs);
    EngineSolveResult solidReportResult() const;
    // The curve and report exports' steps, shared by the solid and hybrid pages; `kind` names the
    // motor in the refusal.
    void exportMotorCurve(bool eng, const QString& kind, const std::function<bool()>& solved,
                          const std::function<QString()>& text);
    void exportMotorReport(bool pngs, const MotorReportWriters& writers);
    bool testExportSolidReport(const QString& path, QString& error) const;
    void exportBurnVideoFromUi();
    bool burnVideoDialog(BurnVideoSettings& settings, QImage* picture);
    void importOpenMotorMotor();
    void applyOpenMotorImport(OpenMotorImport& import, const QString& fileName);
    QMessageBox* openMotorImportBox(const OpenMotorImport& import, const QString& fileName);
    bool captureSolidPages(const QString& folder);
    std::unique_ptr<SolidPages> solidPages;
    PreviousSolveCurves previousSolve;
    // Hybrid motor pages (pages/hybrid): Motor with the feed modes, and Grain.
    QWidget* buildHybridEngineTab();
    QWidget* buildHybridGrainTab();
    void syncHybridFeedUi();
    void sizeHybridFromTargets();
    HybridSizingTargets hybridTargetsFromUi() const;
    void updateHybridGrainSummary();
    QWidget* buildHybridReviewTab();
    void updateHybridCharts();
    void setHybridFlowInstantFromUi(int index);
    void updateHybridTargetCheck();
    void exportHybridCurve(bool eng);
    void exportHybridReport(bool pngs);
    std::unique_ptr<HybridPages> hybridPages;
    // Flight pages (pages/flight): the tab frame with its replay and section view, the vehicle
    // builder with its part tables and fin sets, the launch, recovery and second-stage cards, the
    // motor source and commercial motor cards, the design tools, the Aerodynamics card and the
    // Vehicle Studio page. The results cards under the replay and the Dispersion card are the
    // results page's (below).
    QWidget* buildFlightTab();
    QWidget* buildVehicleBuilderCard();
    QWidget* buildFlightLaunchCard();
    QWidget* buildFlightStageCard();
    QWidget* buildAerodynamicsCard();
    QWidget* buildVehicleStudioPage();
    void syncStudioFromProject();
    // Vehicle Studio hosting (pages/flight/main_window_flight_studio.cpp).
    void applyStudioEdit(const ProjectData& edited, const QString& text);
    void syncStudioFromResults();
    void solveStudioFlow(const studio::TunnelRequest& request);
    void showStudioFlow();
    void showStudioStudies();
    bool restoreStudioStudy(int index, QString* reason);
    bool solveStudioStudyAgain(int index, QString* reason);
    // The studio page for the self-tests (no dialogs); null before the Flight tab is built.
    studio::VehicleStudio* testStudio() const;
    void updateVehicleView();
    void updateLaunchReplay();
    void syncVehicleGuideRows();
    void setVehicleTablesOpen(bool open);
    void openVehicleTablesIfNeeded();
    void appendVehicleBodyRow(const VehicleBodySection& section, double diameterAheadM);
    void appendVehicleMassRow(const VehicleMassItem& item);
    void showVehicleFinSet(const VehicleInputs& vehicle);
    void addVehicleBodyRowFromUi(bool transition);
    void addVehicleMassRowFromUi();
    void removeVehiclePartRow(QTableWidget* table);
    void switchFinSetFromUi(int index);
    void addFinSetFromUi();
    void removeFinSetFromUi();
    void syncFlightStageRows();
    void sizeParachuteFromUi();
    void importMotorFileFromUi(bool sustainer);
    void setFlightMotorSourceFromUi(bool useFile);
    void syncCommercialMotorPanels();
    void solveFromFlightPage();
    void designForApogeeFromUi();
    void sizeFinsFromUi();
    void exportVehicleBuildDrawingFromUi();
    // The edit reaction of a vehicle input: redraw the vehicle, mark the case dirty and stale.
    void vehicleInputEdited();
    QString testMotorFileLabels() const;
    QString testSolveStateText() const;
    QStringList testSizeParachute(const QString& descentRate, const QString& dragCoefficient);
    QString testCurrentMainTab() const;
    std::unique_ptr<FlightPages> flightPages;
    // Stand-ins for tests: the motor import's open-file dialog (caption, folder, filter; the path
    // returned, empty for Cancel), its choice among several motors (the summaries; the one chosen,
    // empty for Cancel), and its warning boxes (caption and text).
    std::function<QString(const QString&, const QString&, const QString&)> importFileDialogHook;
    std::function<QString(const QStringList&)> motorChoiceDialogHook;
    std::function<void(const QString&, const QString&)> flightWarningHook;
    // Flight results (pages/flight): the results and dispersion cards, loads, sensitivity, dispersion.
    QWidget* buildFlightResultsCards();
    QWidget* buildFlightDispersionCard();
    void updateLoadsUi();
    void updateFlightSensitivityUi(bool run);
    void updateDispersionUi();
    void runDispersionFromUi();
    std::unique_ptr<FlightResultsPage> flightResults;
    // Flowfield Studio (pages/flowfield): the "Nozzle and plume" page of Motor CFD, its presets,
    // mesh and preflight, the background solve with its progress dialog, the completion, the
    // transient playback and the full-screen viewer.
    QWidget* buildFlowfieldTab();
    static QList<FlowfieldSolverPreset> flowfieldSolverPresets();
    void showFlowfieldPresetDescription(int index);
    void updateFlowfieldLimiterEnabled();
    void applyFlowfieldSolverPreset(int index);
    void applyFlowfieldTransientPreset(int preset);
    void applyFlowfieldMeshControls();
    void updateFlowfieldMeshEstimate();
    FlowfieldPlumeDomainAdequacy currentFlowfieldPlumeDomainAdequacy() const;
    void updateFlowfieldRunStrip();
    void updateFlowfieldSolveModeUi();
    void updateFlowfieldEddyCoupleEnabled();
    void updateFlowfieldFieldAvailability();
    // The setup returns to the page's defaults for a project that enters the window; the user's
    // preferences (execution path, playback pacing) stay.
    void resetFlowfieldSetupForNewProject();
    void markFlowfieldEulerSettingsChanged();
    // A transient-only control (initial condition, time step, stop rule, frame storage, transient
    // preset) changes the next transient run, not the steady result: shown frames are dropped, the
    // steady field keeps its freshness, so that a warm start from it stays possible.
    void markFlowfieldTransientSettingsChanged();
    void updateFlowfieldEulerStatus();
    void updateFlowfieldInspectorPlots();
    void updateFlowfieldDiagnostics();
    void suggestFlowfieldTransientDt();
    bool flowfieldSteadySolverSettings(EulerSolverSettings& settings, bool plumeDomain, QString& error) const;
    void buildTransientSolveSettings(TransientSolveSettings& settings) const;
    void runFlowfieldEuler();
    void requestStopFlowfieldSolve();
    void handleFlowfieldProgress(const FlowfieldSolveProgress& sample);
    void finishFlowfieldSolve(const FlowfieldSolveOutput& output);
    // Cancels a running solve and waits (bounded) for its thread to end, so that nothing it owns is
    // torn down under it; true when no solve thread is left.
    bool stopFlowfieldSolveAndWait(int timeoutMs);
    void clearFlowfieldResults();
    void showTransientFrame(int index, bool refreshDiagnostics);
    void setTransientPlaying(bool playing);
    void anchorTransientPlaybackClock();
    void updateTransientPlaybackUi();
    void onTransientPlaybackTick();
    int ensurePlaybackSpeedItem(int code);
    void openFlowfieldFullscreenViewer();
    void setFlowfieldPresentationMode(bool on);
    bool captureFlowfieldPages(const QString& folder);
    // The probe callouts, the probe and trace panels, the manual colour range and the plume-domain
    // tools of the Flowfield Studio page.
    void chooseFlowfieldProbeFields();
    void refreshFlowfieldProbeTable();
    void refreshFlowfieldTraces();
    void applyFlowfieldManualRange();
    void applyFlowfieldPlumeDomainPreset();
    void autoSizeFlowfieldPlumeDomain();
    // Stand-in for tests: the probe-field dialog calls it instead of exec() and takes its answer.
    std::function<bool(QDialog&)> flowfieldProbeFieldsDialogHook;
    // Stand-in for tests and drivers: when set, the page's warning and question boxes call it with
    // the box instead of running it and take its answer.
    std::function<int(QMessageBox&)> flowfieldMessageBoxHook;
    int flowfieldMessageBox(QMessageBox& box);
    // The page's exports (pages/flowfield_exports). Every file export but the trace frames, the
    // mesh-trust files, the frame sequence, the results folder and the MP4 passes the gate first.
    bool prepareFlowfieldExport(const QString& what);
    QString flowfieldExportPath(const QString& caption, const QString& suffix, const QString& filter);
    QString flowfieldExportFolder(const QString& caption, const QString& startFolder);
    void exportFlowfieldPng();
    void exportFlowfieldFullDomainPng();
    void exportFlowfieldTraceFrames();
    void exportFlowfieldFieldCsv();
    void exportFlowfieldFieldVtk();
    void exportFlowfieldProbeCsv();
    void exportFlowfieldWallCsv();
    void exportFlowfieldResidualCsv();
    void exportFlowfieldProfileCsv();
    void exportFlowfieldWallProfileCsv();
    void exportFlowfieldExitProfileCsv();
    void exportFlowfieldMeshQualityCsv();
    void exportFlowfieldAmbientStudyCsv();
    void exportFlowfieldMeshTrustCsv();
    void exportFlowfieldMeshTrustJson();
    void exportFlowfieldEvidenceBundle();
    void exportFlowfieldTransientFrameSequence();
    void exportFlowfieldTransientMp4();
    // Installs `output` as a finished solve, prints the playback state, runs the MP4 export (set
    // THLM_TEST_MP4_OUT to run it without dialogs) and prints the status line it left.
    void testRunTransientMp4Export(const FlowfieldSolveOutput& output);
    // The report's steady flowfield (null unless current and no time-accurate result is shown) and
    // the viewer's extras; `extrasCarryContent` says whether the extras are worth passing.
    const EulerSolverResult* flowfieldReportAttachments(FlowfieldReportExtras& extras, bool& extrasCarryContent) const;
    // The report's notes on what it leaves out of the Flowfield Studio: a shown time-accurate
    // result's fields, a stale 2-D result; in the order they are put in front of the warnings.
    QList<QString> flowfieldReportNotes() const;
    // Stand-ins for tests: the pacing and frame-sequence dialogs call these instead of exec() and
    // take their answer (true for OK); the frame hook runs before every exported frame, after the
    // events, and cancels the export when it returns true.
    std::function<bool(QDialog&)> flowfieldMp4PacingDialogHook;
    std::function<bool(QDialog&)> flowfieldFrameSequenceDialogHook;
    std::function<bool(int)> flowfieldExportFrameHook;
    std::unique_ptr<FlowfieldPages> flowfieldPage;
    // Kept results and the Compare tab (pages/compare): reasons are sentences the callers prefix.
    bool presentResultRecord(KeptResult& record, QString* why) const;
    QString keptAlreadyReason() const;
    QString defaultKeptName() const;
    bool keepPresentResult(const QString& name, QString* why);
    bool renameKeptResult(int index, const QString& name, QString* why);
    bool removeKeptResult(int index, QString* why);
    bool renameKeptStudy(int index, const QString& name, QString* why);
    bool removeKeptStudy(int index, QString* why);
    bool canLoadKeptInputs(QString* why) const;
    bool loadKeptInputs(int index, QString* why);
    void showCompare(int page);
    ComparePanel* buildCompareTab();
    void refreshCompare();
    // The commercial motor and library-entry captures (documentation pictures only).
    bool captureCommercialMotorPages(const QString& outputDir, const QString& prefix);
    bool captureMotorLibraryEntryPages(const QString& outputDir);
    // The hybrid Propellants page with its law chart (pages/hybrid/main_window_hybrid_propellants.cpp).
    QWidget* buildHybridPropellantTab();
    void applyHybridPropellantToUi();
    void updateHybridLawChart();
    // The material library on the solid and hybrid propellant pages: the picker entries, the note,
    // the button row and its commands (pages/hybrid/main_window_material_library*.cpp).
    const std::vector<MaterialRecord>& materialLibrary(MaterialKind kind) const;
    int materialLibraryMatch(MaterialKind kind) const;
    void addMaterialLibraryItems(MaterialKind kind, QComboBox* combo);
    int materialLibraryComboIndex(MaterialKind kind, const QComboBox* combo) const;
    bool chooseMaterialLibraryItem(MaterialKind kind, const QComboBox* combo, int index);
    QString materialLibraryNote(MaterialKind kind) const;
    QWidget* buildMaterialLibraryRow(MaterialKind kind);
    void updateMaterialLibraryButtons(MaterialKind kind);
    void applyMaterialPickerToUi(MaterialKind kind);
    bool materialRecordFromPage(MaterialKind kind, MaterialRecord& record, bool allowBuiltInCopy);
    void saveToMaterialLibrary(MaterialKind kind);
    void removeFromMaterialLibrary(MaterialKind kind);
    void importMaterialLibraryFile(MaterialKind kind);
    void exportMaterialLibraryFile(MaterialKind kind);
    std::unique_ptr<MaterialLibraryUi> materialLibraryUi = std::make_unique<MaterialLibraryUi>();
    // What the solid pages use of the other page groups.
    bool captureHybridPages(const QString& folder);
    // The capture's first step: the hybrid example in place of the window's project, with no result.
    void startHybridCaptureExample();
    // A capture's project in place of the window's, set up by `setUp` on it, with nothing of the
    // project before it on the pages (pages/solid/main_window_page_capture.cpp).
    void startCaptureProject(const std::function<void(ProjectData&)>& setUp);
    // The project's motor solved as its page's Solve does; where the motor's memory ran out the
    // capture ends in its memory form, as its result pictures a solve that never ran.
    void solveMotorForCapture();
    bool captureFlightPages(const QString& folder, const QString& prefix);
    void showStudioAdvancedSetup();
    QString motorFileFlightStatus() const;
    QWidget* buildCommercialMotorCard(const QString& placement);
    QWidget* buildKeepCompareRow(const QString& objectName);
    void updateHybridOverview();
    void updateBodyFlowCharts();
    // Names the motor state the shown two-dimensional flowfield was solved for.
    QString flowfieldSnapshotKey;
    // The solve bookkeeping a driver step reads (app/window/main_window_solve_outcome.cpp): it takes
    // the count before it solves and asks afterwards whether its solve gave a fresh result of the
    // project on the pages; the Flowfield Studio's Run is asked the same, counting its installed
    // runs (pages/flowfield).
    quint64 solveCount = 0;            // results stored by a solve of the engine, motor or vehicle flight
    bool lastSolveOutOfMemory = false;  // the last Solve stored none: the memory it needed ran out
    SolveOutcome engineSolveOutcome(quint64 solvesBefore) const;
    SolveOutcome flowfieldRunOutcome(quint64 runsBefore) const;
    // The other groups' halves and refreshes the shell calls.
    void applySolidToUi();
    void readSolidFromUi();
    void applyHybridToUi();
    void readHybridFromUi();
    void applyFlightToUi();
    void readFlightFromUi();
    void readFlightInputs(FlightInputs& inputs) const;
    void updateResultsUi();
    void clearResultPresentation();
    void updateSolidResultsUi();
    void updateSolidOverview();
    void updateSolidPortFlowState();
    void updateHybridResultsUi();
    void updateFlightResultsUi();
    void syncFlightModeUi();
    void updateFlowfieldUi();
    void markFlowResultsStale();
    void clearVehicleFlowResults();
    void rememberPreviousSolve();
    void showMotorSolveState();
    // A motor Solve in three steps around the pages of its motor (app/main_window_motor_solve.cpp).
    void runMotorSolve(EngineSolveResult (*solveMotor)(const ProjectData&));
    void keepMotorSolve();
    void presentMotorSolve(const QString& motorStatus);
    void updateKeepButtons();
    void noteKeptResultsAfterSolve();
    QString flightFliesText() const;
    void solveCase();
    void solveSolidCase();
    void solveHybridCase();
    // Runs the catalogue dialog (pages/catalog/main_window_catalog.cpp) and makes the motor chosen
    // the flight's motor file, or the sustainer's.
    void browseCommercialMotorsFromUi(bool sustainer);
    // The folder of the catalogue's listing cache: "motor_catalog" beside the project database.
    QString motorCatalogCacheDirectory() const;
    void useMotorFile(const MotorFileData& file, bool sustainer);
    void layOutVehicleFromUi();
    void showVehicleStudio();
    // The catalogue dialog's stand-in for tests: when set, the motor browser calls it with the
    // dialog instead of running it and takes its answer (1 chosen, 2 import a file, else none).
    std::function<int(MotorCatalogDialog&)> motorCatalogDialogHook;

    // Widgets the page groups build and register. Edits of a solve input mark the project
    // modified and the results stale and refresh the input warnings; edits of the other inputs
    // only mark it modified. Line edits (textEdited), buttons (clicked), lists (itemClicked,
    // itemActivated) and plain-text editors (textChanged) are watched.
    void watchSolveInputs(const QList<QWidget*>& widgets);
    void watchProjectInputs(const QList<QWidget*>& widgets);
    void wireStaleWatchers();

    // Modified and stale marks.
    void markCaseDirty();
    void markResultsStale();
    void clearResultsStale();
    // Stale results become current again when the inputs on the pages are once more the ones
    // they were solved from (an undo back to the solved design); true when they did.
    bool restoreResultsIfInputsMatch();
    void updateExportButtonsForStale();
    bool confirmStaleExport(const QString& what);
    QString solveKeyHash(const ProjectData& project) const;

    // Custom propellants, input warnings and units.
    void mergeProjectCustomPropellants(const std::vector<CustomPropellant>& carried, QList<QString>& messages);
    void refreshInputWarnings();
    void refreshEngineeringUnitUi();

    // The project's life.
    void saveProject();
    void saveProjectAs();
    void loadProject();
    void openProjectFile(const QString& path);
    void importLegacyDatabase(const QString& path);
    bool maybeSaveBeforeClose();
    void openExample(const QString& resourcePath);
    void newProject();
    void startNewProject();
    void resetSolveState();
    // Stand-in for tests: when set, Save As and Load call it with the file dialog's caption, its
    // suggested path or start folder and its filter, and take the path returned (empty for Cancel)
    // in place of the dialog.
    std::function<QString(const QString&, const QString&, const QString&)> projectFileDialogHook;

    // Recovery copy.
    QString recoveryFilePath() const;
    QString recoveryInfoPath() const;
    bool ownsRecoveryCopy();
    void writeRecoveryCopy();
    void clearRecoveryCopy();
    void offerRecoveryCopy(bool ask);

    // New projects and the engine type.
    NewProjectKind presentProjectKind() const;
    void newProjectFromChooser();
    void startProjectOfKind(NewProjectKind kind);
    QWidget* wrapForEngineType(QWidget* liquid, QWidget* solid, QWidget* hybrid);
    QWidget* buildEngineTabWithTypeSelector(QWidget* liquid, QWidget* solid, QWidget* hybrid);
    void switchEngineType(EngineType type);
    void syncEngineTypeUi();
    void syncCfdPages(int stackIndex);

    // Vehicle-flight projects.
    void startVehicleProject();
    void newVehicleProject();
    void startVehicleProjectWithMotorChooser();
    void afterVehicleMotorChosen();
    void solveVehicleFlightCase();
    void syncVehicleFlightUi();
    void applyExampleLaunchAndRecovery();

    // State row and Solve button.
    QWidget* buildStateRow();
    void updateStateRow();
    void updateSolveButtonText();

    // Home page.
    QWidget* buildOverviewTab();
    QWidget* buildHomeMotorCard();
    void setHomeMotor(const SolidMotorInputs& inputs, bool hybrid);
    void fillMotorHomeCards();
    // The motor's cards with their titles and no values, as a motor shows before its first solve.
    void clearMotorHomeCards();
    void setHomeTitles(const QList<QString>& titles);

    // Update check.
    void checkForUpdatesIfDue();
    void checkForUpdates(bool interactive);
    void finishUpdateCheck(const UpdateCheckResult& result);
    // Stand-in for tests: when set, a check hands its request to this on the check's manager in
    // place of asking the site; it returns the reply to wait for, or null for a refused address.
    std::function<QNetworkReply*(QNetworkAccessManager&)> updateRequestHook;

    // Help.
    QString tutorialTitleForPage() const;
    QString tutorialUrlForPage() const;
    void openSupportDialog();
    void openThirdPartyNoticesDialog();
    void openLegalDialog();

    // Self-test hooks.
    void testNewProject(bool run, NewProjectKind kind, QMessageBox::StandardButton answer);
    QDialog* testNewProjectDialog();
    void testRestoreRecoveryCopy(std::vector<CustomPropellant> stored);
    QString testWriteRecoveryCopy();
    void testUseMotorFileAndLayOut(const MotorFileData& file);
    bool testExportButtonsEnabled(QString* tooltip) const;
    QString testSolveStateLabel() const;
    QStringList testVisibleMainTabs() const;
    QStringList testVisibleDefinePages() const;
    void testSetJetRequested(bool on);
    QString testStateRowText();
    void testShowPage(const QString& page, const QString& tab);
    QString testSolveButtonText() const;
    QString testStatusText() const;
    void testSolveMotorCase();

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
    bool recoveryFailureShown = false;
    QString defaultExportDirectory;
    bool reopenLastProjectOnLaunch = true;
    bool openResultsAfterSolve = true;
    bool checkForUpdatesDaily = false;
    QLabel* updateLinkLabel = nullptr;
    QTimer* updateTimer = nullptr;
    QNetworkAccessManager* updateNetworkManager = nullptr;
    bool updateCheckInFlight = false;
    bool updateCheckInteractive = false;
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
    // Counts the projects put into the window; page code compares it with a copy it kept.
    int projectGeneration = 0;
    QMessageBox::StandardButton presetSaveAnswer = QMessageBox::NoButton;
    bool presetSaveAnswerSet = false;
    // The kept record whose inputs were loaded last; emptied by every edit (markCaseDirty).
    QString presentKeptResultId;
    long motorSolveCount = 0;

    // Widgets of other page groups that the shell writes; null until their page is built.
    QLabel* inputWarningLabel = nullptr;   // Engine page
    QLabel* reviewStaleBanner = nullptr;   // liquid Review page
    QLabel* reviewStatusLabel = nullptr;
    QLabel* reviewExportStatusLabel = nullptr;
    QTabWidget* flightTabs = nullptr;      // Flight page
    QLabel* flightBasisLabel = nullptr;
    QWidget* solidBurnInstantCard = nullptr;
    QWidget* solidPortFlowCard = nullptr;
    QWidget* hybridBurnInstantCard = nullptr;
    QList<QAbstractButton*> tradeSweepAxisButtons;  // Studies page
    // The Flight page's kept copy of the built vehicle; emptied whenever the project is replaced.
    VehicleInputs keptBuiltVehicle;
    int solidPortFlowInstant = -1;

    // Engine-type stacks and selector.
    QList<QStackedWidget*> engineTypeStacks;
    QList<QPushButton*> engineTypeButtons;

    // State row.
    QPushButton* motorChip = nullptr;
    QPushButton* flightChip = nullptr;
    QPushButton* flowChip = nullptr;
    bool stateRowUpdating = false;
    int noticedProjectGeneration = 0;

    // Home page.
    QPushButton* homeStartDesignButton = nullptr;
    QPushButton* homeStartCommercialButton = nullptr;
    QLabel* homeClassLabel = nullptr;
    QList<QLabel*> homeMetricValues;
    QList<QLabel*> homeMetricTitles;
    QWidget* homeThrustCard = nullptr;
    SimpleLineChart* homeThrustChart = nullptr;
    QLabel* homeCaseProjectLabel = nullptr;
    QLabel* homeCaseSizingLabel = nullptr;
    QLabel* homeCasePropellantLabel = nullptr;
    QWidget* homeMotorCard = nullptr;
    motorui::GrainSketch* homeGrainSketch = nullptr;
    QLabel* homeMotorLabel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildCompositePage(QTabWidget*& tabs, const QStringList& pages, QListWidget*& sectionList,
                                int minimumWidth, int maximumWidth, int listMinimumHeight, QWidget* titleCard,
                                const QList<QWidget*>& pageWidgets);
    bool mainSectionAvailable(const QString& title) const;
    void applyHomeSummary();
    // The Home summary's detail block: the propellants and the last result's thermochemistry source.
    void applyHomeDetail();
    // Writes again what applyProjectToUi writes from the last result (the Home detail, the
    // pressurization and mass budget pages), once a replacement has reset that result.
    void applyResultDependentTexts();
    // Puts a replacing project into the window's state: the kept vehicle is emptied, the
    // generation counted, and what the pages said of the previous project's work let go.
    void noteProjectReplaced();
    // The solve-affecting and project-only edit slots of the watchers.
    void solveInputEdited();

    bool pagesBuilt = false;
    bool staleWatchersWired = false;
    QList<QWidget*> solveInputWidgets;
    QList<QWidget*> projectInputWidgets;
    bool lockSkipNoticeShown = false;

public:
    // The Compare tab's panel and keep buttons, and what keeping remembers (pages/compare).
    std::unique_ptr<ComparePages> comparePages;
};

} // namespace thlm
