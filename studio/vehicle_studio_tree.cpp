// Loading a project into the studio, the refresh cascade after every change, the scene handed to
// the geometry view, the part tree, selection, visibility, the enabled actions and the structure
// edit commands.
#include "studio/vehicle_studio.h"

#include "project/json_differences.h"

#include "studio/reflow_row.h"
#include "ui/eliding_label.h"
#include "studio/scene_mesh.h"
#include "studio/viewport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace thlm::studio {

namespace {

// Keeps the studio's widgets in step with document_, which holds the vehicle, its build, its
// issues and its undo steps. A structure command does nothing during a solve; otherwise it asks
// document_ for the change, puts the selection right and goes through edited to refresh(true).
// That redraws the widgets, marks a shown flow stale and calls onEdit last. Loading and settling
// use refresh(false), which redraws without those two effects. The selection is hasSelection_
// together with selected_, and must be valid before a refresh.
const QString kStaleEdit = QStringLiteral("The vehicle has changed since this flow was solved.");

}  // namespace

// Takes in a project in one of two ways. With keepHistory and a project already held, the vehicle
// is merged into the present document, and selection, hidden parts and view are kept where
// possible. Otherwise everything starts afresh.
void VehicleStudio::setProject(const ProjectData& project, bool keepHistory)
{
    // Read before the flag is raised; otherwise a first load with keepHistory would try to merge
    // into a document that was never loaded.
    const bool hadProject = hasProject_;
    hasProject_ = true;
    unavailableLabel_->hide();
    body_->show();
    if (keepHistory && hadProject) {
        document_.setSurroundings(project);
        const VehicleInputs& vehicle = project.flight.vehicle;
        const int sections = project.flight.stage2.sustainerBodySections;
        // The page's vehicle read back after a unit switch, a solve or a refresh lies within its
        // texts' rounding of the one held: taken as it is, it is no edit to undo.
        if (sections == document_.project.flight.stage2.sustainerBodySections
            && jsonDifferences(vehicleInputsToJson(vehicle), vehicleInputsToJson(document_.vehicle()), kShownTextRounding)
                   .isEmpty())
            document_.settle(vehicle, sections);
        else
            document_.replaceVehicle(vehicle, sections, QStringLiteral("Edited on the Launch and recovery page"));
        // The incoming vehicle may have fewer parts. A selection that no longer exists has to be
        // dropped before refresh hands it to the tree, the properties and the view.
        if (!document_.contains(selected_))
            hasSelection_ = false;
        // The change came from outside the studio, so onEdit is not called to report it back.
        refresh(false);
        return;
    }
    // Selection, hidden parts and messages belong to the old project. Hidden parts are remembered
    // by key only, so a key left over could hide a part of the new vehicle.
    document_.reset(project);
    hasSelection_ = false;
    hiddenParts_.clear();
    statusNote_.clear();
    preflightText_.clear();
    preflightStep_ = -1;
    refresh(false);
    // Only a full load fits the view; the merge above leaves the user's view alone. It follows
    // refresh, which supplies the new mesh.
    viewport_->fit();
}

// Takes over a vehicle without marking the flow stale or calling onEdit. The comparison is exact,
// unlike the one in setProject that allows for rounding, so even a tiny difference is taken over;
// equal input costs no redraw.
void VehicleStudio::settleVehicle(const VehicleInputs& vehicle, int sustainerBodySections)
{
    if (sustainerBodySections == document_.project.flight.stage2.sustainerBodySections
        && vehicleInputsToJson(vehicle) == vehicleInputsToJson(document_.vehicle()))
        return;
    document_.settle(vehicle, sustainerBodySections);
    refresh(false);
}

// Replaces the whole vehicle as an edit made in the studio, with text as its description. Returns
// false, with no refresh, during a solve or when document_ does not make the change.
bool VehicleStudio::replaceVehicle(const VehicleInputs& vehicle, const QString& text)
{
    // solving_ is tested first, so the document is not touched while a solve runs.
    if (solving_
        || !document_.replaceVehicle(vehicle, document_.project.flight.stage2.sustainerBodySections, text))
        return false;
    if (hasSelection_ && !document_.contains(selected_))
        hasSelection_ = false;
    edited(true, QString());
    return true;
}

