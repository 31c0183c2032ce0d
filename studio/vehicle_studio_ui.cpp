// The Vehicle Studio page's frame: the widget tree with its names, texts and tool tips, the
// connections and shortcuts, the three modes and the solve status line.
#include "studio/vehicle_studio.h"

#include "aero3d/viewer/aero3d_view.h"
#include "aero3d/viewer/flow_view_bar.h"
#include "aero3d/viewer/slice_controls.h"
#include "studio/fin_outline_editor.h"
#include "studio/reflow_row.h"
#include "ui/eliding_label.h"
#include "studio/viewport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QScrollArea>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/simple_line_chart.h"

namespace thlm::studio {

namespace {

// Rows as tall as their size texts wrapped at the size column's width, so a long size text reads whole
// under itself in a narrow part tree instead of ending in "…".
class WrappingRowDelegate : public QStyledItemDelegate {
public:
    // The tree is also the delegate's parent, which settles its lifetime: setItemDelegate does not
    // take ownership.
    explicit WrappingRowDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    ~WrappingRowDelegate() override = default;
    // Called for each cell when the tree lays out its rows. The height depends on the column's
    // present width, so the rows must be laid out again whenever that width changes; buildUi
    // connects sectionResized for this.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The part's name keeps its one line: its column is as wide as the longest name.
        if (index.column() == 0)
            return QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem wrapped = option;
        // The style wraps only within a valid rectangle: any height will do.
        wrapped.rect = QRect(0, 0, tree_->header()->sectionSize(index.column()), 1000);
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    // Not owned. The delegate is the tree's child, so the pointer holds for as long as the
    // delegate does.
    QTreeWidget* tree_;
};

// The common form of the page's longer texts: wrapped, so that they do not widen the column, and
// selectable, so that results can be copied. No parent is set; the layout the label is added to
// gives it one.
QLabel* makeInfoLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setObjectName(objectName);
    return label;
}

QLabel* makeSectionTitle(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

// A heading that opens and closes a block. The right arrow stands for closed, matching the
// unchecked start; turning it down is left to whoever handles toggled.
QToolButton* makeToggle(const QString& text)
{
    auto* toggle = new QToolButton;
    toggle->setText(text);
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setAutoRaise(true);
    return toggle;
}

QFrame* makeLine()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    return line;
}

// Long rows put the field under its label instead of forcing the narrow side column wider.
QFormLayout* makeForm()
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return form;
}

// One text for both the chart and the note under it. VehicleStudio::historyText reads it back
// through the chart's tool tip.
const QString kHistoryTip = QStringLiteral(
    "Update RMS: the root mean square over the cells of the relative change of density and energy in one "
    "iteration, divided by the CFL number; below Mach 1 also divided by M², so that it means the same change of "
    "pressure over dynamic pressure as at Mach 1. Viscous solves also count the wake core and the turbulence "
    "variable. The solve is converged when it falls below the tolerance after iteration 100. The solver reports it "
    "every 25 iterations; the last point is the iteration the solve ended at.");

}  // namespace

// Starts in the state without a project. The widgets must exist before the first text is set, so
// buildUi comes first.
VehicleStudio::VehicleStudio(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vehicleStudio"));
    buildUi();
    unavailableLabel_->setText(QStringLiteral("No vehicle yet."));
    unavailableLabel_->show();
    body_->hide();
    hasProject_ = false;
}

// Asks for the minimum height in place of the preferred one, so the page does not make its window
// taller than needed. The width is the usual hint.
QSize VehicleStudio::sizeHint() const
{
    return {QWidget::sizeHint().width(), minimumSizeHint().height()};
}

// The wait is needed because destroying a QThread that still runs ends the program. The outcome is
// not shown: the page's widgets are about to go.
VehicleStudio::~VehicleStudio()
{
    // A mesh check still running reads its own copy; it is joined before the page goes.
    if (preflightThread_) {
        preflightThread_->wait();
        delete preflightThread_;
    }
}

