#pragma once

// The Vehicle Studio page: the vehicle in 3-D, its part tree, the selected part's values in SI or
// US units, structure edits with snapshot undo and redo, the fin outline editor, the wind-tunnel
// card and the reference-data panel. It owns its Document and talks to its host only through
// eight hooks; it declares no signals.

#include "studio/studio_document.h"
#include "studio/studio_tunnel.h"
#include "studio/viewport_camera.h"
#include "vehicle/aero_reference.h"

#include <QHash>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QThread;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class SimpleLineChart;

namespace thlm {
class ElidingLabel;
}

namespace thlm::aero3d {
struct Scene;
class FlowViewBar;
class SliceControls;
class View;
}

namespace thlm::studio {

class FinOutlineEditor;
class Viewport;

class VehicleStudio : public QWidget {
public:
    enum Mode { Design = 0, FlowResults = 1, AdvancedSetup = 2 };
    // As tall as the page needs at least: the views and the side column scroll and stretch inside
    // whatever height the window gives, so a page that scrolls never lays the studio out taller
    // than the window (the flow results' slice row under the fold at 800 px).
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

    // Hooks, set by the host after construction; an empty hook is never called.
    std::function<void(const ProjectData& project, const QString& stepText)> onEdit;
    std::function<void(const TunnelRequest&)> onSolveFlow;
    std::function<void(const TunnelRequest&)> onTunnelRequestChanged;
    std::function<void()> onKeepFlow;
    std::function<void(int index)> onRestoreStudy;
    std::function<void(int index)> onSolveStudyAgain;
    std::function<void()> onCompareStudies;
    std::function<aero3d::MeshSettings(bool viscous)> meshSettingsFor;

    explicit VehicleStudio(QWidget* parent = nullptr);
    ~VehicleStudio() override;

    // Frame, modes and solve state.
    void setUnavailable(const QString& text);
    void setAdvancedSetup(QWidget* panel);
    void setMode(Mode mode);
    Mode currentMode() const { return mode_; }
    void setSolving(bool solving);
    bool isSolving() const { return solving_; }
    void setSolveStatus(const QString& text, bool warning);
    bool solveEnabled() const;
    bool editingEnabled() const;
    QString solveStatusText() const;
    QString statusText() const;
    bool showsProject() const { return hasProject_; }
    QString unavailableText() const;

    // Loading, tree, selection.
    void setProject(const ProjectData& project, bool keepHistory);
    void refresh(bool edited);
    void refreshUnits();
    void refreshScene();
    void refreshTree();
    void refreshActions();
    QTreeWidgetItem* itemOf(const PartId& part) const;
    void select(const PartId& part);
    void clearSelection();
    void setPartVisible(const PartId& part, bool visible);
    void setCutaway(bool on);
    void edited(bool ok, const QString& message);
    QStringList treeLabels() const;
    // The host's copy of the vehicle as read back from its pages, taken without an undo step.
    void settleVehicle(const VehicleInputs& vehicle, int sustainerBodySections);
    // A vehicle brought in from outside (a kept solve put back) as one undoable step.
    bool replaceVehicle(const VehicleInputs& vehicle, const QString& text);
    bool hasSelectedPart() const { return hasSelection_; }
    PartId selectedPart() const { return selected_; }
    const std::set<QString>& hiddenParts() const { return hiddenParts_; }

    // Property form.
    void refreshProperties();
    void refreshFinOutline();
    bool commitField(const Property& property, const QString& text, QString* error);
    bool editSelected(const QString& key, const QString& text, QString* error);
    void editFinOutline(const std::vector<QPointF>& points, const QString& text);
    QStringList propertyLabels() const;
    QString propertiesTitleText() const;
    QWidget* fieldEditor(const QString& key) const { return fieldEditors_.value(key); }

    // Structure edits and undo.
    int insertIndexForBody() const;
    bool addTube();
    bool addTransition();
    bool addFinSet();
    bool addMass();
    bool duplicateSelected();
    bool removeSelected();
    bool moveSelected(int direction);
    bool undo();
    bool redo();

