// The Grain page's derived views and its Port card: the summary, the section and end views, the
// port editor and the DXF outline import.
#include "app/window/main_window.h"

#include "ui/form_rows.h"
#include "ui/grain_sketch.h"
#include "ui/page_building.h"
#include "motors/files/dxf_outline.h"
#include "motors/solid/port_shape.h"
#include "pages/solid/capped_file_read.h"
#include "pages/solid/grain_summary.h"
#include "pages/solid/grain_table.h"
#include "pages/solid/port_editor_rules.h"
#include "pages/solid/port_sketch.h"
#include "pages/solid/solid_field_values.h"
#include "pages/solid/solid_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>

namespace thlm {

namespace {

// Keeps the Grain page's drawings and texts in step with the segment table, and edits the port of
// the selected row. The table is the working copy: the methods rebuild the segments from it, and a
// changed segment goes back through setSolidGrainRow. Loading runs from row to controls, applying
// runs from controls to row, and importing a DXF outline writes the row and then reloads the
// controls. A change made by the user ends by refreshing the summary and marking the case dirty
// and the results stale.
constexpr double kPi = 3.14159265358979323846;

} // namespace

// May run while the page is only partly built, so each view is tested before use: without the
// summary label nothing happens, and without the port sketch the end view is skipped. It reads the
// table and the fields afresh and leaves the project's solid inputs alone.
void MainWindow::updateSolidGrainSummary()
{
    if (!solidPages || !solidPages->solidGrainSummaryLabel)
        return;
    SolidPages& sp = *solidPages;
    const std::vector<SolidGrainSegment> segments = solidGrainFromTable();
    if (sp.solidSectionSketch && sp.throatDiameterEdit) {
        // A temporary motor that carries just the values set here for the drawing; its other
        // inputs stay at their defaults, so it is not one to solve.
        SolidMotorInputs motor;
        motor.segments = QList<SolidGrainSegment>(segments.begin(), segments.end());
        motor.throatDiameterM = solidFieldValue(sp.throatDiameterEdit, QStringLiteral("length"), 0.0);
        motor.expansionRatio = solidFieldValue(sp.expansionRatioEdit, QString(), 0.0);
        motor.nozzleHalfAngleDeg = solidFieldValue(sp.divergentAngleEdit, QString(), 0.0);
        motor.convergingAngleDeg = solidFieldValue(sp.convergentAngleEdit, QString(), 0.0);
        sp.solidSectionSketch->motor = motor;
        sp.solidSectionSketch->update();
        // The table also exists while another engine type is chosen, and its grain must not
        // replace that motor on the Home page.
        if (project.engineType == EngineType::Solid)
            setHomeMotor(motor, false);
    }
    // A row that cannot be burnt is marked where it is typed, not only when a solve refuses it.
    const QStringList problems = markSolidGrainRows(sp.solidGrainTable, segments);
    QString summary = solidGrainSummaryText(segments, solidFieldValue(sp.densityEdit, QString(), 0.0));
    // The problems follow the summary, one to a line, so the totals stay readable while a row is
    // being corrected.
    if (!problems.isEmpty())
        summary += QLatin1Char('\n') + problems.join(QLatin1Char('\n'));
    sp.solidGrainSummaryLabel->setText(summary);
    if (!sp.solidPortSketch)
        return;
    // currentRow() is -1 when nothing is selected. That value is passed on, and the returned view
    // says through valid and text what to show.
    const SolidPortView view = solidPortView(segments, sp.solidGrainTable->currentRow());
    sp.solidPortSketch->segment = view.segment;
    sp.solidPortSketch->valid = view.valid;
    sp.solidPortSketch->update();
    sp.solidPortTextLabel->setText(view.text);
    sp.solidPortTextLabel->setToolTip(solidPortTextToolTip());
}

// Fills the port controls from the selected row. With no usable row they show the default segment
// and are disabled, so old values do not linger. It ends in updateSolidGrainSummary, so the end
// view follows the selection.
void MainWindow::loadSolidPortEditor()
{
    if (!solidPages || !solidPages->solidPortShapeCombo)
        return;
    SolidPages& sp = *solidPages;
    const std::vector<SolidGrainSegment> segments = solidGrainFromTable();
    const int row = sp.solidGrainTable->currentRow();
    // The row is tested for being negative before the cast, which would turn -1 into a huge index.
    const bool enabled = row >= 0 && size_t(row) < segments.size();
    const SolidGrainSegment s = enabled ? segments[size_t(row)] : defaultGrainSegment();
    sp.solidPortTitleLabel->setText(enabled ? QStringLiteral("Segment row %1").arg(row + 1) : QStringLiteral("No row selected"));
    // The flag is saved and put back, not simply cleared, because this can run while a whole
    // project is being applied; clearing it would end that outer guard too early.
    const bool saved = applyingProjectToUi;
    applyingProjectToUi = true;
    for (QWidget* w : std::initializer_list<QWidget*>{sp.solidPortShapeCombo, sp.solidPortPointsSpin, sp.portTipDiameterEdit,
                                                      sp.finWidthEdit, sp.boreOffsetEdit, sp.slotsThroughCheck})
        w->setEnabled(enabled);
    // The enum value serves as the combo index, and applySolidPortEditor casts it back, so the
    // combo's entries must stay in the order of SolidPortKind.
    sp.solidPortShapeCombo->setCurrentIndex(int(s.port));
    // A count below 2 is shown as 1, so 0 and 1 both give 1, while 6 stays 6.
    sp.solidPortPointsSpin->setValue(s.portPoints < 2 ? 1 : s.portPoints);
    showSolidPositiveCellText(sp.portTipDiameterEdit, s.portTipDiameterM, QStringLiteral("length"));
    showSolidPositiveCellText(sp.finWidthEdit, s.finWidthM, QStringLiteral("length"));
    showSolidPositiveCellText(sp.boreOffsetEdit, s.coreOffsetM, QStringLiteral("length"));
    sp.slotsThroughCheck->setChecked(s.slotsThrough);
    const PortEditorRows rows = portEditorRows(s);
    uiSetFormRowsVisible(sp.solidPortForm, {{sp.solidPortPointsSpin, rows.points},
                                            {sp.portTipDiameterEdit, rows.tipDiameter},
                                            {sp.slotsThroughCheck, rows.slotsThrough},
                                            {sp.finWidthEdit, rows.finWidth},
                                            {sp.boreOffsetEdit, rows.boreOffset},
                                            {sp.importOutlineButton, rows.importOutline},
                                            {sp.solidPortNoteLabel, rows.importOutline}});
    // Comes after the loop that enabled all the controls, and takes the tip diameter away again
    // for slots that are cut through.
    sp.portTipDiameterEdit->setEnabled(enabled && !solidPortSlotsThrough(s));
    sp.solidPortPointsLabel->setText(portPointsLabel(s));
    sp.importOutlineButton->setEnabled(enabled);
    // Rewrites the note on each load and empties it for other shapes, so a message meant to stay
    // must be set after this method has run.
    sp.solidPortNoteLabel->setText(
        s.port == SolidPortKind::Custom
            ? QStringLiteral("%1 points; the table's core column shows the diameter of a circle of the same area.")
                  .arg(s.portPolygonM.size())
            : QString());
    applyingProjectToUi = saved;
    updateSolidGrainSummary();
}

// Writes the port controls into the selected row. It gives up when no row is selected or the row
// has no item in the port column, as there is nothing to write to.
void MainWindow::applySolidPortEditor()
{
    if (!solidPages)
        return;
    SolidPages& sp = *solidPages;
    QTableWidget* table = sp.solidGrainTable;
    const int row = table->currentRow();
    if (row < 0 || row >= table->rowCount() || !table->item(row, GrainPortColumn))
        return;
    const std::vector<SolidGrainSegment> segments = solidGrainFromTable();
    // Refers into the local list and not into the table, so it still holds the earlier port after
    // setSolidGrainRow and the comparison below works.
    const SolidGrainSegment& old = segments[size_t(row)];
    PortForm form;
    form.kind = SolidPortKind(sp.solidPortShapeCombo->currentIndex());
    form.points = sp.solidPortPointsSpin->value();
    form.tipDiameterM = solidFieldValue(sp.portTipDiameterEdit, QStringLiteral("length"), 0.0);
    form.finWidthM = solidFieldValue(sp.finWidthEdit, QStringLiteral("length"), 0.0);
    form.boreOffsetM = solidFieldValue(sp.boreOffsetEdit, QStringLiteral("length"), 0.0);
    form.slotsThrough = sp.slotsThroughCheck->isChecked();
    // The form holds port fields alone; the old segment is passed along for the rest, such as
    // outer diameter and length.
    const SolidGrainSegment seg = segmentWithPortForm(old, form);
    setSolidGrainRow(row, seg);
    // The kind and the cut-through state decide which rows are shown and enabled, so a change in
    // them needs a reload. Reloading on every edit would rewrite the very field the user is typing
    // in.
    if (seg.port != old.port || solidPortSlotsThrough(seg) != solidPortSlotsThrough(old))
        loadSolidPortEditor();
    updateSolidGrainSummary();
    markCaseDirty();
    markResultsStale();
}

// Replaces the selected row's port with an outline from a DXF file. The row is written after the
// file has been read and its outline accepted, so cancelling or a refused file leaves the grain as
// it was.
void MainWindow::importSolidPortOutline()
{
    if (!solidPages)
        return;
    SolidPages& sp = *solidPages;
    QTableWidget* table = sp.solidGrainTable;
    const int row = table->currentRow();
    if (row < 0 || row >= table->rowCount() || !table->item(row, GrainPortColumn))
        return;
    const QString path = sp.dialogs.openFile(this, QStringLiteral("Import port outline"), QDir::homePath(),
                                             QStringLiteral("DXF drawing (*.dxf)"));
    if (path.isEmpty())
        return;
    QString text;
    // The size limit is applied while reading, so an oversized file is turned away before the
    // outline reader sees it.
    const CappedRead read = readTextFileCapped(path, kDxfMaxChars, text);
    if (read == CappedRead::NotOpened) {
        setStatus(QStringLiteral("Could not read ") + path);
        return;
    }
    if (read == CappedRead::TooLarge) {
        sp.solidPortNoteLabel->setText(
            QStringLiteral("Not imported: The file is more than %1 bytes long; a port drawing may be at most %1 characters.")
                .arg(kDxfMaxChars));
        return;
    }
    // kPi / 90 is 2 degrees in radians.
    const DxfOutline outline = readDxfOutline(text, kPi / 90.0);
    if (!outline.ok) {
        sp.solidPortNoteLabel->setText(QStringLiteral("Not imported: ") + outline.error);
        return;
    }
    // Starts from the row as it stands, so diameter, length and the other settings survive; the
    // port kind, polygon and core diameter are replaced.
    SolidGrainSegment seg = solidGrainFromTable()[size_t(row)];
    seg.port = SolidPortKind::Custom;
    seg.portPolygonM.clear();
    for (const QPointF& p : outline.points)
        seg.portPolygonM.append(p);
    // Must follow the filling of the polygon, which the area is taken from. An area of 78.54
    // square millimetres gives a core of 10 mm.
    seg.coreDiameterM = 2.0 * std::sqrt(solidPortInitialAreaM2(seg) / kPi);
    setSolidGrainRow(row, seg);
    loadSolidPortEditor();
    // Set after loadSolidPortEditor, which would overwrite it with the general note. The last four
    // texts go into one arg() call, which fills them together, so a file name containing "%3" is
    // not itself filled in.
    sp.solidPortNoteLabel->setText(
        QStringLiteral("%1 points from %2, in %3%4%5.")
            .arg(outline.points.size())
            .arg(QFileInfo(path).fileName(), outline.units,
                 outline.unitsAssumed ? QStringLiteral(" (the file gives no units)") : QString(),
                 outline.outerAcrossM > 0.0
                     ? QStringLiteral("; the outer outline (%1 across) was taken as the grain's edge and left out")
                           .arg(formatLengthWithUnits(outline.outerAcrossM))
                     : QString()));
    updateSolidGrainSummary();
    markCaseDirty();
    markResultsStale();
}

} // namespace thlm