// Builds the widget tree, then connects it, then fills it. The connections use widgets that
// buildSideColumn and buildReferenceSection make, so those two must have run before them.
void VehicleStudio::buildUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    unavailableLabel_ = new QLabel;
    unavailableLabel_->setWordWrap(true);
    unavailableLabel_->setAlignment(Qt::AlignCenter);
    unavailableLabel_->setObjectName(QStringLiteral("vehicleStudioUnavailable"));
    // The notice and the body share the page with equal stretch, and whichever is shown gets the
    // whole of it. The constructor and setUnavailable show the one and hide the other.
    outer->addWidget(unavailableLabel_, 1);
    body_ = new QWidget;
    outer->addWidget(body_, 1);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(10, 8, 10, 6);
    bodyLayout->setSpacing(6);

    // The mode bar.
    auto* modeBar = new QHBoxLayout;
    modeBar->setSpacing(6);
    // Captures by reference, which is enough because it is called only while buildUi runs.
    auto modeButton = [&](const QString& text, const QString& tip) {
        auto* button = new QPushButton(text);
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("segmented"));
        button->setToolTip(tip);
        modeBar->addWidget(button);
        return button;
    };
    designButton_ = modeButton(QStringLiteral("Design"),
                               QStringLiteral("The parts, the geometry view and the selected part's values."));
    flowResultsButton_ = modeButton(
        QStringLiteral("Flow results"),
        QStringLiteral("The last 3-D flow solved for this vehicle: the field drawn, probes, the slice, and the result "
                       "with its conditions, mesh and convergence."));
    advancedButton_ = modeButton(
        QStringLiteral("Advanced setup"),
        QStringLiteral("The vehicle CFD's settings and runs: mesh and domain, sting or real base, iteration limit, "
                       "tolerance and CFL, the axisymmetric body flow, Mach and angle sweeps, runs through the "
                       "flight, start-up, videos and exports. The same solve and result as Solve the flow."));
    designButton_->setChecked(true);
    modeBar->addStretch(1);
    bodyLayout->addLayout(modeBar);

    // The tool row: the edits, then the view's settings; on a page too narrow for both side by side
    // (a 1280 px screen) the settings go under the edits instead of pushing the page wider.
    auto* toolRow = new ReflowRow;
    toolRow_ = toolRow;
    auto* editTools = new QWidget;
    auto* tools = new QHBoxLayout(editTools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(6);
    auto* viewTools = new QWidget;
    auto* viewRow = new QHBoxLayout(viewTools);
    viewRow->setContentsMargins(0, 0, 0, 0);
    viewRow->setSpacing(6);
    toolRow->rowLayout()->addWidget(editTools);
    toolRow->rowLayout()->addWidget(viewTools);
    addButton_ = new QPushButton(QStringLiteral("Add"));
    auto* addMenu = new QMenu(addButton_);
    QAction* tubeAction = addMenu->addAction(QStringLiteral("Tube"));
    QAction* transitionAction = addMenu->addAction(QStringLiteral("Transition (boattail or shoulder)"));
    QAction* finAction = addMenu->addAction(QStringLiteral("Fin set"));
    QAction* massAction = addMenu->addAction(QStringLiteral("Mass"));
    addButton_->setMenu(addMenu);
    addButton_->setToolTip(QStringLiteral("A tube or a transition goes aft of the selected body section, or at the aft "
                                          "end."));
    tools->addWidget(addButton_);
    // The action is copied into the connection. The lambda itself uses the local layout by
    // reference and is not kept after buildUi.
    auto makeActionButton = [&](const QString& text, const QString& tip, std::function<void()> action) {
        auto* button = new QPushButton(text);
        button->setToolTip(tip);
        QObject::connect(button, &QPushButton::clicked, this, [action] { action(); });
        tools->addWidget(button);
        return button;
    };
    duplicateButton_ = makeActionButton(QStringLiteral("Duplicate"),
                                        QStringLiteral("A copy of the selected section, fin set or mass (Ctrl+D)."),
                                        [this] { duplicateSelected(); });
    removeButton_ = makeActionButton(QStringLiteral("Remove"),
                                     QStringLiteral("Removes the selected section, fin set or mass (Delete)."),
                                     [this] { removeSelected(); });
    forwardButton_ = makeActionButton(QStringLiteral("Forward"),
                                      QStringLiteral("Moves the selected body section one place towards the nose."),
                                      [this] { moveSelected(-1); });
    aftButton_ = makeActionButton(QStringLiteral("Aft"),
                                  QStringLiteral("Moves the selected body section one place towards the tail."),
                                  [this] { moveSelected(1); });
    tools->addSpacing(10);
    undoButton_ = makeActionButton(QStringLiteral("Undo"), QString(), [this] { undo(); });
    redoButton_ = makeActionButton(QStringLiteral("Redo"), QString(), [this] { redo(); });
    tools->addStretch(1);
    viewRow->addStretch(1);
    unitsLabel_ = new QLabel;
    unitsLabel_->setObjectName(QStringLiteral("vehicleStudioUnits"));
    viewRow->addWidget(unitsLabel_);
    viewRow->addSpacing(10);
    viewCombo_ = new QComboBox;
    // The rows follow the order of standardViews, and the handler for the combo and the number
    // keys both use the row as an index into it.
    for (const StandardView& view : standardViews())
        viewCombo_->addItem(QString::fromUtf8(view.name));
    viewCombo_->setToolTip(QStringLiteral("Standard views (keys 1 to 5). Side, Top and the end views are orthographic: "
                                          "lengths on screen are to scale."));
    viewRow->addWidget(viewCombo_);
    auto* fitButton = new QPushButton(QStringLiteral("Fit"));
    fitButton->setToolTip(QStringLiteral("The whole vehicle in the view (F). Double-click a part to fit it."));
    viewRow->addWidget(fitButton);
    orthographicCheck_ = new QCheckBox(QStringLiteral("Orthographic"));
    orthographicCheck_->setToolTip(QStringLiteral("No perspective: parallel edges stay parallel and lengths across the "
                                                  "view are to scale."));
    viewRow->addWidget(orthographicCheck_);
    cutawayCheck_ = new QCheckBox(QStringLiteral("Cutaway"));
    cutawayCheck_->setToolTip(QStringLiteral("The near half of the skin left off, to see the masses and the motor "
                                             "inside."));
    viewRow->addWidget(cutawayCheck_);
    bodyLayout->addWidget(toolRow_);

    // The pages: the work area and the advanced area.
    pages_ = new QStackedWidget;
    bodyLayout->addWidget(pages_, 1);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    pages_->addWidget(splitter);
    auto* advancedScroll = new QScrollArea;
    advancedScroll->setObjectName(QStringLiteral("vehicleStudioAdvancedScroll"));
    advancedScroll->setWidgetResizable(true);
    advancedScroll->setFrameShape(QFrame::NoFrame);
    // The panel takes the scroll area's width, and with no horizontal bar anything wider would be
    // cut off. Texts put in here have to wrap.
    advancedScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    advancedPanel_ = new QWidget;
    advancedPanel_->setObjectName(QStringLiteral("vehicleStudioAdvanced"));
    auto* advancedLayout = new QVBoxLayout(advancedPanel_);
    advancedLayout->setContentsMargins(0, 0, 6, 0);
    advancedLayout->setSpacing(8);
    auto* advancedIntro = new QLabel(QStringLiteral(
        "Vehicle aerodynamics: the settings Solve the flow uses, and the runs made here. One solve at a time; its "
        "result is the one shown under Flow results."));
    advancedIntro->setObjectName(QStringLiteral("cardSubtitle"));
    advancedIntro->setWordWrap(true);
    advancedLayout->addWidget(advancedIntro);
    flightFliesLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioFlightFlies"));
    flightFliesLabel_->setToolTip(QStringLiteral(
        "From the project's own tables and the shape they were solved for, as the flight decides it. A table is put "
        "in use with the sweep's \"Fly with\" box on the card below."));
    flightFliesLabel_->hide();
    advancedLayout->addWidget(flightFliesLabel_);
    // The closing stretch keeps the contents at the top. setAdvancedSetup relies on it being the
    // last item and puts the host's panel in front of it.
    advancedLayout->addStretch(1);
    advancedScroll->setWidget(advancedPanel_);
    pages_->addWidget(advancedScroll);

    // Pane 0: the part tree.
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("vehicleStudioTree"));
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("Part"), QStringLiteral("Size")});
    tree_->setRootIsDecorated(false);
    // A long size text wraps under itself rather than being cut at the pane's edge.
    tree_->setUniformRowHeights(false);
    tree_->setWordWrap(true);
    tree_->setItemDelegate(new WrappingRowDelegate(tree_));
    // A change of the size column's width changes how its texts wrap, and with that the row
    // heights the delegate gives. Without a new layout the rows would keep the heights of the old
    // width.
    QObject::connect(tree_->header(), &QHeaderView::sectionResized, tree_, [this] { tree_->doItemsLayout(); });
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setAlternatingRowColors(false);
    // The name column takes the width of its contents and the size column the rest, which is the
    // width the wrapping is worked out from.
    tree_->header()->setStretchLastSection(true);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree_->setMinimumWidth(280);
    tree_->setTextElideMode(Qt::ElideRight);
    tree_->setToolTip(QStringLiteral("Nose to tail. The box in front of a part shows or hides it in the view; nothing "
                                     "is removed from the vehicle."));
    splitter->addWidget(tree_);

    // Pane 1: the views.
    auto* viewColumn = new QWidget;
    auto* viewLayout = new QVBoxLayout(viewColumn);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setSpacing(4);
    // Both views stay alive in the stack and applyMode chooses between them, so each keeps its
    // camera while the other is shown.
    viewStack_ = new QStackedWidget;
    viewport_ = new Viewport;
    viewStack_->addWidget(viewport_);
    flowView_ = new aero3d::View;
    // As low as the geometry view: Flow results has bars above and below the view that Design has not.
    flowView_->setMinimumHeight(240);
    {
        // The studio's flow view starts with colours blended between cells.
        aero3d::ViewOptions options = flowView_->options();
        options.smoothShown = true;
        flowView_->setOptions(options);
    }
    // Sends the flow view's events through eventFilter, where a double-click fits the camera and a
    // resize fits it again if the user has not moved it.
    flowView_->installEventFilter(this);
    viewStack_->addWidget(flowView_);
    flowBar_ = new aero3d::FlowViewBar(flowView_);
    flowBar_->addSmoothControl();
    flowBar_->setObjectName(QStringLiteral("vehicleStudioFlowBar"));
    flowBar_->hide();
    viewLayout->addWidget(flowBar_);
    viewLayout->addWidget(viewStack_, 1);
    flowOptionsRow_ = new QWidget;
    auto* flowOptions = new QHBoxLayout(flowOptionsRow_);
    flowOptions->setContentsMargins(0, 0, 0, 0);
    flowOptions->setSpacing(10);
    surfaceCheck_ = new QCheckBox(QStringLiteral("Surface"));
    // Checked before its connection is made, so the start value does not reach the view from here.
    // setFlow reads the box when it sets the options.
    surfaceCheck_->setChecked(true);
    surfaceCheck_->setToolTip(QStringLiteral("The vehicle's walls coloured by the field chosen above, as solved on "
                                             "them."));
    flowOptions->addWidget(surfaceCheck_);
    sliceControls_ = new aero3d::SliceControls;
    flowOptions->addWidget(sliceControls_, 1);
    // The view's present options are read, one is changed and the set is written back. Starting
    // from fresh options would undo the camera, the field and the slice.
    QObject::connect(surfaceCheck_, &QCheckBox::toggled, this, [this](bool on) {
        aero3d::ViewOptions options = flowView_->options();
        options.surfaceOn = on;
        flowView_->setOptions(options);
    });
    // The slice can be changed in two places. Edits in the slice controls are applied to the view
    // here; a change in the bar is read back into the controls by the next handler.
    sliceControls_->onChanged = [this] {
        aero3d::ViewOptions options = flowView_->options();
        sliceControls_->applyTo(options);
        flowView_->setOptions(options);
    };
    flowBar_->onChanged = [this] { sliceControls_->setFrom(flowView_->options()); };
    flowOptionsRow_->hide();
    viewLayout->addWidget(flowOptionsRow_);
    splitter->addWidget(viewColumn);

    // Pane 2: the side column.
    auto* sideColumn = new QWidget;
    auto* sideLayout = new QVBoxLayout(sideColumn);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(4);
    // Placed above the scroll area and not inside it, so that the headline and its out-of-date
    // notice stay in sight while the numbers below are scrolled.
    tunnelHeadline_ = makeInfoLabel(QStringLiteral("vehicleStudioTunnelHeadline"));
    tunnelHeadline_->setContentsMargins(10, 4, 4, 0);
    tunnelHeadline_->hide();
    sideLayout->addWidget(tunnelHeadline_);
    auto* sideScroll = new QScrollArea;
    sideScroll->setObjectName(QStringLiteral("vehicleStudioSideScroll"));
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    // As in the advanced area, the contents must fit the width given; the minimum width below sets
    // the narrowest it can be.
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setMinimumWidth(330);
    auto* sidePanel = new QWidget;
    auto* side = new QVBoxLayout(sidePanel);
    side->setContentsMargins(10, 4, 4, 4);
    side->setSpacing(8);
    // The wind-tunnel card comes first and the reference data under it. Both calls also make the
    // widgets that the connections further down need.
    buildSideColumn(side);
    buildReferenceSection(side);
    side->addStretch(1);
    sideScroll->setWidget(sidePanel);
    sideLayout->addWidget(sideScroll, 1);
    splitter->addWidget(sideColumn);
    // Only the middle pane takes up extra width; the part tree and the side column keep theirs
    // when the window grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({340, 730, 380});

    exportNote_ = new QLabel(QStringLiteral("Export PDF, PNGs and DXF in the top row write the motor's report and "
                                            "drawings, not this flow. A video of the flow: Video under Advanced "
                                            "setup."));
    exportNote_->setObjectName(QStringLiteral("vehicleStudioExportNote"));
    exportNote_->setWordWrap(true);
    exportNote_->hide();
    bodyLayout->addWidget(exportNote_);
    statusLabel_ = new ElidingLabel;
    statusLabel_->setObjectName(QStringLiteral("vehicleStudioStatus"));
    // An ignored width lets a long status be shortened by the label in place of widening the page.
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bodyLayout->addWidget(statusLabel_);

    // Connections.
    QObject::connect(tubeAction, &QAction::triggered, this, [this] { addTube(); });
    QObject::connect(transitionAction, &QAction::triggered, this, [this] { addTransition(); });
    QObject::connect(finAction, &QAction::triggered, this, [this] { addFinSet(); });
    QObject::connect(massAction, &QAction::triggered, this, [this] { addMass(); });
    // Filling the tree also changes its current item, and updatingTree_ keeps that from being
    // taken as the user's choice. The current item is null when the tree is emptied.
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (updatingTree_ || !current)
            return;
        PartId part;
        if (partFromKey(current->data(0, Qt::UserRole + 1).toString(), part))
            select(part);
    });
    // The signal comes for a change to an item's text as well as its box. The column and
    // updatingTree_ tests leave the changes to the check box column that the page did not make
    // itself while filling.
    QObject::connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || updatingTree_)
            return;
        PartId part;
        // The part is found by the key stored with the row and not by the row's number, so it does
        // not depend on the order of the list. A row whose key names no part is ignored.
        if (partFromKey(item->data(0, Qt::UserRole + 1).toString(), part))
            setPartVisible(part, item->checkState(0) == Qt::Checked);
    });
    QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        PartId part;
        if (partFromKey(item->data(0, Qt::UserRole + 1).toString(), part))
            viewport_->fitPart(part);
    });
    // A null part means that the click hit nothing, which clears the selection. While the
    // reference model is drawn, picks are ignored: its parts are not those in the tree.
    viewport_->onPick = [this](const PartId* part) {
        if (showReferenceModel_)
            return;
        if (part)
            select(*part);
        else
            clearSelection();
    };
    viewport_->onCameraChanged = [this] {
        // The box follows the camera here. Unblocked, setting it would emit toggled and send the
        // same setting back to the viewport.
        const QSignalBlocker block(orthographicCheck_);
        orthographicCheck_->setChecked(viewport_->camera().orthographic);
    };
    // The activated signal comes from the user's choice and not from setCurrentIndex, so code that
    // sets the row must also set the view, as the number keys below do.
    QObject::connect(viewCombo_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(standardViews().size()))
            viewport_->setStandardView(standardViews()[static_cast<size_t>(index)]);
    });
    QObject::connect(fitButton, &QPushButton::clicked, this, [this] { viewport_->fit(); });
    QObject::connect(orthographicCheck_, &QCheckBox::toggled, this, [this](bool on) { viewport_->setOrthographic(on); });
    QObject::connect(cutawayCheck_, &QCheckBox::toggled, this, [this](bool on) { setCutaway(on); });
    // Rebuilds the property form after storing the state, because refreshProperties has to know
    // whether the further values are wanted.
    QObject::connect(moreValuesToggle_, &QToolButton::toggled, this, [this](bool on) {
        moreValuesShown_ = on;
        moreValuesToggle_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        refreshProperties();
    });
    // The three mode buttons flip their own check mark when clicked, even if already on. The
    // refresh that follows runs applyMode, which sets all three marks from the mode again.
    QObject::connect(designButton_, &QPushButton::clicked, this, [this] {
        mode_ = Design;
        refreshTunnel();
    });
    QObject::connect(flowResultsButton_, &QPushButton::clicked, this, [this] { setMode(FlowResults); });
    QObject::connect(advancedButton_, &QPushButton::clicked, this, [this] { setMode(AdvancedSetup); });
    // Connected after buildSideColumn has set the start values, so building the page does not
    // report a changed request to the host.
    QObject::connect(machSpin_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                     [this] { tunnelControlsChanged(); });
    QObject::connect(alphaSpin_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                     [this] { tunnelControlsChanged(); });
    QObject::connect(flowModelCombo_, qOverload<int>(&QComboBox::currentIndexChanged), this,
                     [this] { tunnelControlsChanged(); });
    finOutline_->onOutlineEdited = [this](const std::vector<QPointF>& points, const QString& text) {
        editFinOutline(points, text);
    };
    QObject::connect(checkMeshButton_, &QPushButton::clicked, this, [this] { runPreflight(); });
    // Tests the callback and the solving flag itself, so it does not rest on the button having
    // been disabled in time.
    QObject::connect(solveButton_, &QPushButton::clicked, this, [this] {
        if (onSolveFlow && !solving_)
            onSolveFlow(tunnelRequest());
    });
    QObject::connect(keepButton_, &QPushButton::clicked, this, [this] { keepClicked(); });
    QObject::connect(referenceToggle_, &QToolButton::toggled, this, [this](bool on) { setReferenceOpen(on); });
    QObject::connect(referenceDetailsToggle_, &QToolButton::toggled, this, [this](bool on) {
        referenceDetailsToggle_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        referenceDetailsLabel_->setVisible(on);
    });
    // The rows and the error belong to the data set chosen before, so they are dropped before the
    // new one is shown. The scene is redrawn only if the reference model is what it shows.
    QObject::connect(referenceCombo_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        referenceRows_.clear();
        referenceError_.clear();
        if (showReferenceModel_)
            refreshScene();
        refreshReference();
    });
    QObject::connect(compareReferenceButton_, &QPushButton::clicked, this, [this] { compareReference(); });
    QObject::connect(showReferenceModelButton_, &QPushButton::toggled, this,
                     [this](bool on) { setShowReferenceModel(on); });

    // Shortcuts, live while the focus is anywhere in the page.
    addShortcut(QKeySequence::Undo, [this] {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (edit && edit->isModified())
            edit->undo();
        else
            undo();
    });
    addShortcut(QKeySequence::Redo, [this] {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (edit && edit->isModified())
            edit->redo();
        else
            redo();
    });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { duplicateSelected(); });
    // Delete removes a character while a field has the focus, so the part is removed only when
    // none has. The plain letter and number keys have the same test, for otherwise typing 3 into a
    // field would turn the view.
    addShortcut(QKeySequence(Qt::Key_Delete), [this] {
        if (!typingInField())
            removeSelected();
    });
    addShortcut(QKeySequence(Qt::Key_F), [this] {
        if (!typingInField())
            viewport_->fit();
    });
    // The keys follow on from 1: row 0 gets key 1 and row 4 gets key 5. This works for nine views
    // at most, as the code after key 9 is no longer a digit.
    for (int i = 0; i < static_cast<int>(standardViews().size()); ++i)
        addShortcut(QKeySequence(Qt::Key_1 + i), [this, i] {
            if (typingInField())
                return;
            // Both calls are needed: setting the row does not emit activated, so on its own it
            // would change the combo's text and leave the camera where it was.
            viewCombo_->setCurrentIndex(i);
            viewport_->setStandardView(standardViews()[static_cast<size_t>(i)]);
        });

    {
        QList<QString> problems;
        // The references are in place before the combo is filled: adding the first row selects it,
        // and the handler connected above then runs refreshReference at once.
        references_ = bundledAeroReferences(&problems);
        referenceProblems_ = QStringList(problems.begin(), problems.end());
    }
    // One row for each reference in the same order, so the row number serves as the index into
    // references_.
    for (const AeroReference& reference : references_)
        referenceCombo_->addItem(reference.short_name + QStringLiteral(": ") + reference.title);
    // Called here as well because an empty list adds no row and so would not set off the handler.
    refreshReference();
    refreshTunnel();
}