    // Wind-tunnel card.
    TunnelRequest tunnelRequest() const;
    void setTunnelRequest(const TunnelRequest& request);
    bool conditionsAsSolved() const;
    // The mesh check: the mesh is made on a worker thread while the card says "Checking the 3-D
    // mesh…"; its outcome is shown when it ends, unless the vehicle was edited meanwhile.
    void runPreflight();
    bool preflightRunning() const { return preflightThread_ != nullptr; }
    // Waits for a running check and shows its outcome at once (the captures and tests).
    void waitForPreflight();
    QString preflightText() const { return preflightText_; }
    // The last check shown gave up because the memory it needed ran out.
    bool preflightOutOfMemory() const { return preflightOutOfMemory_; }
    void setAnalysis(bool shown, double cgM, double cpM, const QString& text);
    void setFlow(std::shared_ptr<const aero3d::Scene> scene, const TunnelResult& result);
    void setFlowStale(bool stale, const QString& reason);
    void clearFlow();
    const TunnelResult& flowResult() const { return flow_; }
    bool showsFlow() const { return flow_.shown; }
    bool hasFlowScene() const { return scene_ != nullptr; }
    void refreshTunnel();
    void refreshHistory();
    QString historyText() const;
    void setSavedStudies(const QList<QString>& rows, const std::vector<bool>& recreatable);
    void setFlightFliesText(const QString& text);
    QString flightFliesText() const;
    QString tunnelHeadText() const;
    QString tunnelResultText() const;

    // Reference data.
    void refreshReference();
    bool compareReference();
    void setReferenceOpen(bool open);
    void setShowReferenceModel(bool on);
    QString referenceText() const;
    const std::vector<ReferenceRow>& referenceComparison() const { return referenceRows_; }
    bool referenceModelShown() const { return showReferenceModel_; }