// Redraws everything that depends on the document. Pass true only for a change made in the studio:
// it marks the shown flow stale and reports the change through onEdit.
void VehicleStudio::refresh(bool edited)
{
    unitsLabel_->setText(QStringLiteral("Lengths in %1, masses in %2")
                             .arg(unitLabel(PropertyKind::Length), unitLabel(PropertyKind::Mass)));
    refreshScene();
    refreshTree();
    refreshProperties();
    refreshActions();
    // Has to come before refreshTunnel, so that the tunnel panel is drawn with the new state. A
    // flow that is already stale keeps its first reason.
    if (edited && flow_.shown && !flow_.stale) {
        flow_.stale = true;
        flow_.staleReason = kStaleEdit;
    }
    refreshTunnel();
    refreshReference();
    int errors = 0;
    int warnings = 0;
    // The conditional yields the counter itself, so each issue raises exactly one of the two.
    for (const PartIssue& issue : document_.issues)
        ++(issue.error ? errors : warnings);
    // The status line runs from the last message through the build state to the analysis. Errors
    // suppress the warning count: no errors and 2 warnings give "Builds, 2 warning(s)", while 1
    // error and 2 warnings mention the error alone.
    QStringList parts;
    if (!statusNote_.isEmpty())
        parts << statusNote_;
    if (errors > 0)
        parts << QStringLiteral("%1 error(s): the vehicle does not build").arg(errors);
    else if (warnings == 0)
        parts << QStringLiteral("Builds");
    else
        parts << QStringLiteral("Builds, %1 warning(s)").arg(warnings);
    if (analysisShown_ && !analysisText_.isEmpty())
        parts << analysisText_;
    statusLabel_->setText(parts.join(QStringLiteral("  ·  ")));
    // Called last, so a handler that calls back into the studio finds the widgets already up to
    // date.
    if (edited && onEdit)
        onEdit(document_.project, document_.lastMessage);
}

// Units affect only how values are shown, so this is a redraw and not an edit. Before a project is
// loaded there is nothing to redraw.
void VehicleStudio::refreshUnits()
{
    if (hasProject_)
        refresh(false);
}

// Hands the view either the reference model or the project's vehicle, with the mesh, banner,
// hidden parts, selection and markers that go with it. Both branches set all five, so nothing
// carries over when the display switches.
void VehicleStudio::refreshScene()
{
    SceneOptions options;
    options.segments = 72;
    options.roll = 1;
    options.cutaway = cutaway_;
    // The callback is optional; without it the roll set above stands.
    if (meshSettingsFor)
        options.roll = sceneRollFor(meshSettingsFor(false).finInPitchPlane);
    // The combo box may not exist yet; -1 then leads to the project's own vehicle.
    const int reference = referenceCombo_ ? referenceCombo_->currentIndex() : -1;
    if (showReferenceModel_ && reference >= 0 && reference < static_cast<int>(references_.size())) {
        const AeroReference& ref = references_[static_cast<size_t>(reference)];
        // The reference model is built here on each call, apart from document_.build, so showing
        // it leaves the project untouched.
        const VehicleBuild build = buildVehicle(ref.project);
        if (build.ok)
            viewport_->setMesh(
                std::make_shared<const SceneMesh>(buildSceneMesh(build, ref.project.flight.vehicle, options)),
                QString());
        else
            viewport_->setMesh(nullptr, QStringLiteral("The reference model does not build:\n")
                                            + QStringList(build.errors.begin(), build.errors.end())
                                                  .join(QLatin1Char('\n')));
        viewport_->setBanner(QStringLiteral("Reference model (%1), not this project's vehicle").arg(ref.short_name));
        // Hidden parts and selection refer to the project's vehicle. Applied to the reference
        // model, they could hide or highlight parts of the wrong vehicle.
        viewport_->setHidden({});
        viewport_->setSelected(nullptr);
        viewport_->setMarkers({}, -1.0);
        return;
    }
    const VehicleBuild& build = document_.build;
    if (build.ok) {
        viewport_->setMesh(std::make_shared<const SceneMesh>(buildSceneMesh(build, document_.vehicle(), options)),
                           QString());
        viewport_->setBanner(QString());
    } else {
        const QString reason =
            build.errors.isEmpty() ? QStringLiteral("the vehicle does not build") : build.errors.front();
        // When the vehicle does not build, a mesh already in the view stays, and the banner says
        // it is not drawn as entered. The full error list appears only if there is no mesh; the
        // banner gives the first error alone.
        if (!viewport_->mesh())
            viewport_->setMesh(nullptr, QStringLiteral("The vehicle does not build:\n")
                                            + QStringList(build.errors.begin(), build.errors.end())
                                                  .join(QLatin1Char('\n')));
        viewport_->setBanner(QStringLiteral("Not drawn as entered. ") + reason);
    }
    viewport_->setHidden(hiddenParts_);
    viewport_->setSelected(hasSelection_ ? &selected_ : nullptr);
    std::vector<Marker> markers;
    // The marker positions come from the analysis and are drawn only while it is shown and the
    // vehicle builds.
    if (analysisShown_ && build.ok) {
        markers.push_back({analysisCg_, QStringLiteral("CG"), QColor(0x1D, 0x1D, 0x1F)});
        markers.push_back({analysisCp_, QStringLiteral("CP"), QColor(0xC4, 0x3C, 0x30)});
    }
    viewport_->setMarkers(markers, document_.stageJointStation);
}