// Fills the side column from top to bottom: the selected part's values, the tunnel's conditions,
// the solve buttons, the check, the result, its convergence and the kept solves. The properties
// sit in a widget of their own so that applyMode can hide them while the tunnel part stays in
// every mode of the work area.
void VehicleStudio::buildSideColumn(QVBoxLayout* side)
{
    propertiesSection_ = new QWidget;
    auto* properties = new QVBoxLayout(propertiesSection_);
    properties->setContentsMargins(0, 0, 0, 0);
    properties->setSpacing(8);
    propertiesTitle_ = makeSectionTitle(QStringLiteral("Nothing selected"));
    propertiesTitle_->setObjectName(QStringLiteral("vehicleStudioPropertiesTitle"));
    properties->addWidget(propertiesTitle_);
    // A widget around the form lets setSolving disable all its fields with one call, whichever
    // part's fields it holds.
    propertyFormWidget_ = new QWidget;
    propertyForm_ = makeForm();
    propertyFormWidget_->setLayout(propertyForm_);
    properties->addWidget(propertyFormWidget_);
    finOutline_ = new FinOutlineEditor;
    finOutline_->setObjectName(QStringLiteral("vehicleStudioFinOutline"));
    finOutline_->hide();
    properties->addWidget(finOutline_);
    moreValuesToggle_ = makeToggle(QStringLiteral("More values"));
    properties->addWidget(moreValuesToggle_);
    derivedLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioDerived"));
    properties->addWidget(derivedLabel_);
    problemsLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioProblems"));
    properties->addWidget(problemsLabel_);
    properties->addWidget(makeLine());
    side->addWidget(propertiesSection_);

    side->addWidget(makeSectionTitle(QStringLiteral("Wind tunnel")));
    QFormLayout* tunnel = makeForm();
    machSpin_ = new QDoubleSpinBox;
    // These limits hold for values set by code too, so setTunnelRequest cannot bring in a Mach
    // number outside them. With two decimals 2.346 is held as 2.35, and that is what tunnelRequest
    // returns.
    machSpin_->setRange(0.3, 5.0);
    machSpin_->setDecimals(2);
    machSpin_->setSingleStep(0.1);
    machSpin_->setValue(2.0);
    machSpin_->setToolTip(QStringLiteral("Free-stream Mach number, 0.3 to 5 (the range of the existing 3-D solver's "
                                         "cases)."));
    tunnel->addRow(QStringLiteral("Mach number"), machSpin_);
    alphaSpin_ = new QDoubleSpinBox;
    alphaSpin_->setRange(-15.0, 15.0);
    alphaSpin_->setDecimals(1);
    alphaSpin_->setSingleStep(0.5);
    alphaSpin_->setValue(2.0);
    alphaSpin_->setSuffix(QStringLiteral("°"));
    alphaSpin_->setToolTip(QStringLiteral("Angle of attack in the pitch plane, the air from below for a positive "
                                          "angle."));
    tunnel->addRow(QStringLiteral("Angle of attack"), alphaSpin_);
    flowModelCombo_ = new QComboBox;
    // The position in this list is the model number used in TunnelRequest. The order must stay,
    // and a further model also needs the upper limit in setTunnelRequest raised; runPreflight
    // takes row 0 as the inviscid one.
    flowModelCombo_->addItems({QStringLiteral("Inviscid (Euler)"), QStringLiteral("Laminar (Navier-Stokes)"),
                               QStringLiteral("Turbulent (Spalart-Allmaras)")});
    // The combo's width is worked out from a few characters and not from its longest name, so it
    // can shrink with the column.
    flowModelCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    flowModelCombo_->setMinimumContentsLength(6);
    flowModelCombo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    flowModelCombo_->setToolTip(QStringLiteral("Inviscid gives pressure forces only: normal force and centre of "
                                               "pressure, no friction or base drag."));
    tunnel->addRow(QStringLiteral("Flow model"), flowModelCombo_);
    side->addLayout(tunnel);

    auto* solveRow = new ReflowRow;
    checkMeshButton_ = new QPushButton(QStringLiteral("Check the mesh"));
    checkMeshButton_->setToolTip(QStringLiteral("Makes the mesh the solver would use and lists what of this vehicle is "
                                                "in it."));
    solveButton_ = new QPushButton(QStringLiteral("Solve the flow"));
    solveButton_->setToolTip(QStringLiteral("Solves the motor and the flight if they are out of date, then the 3-D "
                                            "flow with the existing solver."));
    solveRow->rowLayout()->addWidget(checkMeshButton_);
    solveRow->rowLayout()->addWidget(solveButton_);
    side->addWidget(solveRow);
    // Written by setSolveStatus alone and not by refreshTunnel, so the message of the last solve
    // outlasts changes of mode and conditions.
    solveStatusLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioSolveStatus"));
    solveStatusLabel_->hide();
    side->addWidget(solveStatusLabel_);
    preflightLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioPreflight"));
    side->addWidget(preflightLabel_);
    tunnelResultLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioTunnelResult"));
    side->addWidget(tunnelResultLabel_);
    historyChart_ = new SimpleLineChart;
    historyChart_->setObjectName(QStringLiteral("vehicleStudioHistory"));
    historyChart_->setTitle(QStringLiteral("Update RMS against iteration"));
    historyChart_->setAxisTitles(QStringLiteral("Iteration"), QStringLiteral("Update RMS (log scale)"));
    // The residual falls over several powers of ten, which a linear axis would flatten to a line
    // at zero. This is also why refreshHistory draws no tolerance line at or below zero.
    historyChart_->setLogY(true);
    historyChart_->setMinimumSize(200, 190);
    historyChart_->setMaximumHeight(210);
    // The chart takes the width it is given and does not ask for its own, so the column stays as
    // narrow as its scroll area allows.
    historyChart_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    historyChart_->setToolTip(kHistoryTip);
    // Hidden until refreshHistory has points to draw.
    historyChart_->hide();
    side->addWidget(historyChart_);
    historyNote_ = makeInfoLabel(QStringLiteral("vehicleStudioHistoryNote"));
    historyNote_->setToolTip(kHistoryTip);
    historyNote_->hide();
    side->addWidget(historyNote_);
    auto* keepRow = new ReflowRow;
    keepButton_ = new QPushButton(QStringLiteral("Keep in the project"));
    keepButton_->setToolTip(QStringLiteral("Stores this solve's conditions, convergence and coefficients in the "
                                           "project. The flow field itself is not stored: solve again to see it."));
    keepRow->rowLayout()->addWidget(keepButton_);
    side->addWidget(keepRow);
    savedStudiesLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioSavedStudies"));
    savedStudiesLabel_->hide();
    side->addWidget(savedStudiesLabel_);
    // Holds the rows of kept solves and nothing else, because setSavedStudies empties its layout
    // completely. The heading is therefore outside it. Being one widget, it can also be disabled
    // as a whole during a solve.
    savedStudiesBox_ = new QWidget;
    auto* studies = new QVBoxLayout(savedStudiesBox_);
    studies->setContentsMargins(0, 0, 0, 0);
    studies->setSpacing(10);
    savedStudiesBox_->hide();
    side->addWidget(savedStudiesBox_);
}

