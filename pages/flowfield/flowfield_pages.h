#pragma once

// The widgets and state of the Flowfield Studio page ("Nozzle and plume" of Motor CFD): the run
// strip and workflow accordion, the solve and mesh controls, the viewer with its playback bar, the
// background solve in flight and the result it installed. MainWindow holds one of these.

#include "engine/engine_profile.h"
#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/mesh_settings.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/euler/euler_settings.h"
#include "flowfield/transient/transient_records.h"
#include "pages/flowfield/flowfield_page_hosts.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QThread;
class QTimer;
class QToolButton;
class QWidget;

namespace thlm {

class FlowfieldView;
class FlowfieldSolveWorker;
class FlowfieldResidualPlot;
class FlowfieldProfilePlot;

// The solve-mode selector and the transient settings box, in the order they stand.
struct FlowfieldTransientControls {
    QComboBox* solveModeCombo = nullptr;
    QWidget* settingsBox = nullptr;
    QComboBox* initialConditionCombo = nullptr;
    QComboBox* dtModeCombo = nullptr;
    QLineEdit* dtEdit = nullptr;
    QLineEdit* targetCflEdit = nullptr;
    QPushButton* suggestButton = nullptr;
    QComboBox* stopByCombo = nullptr;
    QLineEdit* stepsEdit = nullptr;
    QLineEdit* finalTimeEdit = nullptr;
    QLineEdit* saveEveryEdit = nullptr;
    QLineEdit* frameIntervalEdit = nullptr;
    QLineEdit* maxFramesEdit = nullptr;
    QComboBox* presetCombo = nullptr;
    QLabel* noteLabel = nullptr;
};

// The frame scalars already computed for the shown field, so that replaying a clip does not
// recompute them: keyed by frame, field and the result's generation.
struct FlowfieldFrameScalarCache {
    struct Entry {
        int frame = -1;
        int field = -1;
        std::int64_t generation = -1;
        std::vector<double> values;
    };
    static constexpr std::size_t kCapacity = 48;
    std::vector<Entry> entries;  // most recently used last
    int hits = 0;    // since the last clear
    int builds = 0;  // since the last clear
    const std::vector<double>* find(int frame, int field, std::int64_t generation);
    const std::vector<double>& insert(int frame, int field, std::int64_t generation, std::vector<double> values);
    void clear()
    {
        entries.clear();
        hits = 0;
        builds = 0;
    }
};

struct FlowfieldPages {
    // Frame.
    QWidget* studioCard = nullptr;
    QWidget* viewerCard = nullptr;
    QWidget* accordion = nullptr;
    QPushButton* runButton = nullptr;
    QLabel* stripReadiness = nullptr;
    QLabel* stripEngine = nullptr;
    QLabel* stripMesh = nullptr;
    QLabel* stripBackend = nullptr;
    QLabel* stripState = nullptr;
    QComboBox* fieldCombo = nullptr;
    QComboBox* sceneCombo = nullptr;
    int currentField = 0;

    // Presets and solve.
    QComboBox* presetCombo = nullptr;
    QLabel* presetDescriptionLabel = nullptr;
    FlowfieldTransientControls transient;
    QComboBox* maxItersCombo = nullptr;
    QComboBox* strategyCombo = nullptr;
    QComboBox* backendCombo = nullptr;
    QComboBox* accuracyCombo = nullptr;
    QComboBox* limiterCombo = nullptr;
    QComboBox* convergenceMetricCombo = nullptr;
    QComboBox* adaptiveCflCombo = nullptr;
    QComboBox* stagnationPolicyCombo = nullptr;
    QComboBox* residualPointsCombo = nullptr;
    QLineEdit* cflCapEdit = nullptr;
    QLineEdit* residualToleranceEdit = nullptr;
    QLineEdit* stagnationWindowEdit = nullptr;
    QLineEdit* stagnationFactorEdit = nullptr;

    // Setup: domain and physics.
    QCheckBox* plumeDomainCheck = nullptr;
    QCheckBox* plumeGuidesCheck = nullptr;
    QComboBox* plumePresetCombo = nullptr;
    QPushButton* plumePresetApplyButton = nullptr;
    QComboBox* plumeStudyCombo = nullptr;
    QPushButton* plumeAutoSizeButton = nullptr;
    QCheckBox* viscousCheck = nullptr;
    QComboBox* wallThermalCombo = nullptr;  // 0 adiabatic, 1 fixed temperature
    QLineEdit* wallTemperatureEdit = nullptr;
    QComboBox* turbulenceCombo = nullptr;
    QCheckBox* eddyCoupleCheck = nullptr;
    QCheckBox* exhaustTracerCheck = nullptr;

    // Mesh & Preflight.
    QSpinBox* axialCellsSpin = nullptr;
    QSpinBox* radialCellsSpin = nullptr;
    QDoubleSpinBox* throatRefinementSpin = nullptr;
    QDoubleSpinBox* wallRefinementSpin = nullptr;
    QDoubleSpinBox* exitRefinementSpin = nullptr;
    QSpinBox* plumeAxialCellsSpin = nullptr;
    QDoubleSpinBox* plumeLengthSpin = nullptr;
    QDoubleSpinBox* farfieldRadiusSpin = nullptr;
    QDoubleSpinBox* upstreamOffsetSpin = nullptr;
    QDoubleSpinBox* lipClearanceSpin = nullptr;
    QCheckBox* moveAmbientBoundaryCheck = nullptr;
    QTextEdit* meshPreflightText = nullptr;
    QLabel* meshEstimateLabel = nullptr;