// Rebuilds the tree from the document's part rows. Items are deleted and made anew, so an item
// pointer kept from before the call must not be used.
void VehicleStudio::refreshTree()
{
    // Raised for the whole rebuild, so that signals the tree sends meanwhile can be told from the
    // user's own clicks.
    updatingTree_ = true;
    tree_->clear();
    const Stage2Inputs& stage2 = document_.project.flight.stage2;
    const bool twoStage = stage2.enabled && stage2.sustainerBodySections >= 0;
    for (const PartRow& row : document_.parts()) {
        auto* item = new QTreeWidgetItem(tree_);
        QString label = row.label;
        // Sections are counted from 0: with four sections and sustainerBodySections at 2, sections
        // 0 and 1 are labelled sustainer, 2 and 3 booster.
        if (twoStage && row.id.kind == static_cast<int>(PartKind::BodySection))
            label += row.id.index < stage2.sustainerBodySections ? QStringLiteral("  (sustainer)")
                                                                 : QStringLiteral("  (booster)");
        item->setText(0, label);
        item->setText(1, row.detail);
        item->setToolTip(0, label);
        item->setToolTip(1, row.detail);
        const QString key = partKey(row.id);
        // The key ties an item to its part; itemOf searches for it under this same role.
        item->setData(0, Qt::UserRole + 1, key);
        // The vehicle and launch guide rows get no check box, so they cannot be hidden from the
        // tree. The others take their state from hiddenParts_, which outlives the rebuild.
        if (row.id.kind != static_cast<int>(PartKind::Vehicle) && row.id.kind != static_cast<int>(PartKind::LaunchGuides)) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, hiddenParts_.count(key) ? Qt::Unchecked : Qt::Checked);
        }
        // Errors outrank warnings, and either message replaces the label as the tooltip of the
        // first column.
        if (row.errors > 0) {
            item->setForeground(0, QColor(0xC4, 0x2B, 0x1C));
            item->setToolTip(0, QStringLiteral("%1 error(s); see the part's values.").arg(row.errors));
        } else if (row.warnings > 0) {
            item->setForeground(0, QColor(0x8A, 0x4B, 0x00));
            item->setToolTip(0, QStringLiteral("%1 warning(s); see the part's values.").arg(row.warnings));
        }
    }
    // Clearing the tree also lost its current item, so it is set again from the stored selection.
    if (hasSelection_) {
        if (QTreeWidgetItem* item = itemOf(selected_))
            tree_->setCurrentItem(item);
    } else {
        tree_->setCurrentItem(nullptr);
    }
    updatingTree_ = false;
}

// Searching the top level is enough, because refreshTree puts every row there. Gives null when the
// part has no row, which callers must check.
QTreeWidgetItem* VehicleStudio::itemOf(const PartId& part) const
{
    const QString key = partKey(part);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        if (tree_->topLevelItem(i)->data(0, Qt::UserRole + 1).toString() == key)
            return tree_->topLevelItem(i);
    return nullptr;
}