// Builds the folded block of measured data. The outer widget is what applyMode shows in Design;
// the inner one holds everything under the toggle and starts hidden.
void VehicleStudio::buildReferenceSection(QVBoxLayout* side)
{
    referenceSection_ = new QWidget;
    auto* section = new QVBoxLayout(referenceSection_);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    section->addWidget(makeLine());
    referenceToggle_ = makeToggle(QStringLiteral("Reference data"));
    referenceToggle_->setObjectName(QStringLiteral("vehicleStudioReferenceToggle"));
    QFont bold = referenceToggle_->font();
    bold.setWeight(QFont::Bold);
    referenceToggle_->setFont(bold);
    referenceToggle_->setToolTip(QStringLiteral(
        "A measured data set beside the app's drag and stability build-up, on the reference model's own geometry. "
        "Nothing here changes what the flight or the CFD use."));
    section->addWidget(referenceToggle_);
    referenceBody_ = new QWidget;
    referenceBody_->setObjectName(QStringLiteral("vehicleStudioReference"));
    // Starts closed, in step with the unchecked toggle above. The two are kept together by
    // setReferenceOpen from then on.
    referenceBody_->hide();
    auto* body = new QVBoxLayout(referenceBody_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);
    referenceCombo_ = new QComboBox;
    referenceCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    referenceCombo_->setMinimumContentsLength(6);
    referenceCombo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    referenceCombo_->setToolTip(QStringLiteral("The data sets bundled with the app."));
    body->addWidget(referenceCombo_);
    referenceCategoryText_ = makeInfoLabel(QStringLiteral("vehicleStudioReferenceCategory"));
    referenceCitationLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioReferenceCitation"));
    referenceMethodLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioReferenceMethod"));
    referenceVehicleLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioReferenceVehicle"));
    for (QLabel* label : {referenceCategoryText_, referenceCitationLabel_, referenceMethodLabel_, referenceVehicleLabel_})
        body->addWidget(label);
    auto* row = new ReflowRow;
    compareReferenceButton_ = new QPushButton(QStringLiteral("Compare the build-up"));
    compareReferenceButton_->setToolTip(QStringLiteral(
        "Computes the build-up for the reference model at the data set's own Mach numbers, with the code of "
        "validation case 159. The project's vehicle is not used."));
    showReferenceModelButton_ = new QPushButton(QStringLiteral("Show the reference model"));
    // A checkable button, so its state can be read back: setMode looks at it to decide how to turn
    // the reference model off.
    showReferenceModelButton_->setCheckable(true);
    showReferenceModelButton_->setToolTip(QStringLiteral(
        "Draws the reference model in the geometry view in place of this project's vehicle. The parts and values "
        "listed stay this project's."));
    row->rowLayout()->addWidget(compareReferenceButton_);
    row->rowLayout()->addWidget(showReferenceModelButton_);
    body->addWidget(row);
    referenceTableLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioReferenceTable"));
    // The format is fixed so that the table is read as HTML whatever its text begins with, rather
    // than leaving the label to guess.
    referenceTableLabel_->setTextFormat(Qt::RichText);
    body->addWidget(referenceTableLabel_);
    referenceNotesLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioReferenceNotes"));
    body->addWidget(referenceNotesLabel_);
    referenceDetailsToggle_ = makeToggle(QStringLiteral("Details"));
    referenceDetailsToggle_->setObjectName(QStringLiteral("vehicleStudioReferenceDetailsToggle"));
    body->addWidget(referenceDetailsToggle_);
    referenceDetailsLabel_ = makeInfoLabel(QStringLiteral("vehicleStudioReferenceDetails"));
    // Hidden to match the toggle's unchecked start; the handler in buildUi changes the arrow and
    // the label together.
    referenceDetailsLabel_->hide();
    body->addWidget(referenceDetailsLabel_);
    section->addWidget(referenceBody_);
    side->addWidget(referenceSection_);
}