    const Document& document() const { return document_; }
    Viewport* viewport() const { return viewport_; }
    FinOutlineEditor* finOutlineEditor() const { return finOutline_; }
    // The 3-D flow view of Flow results, its field bar and its slice controls.
    aero3d::View* flowView() const { return flowView_; }
    aero3d::FlowViewBar* flowViewBar() const { return flowBar_; }
    aero3d::SliceControls* sliceControls() const { return sliceControls_; }
    // Turns the flow view to the three-quarter look and the nearest distance that shows the body
    // and the slice sheet whole.
    void fitFlowCamera();
    QTreeWidget* partTree() const { return tree_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildSideColumn(QVBoxLayout* side);
    void buildReferenceSection(QVBoxLayout* side);
    void applyMode();
    void tunnelControlsChanged();
    void keepClicked();
    void showPreflight(const CfdSupport& support, qint32 revision);
    bool afterStructureEdit(bool ok, const QString& message, const PartId& next, bool clearHidden);
    void showRefusal(const QString& message);
    void addShortcut(const QKeySequence& key, std::function<void()> action);
    bool typingInField() const;

    Document document_;
    Mode mode_ = Design;
    bool solving_ = false;

    QStackedWidget* pages_ = nullptr;
    QWidget* toolRow_ = nullptr;
    QPushButton* advancedButton_ = nullptr;
    QWidget* advancedPanel_ = nullptr;
    QWidget* propertiesSection_ = nullptr;
    QWidget* referenceSection_ = nullptr;
    QLabel* solveStatusLabel_ = nullptr;
    aero3d::FlowViewBar* flowBar_ = nullptr;
    FinOutlineEditor* finOutline_ = nullptr;

    bool hasProject_ = false;
    bool hasSelection_ = false;
    PartId selected_;
    std::set<QString> hiddenParts_;
    bool cutaway_ = false;
    bool updatingTree_ = false;

    QWidget* body_ = nullptr;
    QLabel* unavailableLabel_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* duplicateButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* forwardButton_ = nullptr;
    QPushButton* aftButton_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* redoButton_ = nullptr;
    QComboBox* viewCombo_ = nullptr;
    QCheckBox* orthographicCheck_ = nullptr;
    QCheckBox* cutawayCheck_ = nullptr;
    QLabel* unitsLabel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QStackedWidget* viewStack_ = nullptr;
    QPushButton* designButton_ = nullptr;
    QPushButton* flowResultsButton_ = nullptr;
    Viewport* viewport_ = nullptr;
    aero3d::View* flowView_ = nullptr;
    QWidget* flowOptionsRow_ = nullptr;
    QCheckBox* surfaceCheck_ = nullptr;
    aero3d::SliceControls* sliceControls_ = nullptr;

    bool flowShownOnce_ = false;
    bool flowCameraFitted_ = false;
    double fittedFlowCamera_[4] = {0.0, 0.0, 0.0, 0.0};  // azimuth, elevation, distance, target

    QLabel* propertiesTitle_ = nullptr;
    QFormLayout* propertyForm_ = nullptr;
    QWidget* propertyFormWidget_ = nullptr;
    QToolButton* moreValuesToggle_ = nullptr;
    bool moreValuesShown_ = false;
    QLabel* derivedLabel_ = nullptr;
    QLabel* problemsLabel_ = nullptr;
    ElidingLabel* statusLabel_ = nullptr;
    QDoubleSpinBox* machSpin_ = nullptr;
    QDoubleSpinBox* alphaSpin_ = nullptr;
    QComboBox* flowModelCombo_ = nullptr;
    QPushButton* checkMeshButton_ = nullptr;
    QPushButton* solveButton_ = nullptr;
    QPushButton* keepButton_ = nullptr;
    QLabel* preflightLabel_ = nullptr;
    QLabel* tunnelResultLabel_ = nullptr;
    QLabel* tunnelHeadline_ = nullptr;
    QLabel* flightFliesLabel_ = nullptr;
    QLabel* exportNote_ = nullptr;
    QLabel* savedStudiesLabel_ = nullptr;
    SimpleLineChart* historyChart_ = nullptr;
    QLabel* historyNote_ = nullptr;

    std::vector<AeroReference> references_;
    QStringList referenceProblems_;
    std::vector<ReferenceRow> referenceRows_;
    QString referenceError_;
    bool showReferenceModel_ = false;

    QToolButton* referenceToggle_ = nullptr;
    QWidget* referenceBody_ = nullptr;
    QComboBox* referenceCombo_ = nullptr;
    QLabel* referenceCategoryText_ = nullptr;
    QLabel* referenceCitationLabel_ = nullptr;
    QLabel* referenceMethodLabel_ = nullptr;
    QLabel* referenceVehicleLabel_ = nullptr;
    QPushButton* compareReferenceButton_ = nullptr;
    QPushButton* showReferenceModelButton_ = nullptr;
    QLabel* referenceTableLabel_ = nullptr;
    QLabel* referenceNotesLabel_ = nullptr;
    QToolButton* referenceDetailsToggle_ = nullptr;
    QLabel* referenceDetailsLabel_ = nullptr;

    TunnelResult flow_;
    std::shared_ptr<const aero3d::Scene> scene_;
    QString preflightText_;
    int preflightStep_ = -1;
    bool analysisShown_ = false;
    double analysisCg_ = 0.0;
    double analysisCp_ = 0.0;
    QString analysisText_;
    QString statusNote_;
    QString formKey_;
    QStringList formRows_;
    QHash<QString, QWidget*> fieldEditors_;
    QWidget* savedStudiesBox_ = nullptr;
    QList<QString> savedStudyTexts_;
    bool preflightOk_ = false;
    bool preflightOutOfMemory_ = false;
    QThread* preflightThread_ = nullptr;
    std::shared_ptr<CfdSupport> preflightPending_;
    qint32 preflightRevision_ = -1;
};

// "+" or U+2212 and |x| with the decimals; a text that reads as zero carries "+".
QString signedNumberText(double x, int decimals);
// The text HTML-escaped with a zero-width space after every "/", so that paths can wrap.
QString breakableHtml(const QString& text);

}  // namespace thlm::studio
