/*
 * Declares one widget class that serves two pages, with the kind given at construction deciding
 * which controls exist. A page constructs the panel, adds its own inputs to the two public rows,
 * reads the settings when it starts a solve, and hands the result back through the functions that
 * show flows. Controls of the other kind stay null, so the accessors that return them can return
 * null. Scenes and flight runs are held by shared pointers to const data, which lets a page and
 * the panel use the same object without copying it.
 */
#pragma once

// The flow-result panel of the vehicle aerodynamics card and the port-flow card: a solved flow in
// the 2-D flow picture or in the 3-D view with its bar, slice controls, camera, sheet and range
// controls and run playback, the status line with its stale mark, and the resolution presets and
// solver limits the pages' solve commands read back. It declares no signals: the pages call it
// and read its settings when a solve starts.

#include "aero3d/aero3d_mesh.h"
#include "aero3d/flight_run.h"
#include "aero3d/flow_result.h"
#include "aero3d/scene.h"
#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "smallflow/body_flow.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

// The widgets appear here as pointers alone, so declarations are enough. Code that calls into a
// widget it gets from an accessor has to include that widget's header itself.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace thlm {

class FlowfieldView;

namespace aero3d {
class FlowViewBar;
class SliceControls;
class View;
}  // namespace aero3d

// The panel's widgets are its children in Qt's object tree and are deleted with it, so the raw
// pointers below own nothing and must not be deleted by a caller.
class CfdPanel : public QWidget {
public:
    // Body is the flow over the vehicle, Port the flow through the port and nozzle. The kind
    // cannot be changed after construction because the widgets are built for it.
    enum Kind { Body = 0, Port = 1 };

    explicit CfdPanel(Kind kind, QWidget* parent = nullptr);
    ~CfdPanel() override;

    // Controls and solve settings.
    void applyResolution(int index);
    // Changes the chooser's entry alone; the numbers in the mesh boxes stay, and no signal of the
    // chooser is sent.
    void markCustom();
    // The flag changes two things: the height of the first cell, taken from its box or 0, and the
    // sting, which is left out in the viscous case. In a port panel the result is a
    // default-constructed object.
    aero3d::MeshSettings meshSettings3d(bool viscous) const;
    // Reads the boxes at the time of the call, so a page must take the settings when the solve
    // starts if later edits are not to count.
    BodyMeshSettings bodyMeshSettings() const;
    bool jetRefinement() const;
    // In radians per second, although the box shows degrees per second.
    double pitchRateRadS() const;
    // This and the radial count are 0 in a body panel, so check the kind before building a mesh
    // from them.
    int portAxialCells() const;
    int portRadialCells() const;
    int maxIterations() const;
    double tolerance() const;
    double cfl() const;

    // Showing flows.
    void setFlow(const FlowfieldMesh& mesh, const std::vector<EulerCellState>& cells, double gamma, double gasConstant,
                 bool converged, const QString& title, const QString& status,
                 const std::vector<std::pair<double, double>>& wall, double referencePressure, double dynamicPressure);
    void setFlow3d(const aero3d::Mesh& mesh, const aero3d::FlowResult& result, const QString& title, const QString& status,
                   const std::vector<std::pair<double, double>>& wall);
    void clearFlow(const QString& message);
    void setStatus(const QString& text);
    void setStale(bool stale, const QString& reason);
    static std::vector<std::pair<double, double>> outerWall(const FlowfieldMesh& mesh);
    void setWallSeeds(const std::vector<std::pair<double, double>>& wall, double xEnd, int count);
    void setGradientFieldsEnabled(bool on);
    // Takes a shared pointer to a const mesh, so the mesh can outlive the caller's own reference
    // but cannot be changed through the panel.
    void setScene3d(std::shared_ptr<const aero3d::Mesh> mesh, const aero3d::FlowResult& result);
    void clearScene3d();
    void setShow3d(bool on);
    void setRun3d(std::shared_ptr<const aero3d::FlightRun> run);
    void clearRun3d();
    void setRunStale(bool stale);
    void setRunFrame(int index);
    int runFrame() const;
    void applyCameraPreset(int index);
    // The panel's picture with its flow picture; null where its memory ran out.
    QImage grabWithView();

    // Altitudes of flight-run frames in metres (true) or feet; the page sets it from the unit system.
    bool siUnits = true;
    // The page's own inputs and buttons, left of the resolution chooser, and a row for more buttons.
    QHBoxLayout* controlsRow = nullptr;
    // Both rows are null until the constructor has created them and belong to the panel's layout;
    // widgets added to them become children of the panel.
    QHBoxLayout* actionsRow = nullptr;