// Ties a key to the page and all widgets inside it. With the default context the key would act
// across the whole window, also when the focus is on another page's widgets.
void VehicleStudio::addShortcut(const QKeySequence& key, std::function<void()> action)
{
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [action] { action(); });
}

// True while the keyboard belongs to a field. The spin box is tested separately because it is not
// itself a QLineEdit, though it contains one.
bool VehicleStudio::typingInField() const
{
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
}

// Replaces the whole page with a message. The body is hidden and not cleared, so its widgets and
// the last flow remain.
void VehicleStudio::setUnavailable(const QString& text)
{
    hasProject_ = false;
    unavailableLabel_->setText(text);
    unavailableLabel_->show();
    body_->hide();
}

// The label keeps its last text while a project is shown, so hasProject_ decides and not the
// label.
QString VehicleStudio::unavailableText() const
{
    return hasProject_ ? QString() : unavailableLabel_->text();
}

// Puts the host's panel into the advanced page, which then owns it through its layout. A second
// call adds another panel under the first; it does not replace it.
void VehicleStudio::setAdvancedSetup(QWidget* panel)
{
    if (!panel)
        return;
    auto* layout = static_cast<QVBoxLayout*>(advancedPanel_->layout());
    // The cast holds because buildUi gave the panel a QVBoxLayout. With the intro, the flight
    // label and the stretch the count is 3, so the first panel goes in at position 2.
    layout->insertWidget(layout->count() - 1, panel);  // above the closing stretch
    refreshTunnel();
}