// Selects a part for the tree, the view, the properties and the buttons alike. An unknown part is
// ignored, and so is the one already selected, which keeps a selection reported back by a widget
// from going round in circles.
void VehicleStudio::select(const PartId& part)
{
    if (!document_.contains(part) || (hasSelection_ && selected_ == part))
        return;
    hasSelection_ = true;
    selected_ = part;
    updatingTree_ = true;
    if (QTreeWidgetItem* item = itemOf(part))
        tree_->setCurrentItem(item);
    updatingTree_ = false;
    viewport_->setSelected(&selected_);
    refreshProperties();
    refreshActions();
}

// selected_ keeps its old value here, so code must test hasSelection_ before reading it.
void VehicleStudio::clearSelection()
{
    if (!hasSelection_)
        return;
    hasSelection_ = false;
    updatingTree_ = true;
    tree_->setCurrentItem(nullptr);
    updatingTree_ = false;
    viewport_->setSelected(nullptr);
    refreshProperties();
    refreshActions();
}

// Changes only what is drawn: it makes no undo step and does not mark the flow stale. The key is
// stored even if the tree has no row for the part.
void VehicleStudio::setPartVisible(const PartId& part, bool visible)
{
    const QString key = partKey(part);
    if (visible)
        hiddenParts_.erase(key);
    else
        hiddenParts_.insert(key);
    viewport_->setHidden(hiddenParts_);
    updatingTree_ = true;
    if (QTreeWidgetItem* item = itemOf(part))
        if (item->flags() & Qt::ItemIsUserCheckable)
            item->setCheckState(0, visible ? Qt::Checked : Qt::Unchecked);
    updatingTree_ = false;
}

void VehicleStudio::setCutaway(bool on)
{
    cutaway_ = on;
    {
        // Signals are blocked only while the box is set, so a call from code does not come back
        // through the box's own handler.
        const QSignalBlocker block(cutawayCheck_);
        cutawayCheck_->setChecked(on);
    }
    refreshScene();
}

// Sets each button by what the document allows for the present selection. Needs calling after a
// change of selection, document or solving state.
void VehicleStudio::refreshActions()
{
    addButton_->setEnabled(!solving_);
    const bool removable = hasSelection_ && document_.canRemove(selected_);
    duplicateButton_->setEnabled(removable);
    removeButton_->setEnabled(removable);
    forwardButton_->setEnabled(hasSelection_ && document_.canMove(selected_, -1));
    aftButton_->setEnabled(hasSelection_ && document_.canMove(selected_, 1));
    // The cursor is the index of the present step. With three steps, cursor 0 allows only redo, 1
    // allows both and 2 allows only undo.
    undoButton_->setEnabled(document_.cursor > 0);
    redoButton_->setEnabled(document_.cursor + 1 < static_cast<int>(document_.steps.size()));
    const QString undoText = document_.undoText();
    const QString redoText = document_.redoText();
    undoButton_->setToolTip(undoText.isEmpty() ? QStringLiteral("Nothing to undo") : QStringLiteral("Undo: ") + undoText);
    redoButton_->setToolTip(redoText.isEmpty() ? QStringLiteral("Nothing to redo") : QStringLiteral("Redo: ") + redoText);
    // Comes last so that it overrides the settings above: nothing can be edited during a solve.
    if (solving_)
        for (QPushButton* b : {addButton_, duplicateButton_, removeButton_, forwardButton_, aftButton_, undoButton_,
                               redoButton_})
            b->setEnabled(false);
}

// Shows why a command was refused without a refresh, since the document has not changed. The
// message is also kept as the note, so it leads the status line at the next refresh.
void VehicleStudio::showRefusal(const QString& message)
{
    if (message.isEmpty())
        return;
    statusNote_ = message;
    statusLabel_->setText(message);
}

// Common end of the edit commands. On success the note comes from document_.lastMessage and
// message is ignored; message matters only for a refusal.
void VehicleStudio::edited(bool ok, const QString& message)
{
    if (ok) {
        statusNote_ = document_.lastMessage;
        refresh(true);
    } else {
        showRefusal(message);
    }
}

QStringList VehicleStudio::treeLabels() const
{
    QStringList lines;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        lines << tree_->topLevelItem(i)->text(0) + QStringLiteral(" | ") + tree_->topLevelItem(i)->text(1);
    return lines;
}