    // Read access for the pages' tests, the captures and the self-tests.
    Kind kind() const { return kind_; }
    bool hasFlow() const { return hasFlow_; }
    QString message() const { return statusText_; }
    QString statusLine() const;
    QString flowTitle() const { return title_; }
    bool stale() const { return stale_; }
    QString staleReason() const { return staleReason_; }
    // A reference to the member, not a copy: it ends with the panel and shows later changes. The
    // same holds for the scene and run accessors; copy the shared pointer to keep the object.
    const std::vector<std::pair<double, double>>& seeds() const { return seeds_; }
    const std::shared_ptr<const aero3d::Scene>& scene3d() const { return scene_; }
    const std::shared_ptr<const aero3d::FlightRun>& run3d() const { return run_; }
    bool gradientFieldsEnabled() const { return gradientFields_; }
    bool jetMixture() const { return jetMixture_; }
    FlowfieldView* view2d() const { return view2d_; }
    aero3d::View* view3d() const { return view3d_; }
    // Null in a port panel, like the slice controls, the camera, sheet and range choosers, the 3-D
    // boxes and the playback widgets.
    aero3d::FlowViewBar* flowViewBar() const { return bar_; }
    aero3d::SliceControls* sliceControls() const { return slice_; }
    QComboBox* fieldChooser() const { return fields_; }
    QComboBox* paletteChooser() const { return palettes_; }
    QComboBox* resolutionChooser() const { return resolution_; }
    QComboBox* cameraChooser() const { return cameras_; }
    QComboBox* sheetChooser() const { return sheets_; }
    QComboBox* rangeChooser() const { return ranges_; }
    QComboBox* toleranceChooser() const { return tolerances_; }
    QComboBox* finsChooser() const { return fins_; }
    QCheckBox* show3dBox() const { return show3d_; }
    QCheckBox* surfaceBox() const { return surface_; }
    QCheckBox* crossSectionBox() const { return crossSection_; }
    QCheckBox* smoothBox() const { return smooth_; }
    QCheckBox* freeStreamBox() const { return freeStream_; }
    QCheckBox* jetRefinementBox() const { return jet_; }
    QDoubleSpinBox* rangeLowestSpin() const { return rangeLow_; }
    QDoubleSpinBox* rangeHighestSpin() const { return rangeHigh_; }
    QSlider* stationSlider() const { return station_; }
    QLabel* stationLabel() const { return stationLabel_; }
    QToolButton* playButton() const { return play_; }
    QSlider* frameSlider() const { return frameSlider_; }
    QLabel* frameLabel() const { return frameLabel_; }
    QTimer* playTimer() const { return timer_; }
    QWidget* runRow() const { return runRow_; }
    QWidget* advancedPanel() const { return advanced_; }
    // The boxes from here to the pitch rate exist in a body panel alone, the two port boxes after
    // them in a port panel alone. The iteration and CFL boxes exist in both.
    QSpinBox* alongBodySpin() const { return along_; }
    QSpinBox* aheadSpin() const { return ahead_; }
    QSpinBox* behindSpin() const { return behind_; }
    QSpinBox* radialSpin() const { return radial_; }
    QDoubleSpinBox* firstCellSpin() const { return firstCell_; }
    QDoubleSpinBox* domainAheadSpin() const { return domainAhead_; }
    QDoubleSpinBox* domainBehindSpin() const { return domainBehind_; }
    QDoubleSpinBox* outerRadiusSpin() const { return outerRadius_; }
    QSpinBox* aroundHalfSpin() const { return around_; }
    QSpinBox* finSpanSpin() const { return finSpan_; }
    QDoubleSpinBox* viscousFirstCellSpin() const { return viscousCell_; }
    QDoubleSpinBox* pitchRateSpin() const { return pitchRate_; }
    QSpinBox* portAxialSpin() const { return portAxial_; }
    QSpinBox* portRadialSpin() const { return portRadial_; }
    QSpinBox* iterationSpin() const { return iterations_; }
    QDoubleSpinBox* cflSpin() const { return cfl_; }

private:
    // The three build functions run once, from the constructor, and append to the layout in the
    // order of the calls, which sets the order on screen.
    void buildFirstRow(QVBoxLayout* layout);
    void buildBodyRows(QVBoxLayout* layout);
    void buildAdvanced(QVBoxLayout* layout);
    // Called after the defaults are set, like connectSettings, so that setting them runs no
    // handler.
    void connectDisplay();
    void connectSettings();
    void updateFieldAvailability();
    void setScene3dShown(std::shared_ptr<const aero3d::Scene> scene);
    void update3dOptions();
    void showRunFrame();
    void fillFixedRange();
    void showStatus();
    void fieldChosen();
    void barChanged();
    void playToggled(bool on);
    void tick();