// Changes the mode on request. Asked for Flow results without a scene it gives Design, so the
// caller has to read the mode back if it needs to know.
void VehicleStudio::setMode(Mode mode)
{
    if (mode == FlowResults && !flowView_->scene())
        mode = Design;
    // The reference model belongs to Design, so it is taken off before leaving. Normally
    // unchecking the button does it through its toggled signal; if the button is already unchecked
    // no signal would come, and the same is done by hand.
    if ((mode == FlowResults || mode == AdvancedSetup) && showReferenceModel_) {
        if (showReferenceModelButton_->isChecked()) {
            showReferenceModelButton_->setChecked(false);
        } else {
            showReferenceModel_ = false;
            refreshScene();
            viewport_->fit();
            refreshTunnel();
            refreshReference();
        }
    }
    // Set after the reference model is gone, since taking it off refreshes the page while the old
    // mode still holds.
    mode_ = mode;
    refreshTunnel();
}

// Shows and hides the parts of the page to suit the mode. It runs at the start of each
// refreshTunnel, so code may set mode_ and leave the rest to that call.
void VehicleStudio::applyMode()
{
    // Covers a scene that has gone since the mode was chosen; the page would otherwise stand on an
    // empty flow view.
    if (mode_ == FlowResults && !flowView_->scene())
        mode_ = Design;
    const bool flowShown = mode_ == FlowResults && flowView_->scene();
    // The cast gives both arms of the choice one type, as the two views are different classes.
    viewStack_->setCurrentWidget(flowShown ? static_cast<QWidget*>(flowView_) : viewport_);
    pages_->setCurrentIndex(mode_ == AdvancedSetup ? 1 : 0);
    toolRow_->setVisible(mode_ == Design);
    propertiesSection_->setVisible(mode_ == Design);
    referenceSection_->setVisible(mode_ == Design);
    flowBar_->setVisible(flowShown);
    flowOptionsRow_->setVisible(flowShown);
    // Setting the marks emits toggled but not clicked, and the mode handlers listen to clicked, so
    // this does not call itself again.
    designButton_->setChecked(mode_ == Design);
    flowResultsButton_->setChecked(flowShown);
    advancedButton_->setChecked(mode_ == AdvancedSetup);
    flowResultsButton_->setEnabled(flowView_->scene() != nullptr);
    advancedButton_->setEnabled(true);
}