// A new section goes right after the selected one, or at the end if no section is selected: with
// four sections, selecting section 1 gives 2, and no selection gives 4.
int VehicleStudio::insertIndexForBody() const
{
    if (hasSelection_ && selected_.kind == static_cast<int>(PartKind::BodySection))
        return selected_.index + 1;
    return static_cast<int>(document_.vehicle().body.size());
}

// Finishes an add, duplicate or move. A refusal shows the message and keeps the selection; success
// selects next before the refresh, so the redraw already shows it.
bool VehicleStudio::afterStructureEdit(bool ok, const QString& message, const PartId& next, bool clearHidden)
{
    if (!ok) {
        showRefusal(message);
        return false;
    }
    // A part of kind Vehicle with index -1 stands for no part and clears the selection.
    hasSelection_ = next.kind != static_cast<int>(PartKind::Vehicle) || next.index != -1;
    selected_ = hasSelection_ ? next : PartId{};
    // Asked for by moveSelected: a move can give a part a new id, and a key made from the old one
    // could then hide a different part.
    if (clearHidden)
        hiddenParts_.clear();
    edited(true, QString());
    return true;
}

bool VehicleStudio::addTube()
{
    if (solving_)
        return false;
    PartId added;
    QString message;
    // The insert position is read from the selection before the new tube becomes selected.
    // Repeated calls therefore place each tube after the one just added.
    const bool ok = document_.addBodySection(insertIndexForBody(), false, &added, &message);
    return afterStructureEdit(ok, message, added, false);
}

bool VehicleStudio::addTransition()
{
    if (solving_)
        return false;
    PartId added;
    QString message;
    // Same path as addTube; the true argument is what asks for a transition.
    const bool ok = document_.addBodySection(insertIndexForBody(), true, &added, &message);
    return afterStructureEdit(ok, message, added, false);
}

bool VehicleStudio::addFinSet()
{
    if (solving_)
        return false;
    PartId added;
    QString message;
    // No position is passed, so the selection plays no part in where the fin set goes.
    const bool ok = document_.addFinSet(&added, &message);
    return afterStructureEdit(ok, message, added, false);
}

bool VehicleStudio::addMass()
{
    if (solving_)
        return false;
    PartId added;
    QString message;
    const bool ok = document_.addMass(&added, &message);
    return afterStructureEdit(ok, message, added, false);
}

bool VehicleStudio::duplicateSelected()
{
    if (solving_ || !hasSelection_)
        return false;
    PartId copy;
    QString message;
    // The copy becomes the selection, so a second call duplicates the copy.
    const bool ok = document_.duplicate(selected_, &copy, &message);
    return afterStructureEdit(ok, message, copy, false);
}

bool VehicleStudio::removeSelected()
{
    if (solving_ || !hasSelection_)
        return false;
    QString message;
    // Selection and hidden parts are cleared only after the document agrees, so a refused removal
    // leaves both as they were.
    if (!document_.remove(selected_, &message)) {
        showRefusal(message);
        return false;
    }
    hasSelection_ = false;
    selected_ = PartId{};
    hiddenParts_.clear();
    edited(true, QString());
    return true;
}

// Direction is -1 for forward and 1 for aft, as in refreshActions. The selection follows the part
// to its new place, so it can be moved again at once.
bool VehicleStudio::moveSelected(int direction)
{
    if (solving_ || !hasSelection_)
        return false;
    PartId moved;
    QString message;
    const bool ok = document_.move(selected_, direction, &moved, &message);
    return afterStructureEdit(ok, message, moved, true);
}

bool VehicleStudio::undo()
{
    // The test itself performs the undo; checking solving_ first keeps it from running during a
    // solve.
    if (solving_ || !document_.undo())
        return false;
    // The step undone may have added the selected part, which then no longer exists.
    if (hasSelection_ && !document_.contains(selected_))
        hasSelection_ = false;
    // Counts as an edit like any other: a shown flow becomes stale even if the undo brings back
    // the vehicle it was solved for.
    edited(true, QString());
    return true;
}

bool VehicleStudio::redo()
{
    if (solving_ || !document_.redo())
        return false;
    // Redoing a removal can take away the selected part.
    if (hasSelection_ && !document_.contains(selected_))
        hasSelection_ = false;
    edited(true, QString());
    return true;
}

}  // namespace thlm::studio