    // Set in the constructor's initialiser list, since the build functions already branch on it.
    Kind kind_;
    FlowfieldView* view2d_ = nullptr;
    aero3d::View* view3d_ = nullptr;
    aero3d::FlowViewBar* bar_ = nullptr;
    QLabel* showLabel_ = nullptr;
    bool syncing_ = false;
    QCheckBox* show3d_ = nullptr;
    QWidget* row3d_ = nullptr;
    QCheckBox* surface_ = nullptr;
    aero3d::SliceControls* slice_ = nullptr;
    QCheckBox* crossSection_ = nullptr;
    QCheckBox* smooth_ = nullptr;
    QWidget* rangeRow_ = nullptr;
    QComboBox* cameras_ = nullptr;
    QComboBox* sheets_ = nullptr;
    QComboBox* ranges_ = nullptr;
    QDoubleSpinBox* rangeLow_ = nullptr;
    QDoubleSpinBox* rangeHigh_ = nullptr;
    QCheckBox* freeStream_ = nullptr;
    QCheckBox* jet_ = nullptr;
    // -1 matches neither entry of the sheet chooser, whose values are 0 and 1.
    int cachedSheets_ = -1;
    bool fillingRange_ = false;
    QSlider* station_ = nullptr;
    QLabel* stationLabel_ = nullptr;
    double referenceLength_ = 0.0;
    std::shared_ptr<const aero3d::FlightRun> run_;
    std::shared_ptr<const aero3d::Scene> scene_;
    QWidget* runRow_ = nullptr;
    QToolButton* play_ = nullptr;
    QSlider* frameSlider_ = nullptr;
    QLabel* frameLabel_ = nullptr;
    QTimer* timer_ = nullptr;
    int cachedField_ = -1;
    double cachedLowest_ = 0.0;
    double cachedHighest_ = 1.0;
    bool runStale_ = false;
    bool gradientFields_ = true;
    bool jetMixture_ = false;
    QComboBox* fields_ = nullptr;
    QComboBox* palettes_ = nullptr;
    QCheckBox* streamlines_ = nullptr;
    QCheckBox* mesh_ = nullptr;
    QCheckBox* scale_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QToolButton* advancedButton_ = nullptr;
    QWidget* advanced_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QString statusText_;
    QString staleReason_;
    // True while applyResolution writes the boxes, so that their change signals are not taken for
    // edits by the user.
    bool applyingResolution_ = false;
    // These four counts and the domain sizes below feed both bodyMeshSettings and meshSettings3d,
    // so a change of range or unit affects both meshes.
    QSpinBox* along_ = nullptr;
    QSpinBox* ahead_ = nullptr;
    QSpinBox* behind_ = nullptr;
    QSpinBox* radial_ = nullptr;
    QDoubleSpinBox* domainAhead_ = nullptr;
    QDoubleSpinBox* domainBehind_ = nullptr;
    QDoubleSpinBox* outerRadius_ = nullptr;
    // A fraction of the outer boundary's radius, unlike the viscous first cell below, which is in
    // micrometres.
    QDoubleSpinBox* firstCell_ = nullptr;
    QSpinBox* around_ = nullptr;
    QSpinBox* finSpan_ = nullptr;
    QDoubleSpinBox* viscousCell_ = nullptr;
    QDoubleSpinBox* pitchRate_ = nullptr;
    QComboBox* fins_ = nullptr;
    QSpinBox* portAxial_ = nullptr;
    QSpinBox* portRadial_ = nullptr;
    QSpinBox* iterations_ = nullptr;
    // The tolerance is the item data of the chosen entry.
    QComboBox* tolerances_ = nullptr;
    QDoubleSpinBox* cfl_ = nullptr;

    // What the status line and the pages' tests read of the shown flow.
    bool hasFlow_ = false;
    bool stale_ = false;
    QString title_;
    std::vector<std::pair<double, double>> seeds_;
};

}  // namespace thlm