    // Viewer.
    QLabel* infoLabel = nullptr;
    QLabel* eulerStatusLabel = nullptr;
    QWidget* eulerStatusBox = nullptr;  // scrolls the status label
    QLabel* runNoteLabel = nullptr;
    QPushButton* presentationButton = nullptr;
    QPushButton* exportButton = nullptr;
    QButtonGroup* toolGroup = nullptr;
    QLabel* toolHintLabel = nullptr;
    FlowfieldView* view = nullptr;
    QCheckBox* meshCheck = nullptr;
    QCheckBox* legendCheck = nullptr;
    QCheckBox* inspectorCheck = nullptr;
    // Overlays and colour of the Results Viewer section.
    QCheckBox* streamlinesCheck = nullptr;
    QCheckBox* vectorsCheck = nullptr;
    QComboBox* seedCountCombo = nullptr;
    QPushButton* playParticlesButton = nullptr;
    QPushButton* resetParticlesButton = nullptr;
    QComboBox* particleSpeedCombo = nullptr;
    QComboBox* trailCombo = nullptr;
    QComboBox* colormapCombo = nullptr;
    QCheckBox* reverseCheck = nullptr;
    QCheckBox* logCheck = nullptr;
    QCheckBox* autoRangeCheck = nullptr;
    QLineEdit* rangeMinEdit = nullptr;
    QLineEdit* rangeMaxEdit = nullptr;
    QPushButton* rangeResetButton = nullptr;
    QComboBox* rangeClipCombo = nullptr;
    QCheckBox* detailsHudCheck = nullptr;
    // The probe and trace panels under the picture; they mirror the view's probes and seeds.
    QTableWidget* probeTable = nullptr;
    QLabel* probeCountLabel = nullptr;
    bool probeTableUpdating = false;
    QLabel* traceSeedLabel = nullptr;
    QPushButton* tracePlayButton = nullptr;
    QColor traceColor = QColor(0x0f, 0x76, 0x6e);
    QWidget* inspectorPanel = nullptr;
    FlowfieldResidualPlot* inspectorResidualPlot = nullptr;
    FlowfieldProfilePlot* inspectorProfilePlot = nullptr;
    QTabWidget* inspectionTabs = nullptr;
    QTabWidget* diagnosticsTabs = nullptr;
    QWidget* cardsBox = nullptr;  // the status cards' slot

    // Playback bar.
    QWidget* playbackBar = nullptr;
    QSlider* playbackSlider = nullptr;
    QPushButton* playbackFirstButton = nullptr;
    QPushButton* playbackPrevButton = nullptr;
    QPushButton* playbackPlayButton = nullptr;
    QPushButton* playbackNextButton = nullptr;
    QPushButton* playbackLastButton = nullptr;
    QComboBox* playbackSpeedCombo = nullptr;
    QCheckBox* playbackLoopCheck = nullptr;
    QCheckBox* playbackPingPongCheck = nullptr;
    QPushButton* playbackExportButton = nullptr;
    QLabel* playbackStatusLabel = nullptr;
    QTimer* playbackTimer = nullptr;

    // The quasi-1D reference field and the mesh settings the controls describe.
    EngineProfile profile;
    FlowfieldSolution solution;
    FlowfieldMeshSettings meshSettings;
    // The mesh the page stands ready to solve on: built after every engine solve from the settings
    // the page was built with, whatever the controls say since.
    FlowfieldMeshSettings previewMeshSettings;
    FlowfieldMesh previewMesh;
    QTextEdit* sourceSummaryText = nullptr;  // the quasi-1D source summary, in the Provenance tab

    // The background solve.
    bool solveRunning = false;
    bool stopRequested = false;
    QPointer<FlowfieldSolveWorker> worker;
    QPointer<QThread> thread;
    QPointer<QDialog> progressDialog;
    QString strategyText;
    int maxIterations = 0;
    double tolerance = 0.0;
    int historyRetention = 0;
    int solveGeneration = 0;  // counts launches, so that a late sample of an old run is ignored
    // The last run whose output was put on the page, for a driver step to tell its own run's.
    struct InstalledRun {
        quint64 count = 0;  // runs put on the page so far
        bool transient = false;
        bool outOfMemory = false;  // it stopped because the memory it needed ran out
    } installedRun;

    // The displayed result.
    EulerSolverResult result;
    bool resultStale = false;
    FlowfieldMesh mesh;
    FlowfieldMeshSettings solvedMeshSettings;
    EulerSolverSettings solvedSettings;
    QString resultKey;
    TransientSolveResult transientResult;
    bool transientAvailable = false;
    std::int64_t transientGeneration = 0;

    // Playback.
    bool transientResultLoaded = false;
    bool transientPlaying = false;
    int transientFrameIndex = 0;
    int transientPlaybackDirection = 1;
    QElapsedTimer transientPlaybackClock;
    double transientPlaybackAnchorTime = 0.0;
    FlowfieldFrameScalarCache frameScalarCache;
    EulerSolverResult transientFrameShell;  // the gas model the frames are drawn with; no states

    // Presentation mode.
    bool presentationMode = false;
    bool presentationInspectorWas = false;
    bool presentationMeshWas = false;
    bool presentationLegendWas = true;
    bool presentationCompactHudWas = true;

    // The setup controls as the page was built, restored when another project enters the window.
    std::vector<std::function<void()>> setupDefaults;

    // The cards and exports this page hosts; empty until their code is in the build.
    FlowfieldPageHosts hosts;
};

}  // namespace thlm