// Locks the vehicle's values and the tunnel's controls during a solve, so the result belongs to
// what is on the page. The fields are disabled here, the remaining controls by the two refresh
// calls.
void VehicleStudio::setSolving(bool solving)
{
    solving_ = solving;
    propertyFormWidget_->setEnabled(!solving);
    finOutline_->setEnabled(!solving);
    moreValuesToggle_->setEnabled(!solving);
    // Only the start writes a status. At the end the line is left as it is, for the host to put
    // the outcome there.
    if (solving)
        setSolveStatus(QStringLiteral("Solving…"), false);
    refreshActions();
    refreshTunnel();
}

// Shows plain text, in the notice colour for a warning. An empty text hides the line.
void VehicleStudio::setSolveStatus(const QString& text, bool warning)
{
    QString html = text.toHtmlEscaped();
    if (warning)
        html = QStringLiteral("<span style='color:#8a4b00'>%1</span>").arg(html);
    // The line breaks are put in after escaping, or their tags would be escaped too and read as
    // text. "a<b" and "c" on two lines become "a&lt;b<br>c".
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    solveStatusLabel_->setText(html);
    solveStatusLabel_->setVisible(!text.isEmpty());
}

bool VehicleStudio::solveEnabled() const
{
    return solveButton_->isEnabled();
}

// Three things have to agree: no solve running, the property form enabled and the Add button
// enabled. The last one carries whatever refreshActions decided.
bool VehicleStudio::editingEnabled() const
{
    if (solving_ || !propertyFormWidget_->isEnabled())
        return false;
    return addButton_->isEnabled();
}

// Undoes the markup added by setSolveStatus, so the text comes back without colour tags and with
// its line breaks.
QString VehicleStudio::solveStatusText() const
{
    return QTextDocumentFragment::fromHtml(solveStatusLabel_->text()).toPlainText();
}

QString VehicleStudio::statusText() const
{
    return statusLabel_->text();
}

// The page is refreshed before the host is told, so the notice about changed conditions and the
// Keep button are already right if the host reads them in its callback.
void VehicleStudio::tunnelControlsChanged()
{
    refreshTunnel();
    if (onTunnelRequestChanged)
        onTunnelRequestChanged(tunnelRequest());
}

// Repeats the tests behind the button's enabled state, so a click cannot store a result that no
// longer fits the vehicle or the conditions set.
void VehicleStudio::keepClicked()
{
    if (onKeepFlow && flow_.shown && !flow_.stale && conditionsAsSolved())
        onKeepFlow();
}

}  // namespace thlm::studio
