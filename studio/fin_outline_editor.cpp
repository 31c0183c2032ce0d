/*
 * Lets the user shape a fin's planform as a polygon by dragging points, typing coordinates or
 * choosing a preset. The points live once, in Impl, in metres; the drawing and the table are views
 * of them, and each edit changes the points first, then the table and the status, and reports to
 * the owner last. Loading a fin set does not report back, so the owner can reload from its own
 * callback. An outline with a problem stays on screen with its reason but is not passed on.
 */
#include "studio/fin_outline_editor.h"

#include "project/fin_outline.h"
#include "project/units.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace thlm::studio {

namespace {

bool si()
{
    return engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
}

// Points stay in metres whichever unit is shown; conversion happens only at the table, the status
// text and the rounding of a drag.
double toShown(double metres)
{
    return si() ? metres * 1000.0 : metres * 39.37007874015748;
}

double fromShown(double shown)
{
    return si() ? shown / 1000.0 : shown * 0.0254;  // 1000 divides exactly; 0.001 is not exact
}

QString unit()
{
    return si() ? QStringLiteral("mm") : QStringLiteral("in");
}

QList<QPointF> asList(const std::vector<QPointF>& points)
{
    return QList<QPointF>(points.begin(), points.end());
}

const QStringList& presetNames()
{
    // The position in this list is the item number that preset() and finOutlineShape() switch on,
    // so a new entry needs its case at the same number. Entry 0 is only a prompt.
    static const QStringList kNames = {QStringLiteral("Start from…"),           QStringLiteral("Trapezoid (no outline)"),
                                       QStringLiteral("Clipped tip"),           QStringLiteral("Notched trailing edge"),
                                       QStringLiteral("Cranked leading edge"),  QStringLiteral("Cranked trailing edge"),
                                       QStringLiteral("Root cut-out (aft)")};
    return kNames;
}

}  // namespace

// The editor's state and its edit operations, shared with PlanformView, which reads and moves the
// points through its pointer.
struct FinOutlineEditor::Impl {
    FinOutlineEditor* owner = nullptr;
    VehicleFinSet finSet;
    std::vector<QPointF> points;
    // False while the points only show the set's own trapezoid; any edit turns it true.
    bool hasOutline = false;
    // Index into points, or -1 for none.
    int selectedPoint = -1;
    // True while code writes to the table or selects a row, so that the table's signals are not
    // taken for user edits.
    bool filling = false;
    PlanformView* planform = nullptr;
    QTableWidget* pointTable = nullptr;
    QComboBox* presetCombo = nullptr;
    QPushButton* addPointButton = nullptr;
    QPushButton* removePointButton = nullptr;
    QLabel* outlineStatus = nullptr;
    QLabel* outlineTitle = nullptr;

    QString problem() const { return finOutlineProblem(asList(points)); }

    // Holds back an outline that has a problem, so the owner keeps the last usable one.
    void notify(const QString& text)
    {
        if (owner->onOutlineEdited && problem().isEmpty())
            owner->onOutlineEdited(points, text);
    }

    void fillTable()
    {
        filling = true;
        pointTable->setRowCount(static_cast<int>(points.size()));
        pointTable->setHorizontalHeaderLabels(
            {QStringLiteral("x aft (%1)").arg(unit()), QStringLiteral("s out (%1)").arg(unit())});
        // With no points this is -1 and the loop does not run.
        const int last = static_cast<int>(points.size()) - 1;
        for (int row = 0; row <= last; ++row) {
            for (int column = 0; column < 2; ++column) {
                const QPointF& p = points[static_cast<size_t>(row)];
                auto* item = new QTableWidgetItem(QString::number(toShown(column == 0 ? p.x() : p.y()), 'g', 7));
                // The first point is the origin of the fin's coordinates and the last closes the
                // root on the body, so three of their four cells are locked; the last point can
                // still move along the body.
                if (row == 0) {
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    item->setToolTip(QStringLiteral("The root's leading edge: (0, 0)."));
                } else if (row == last && column == 1) {
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    item->setToolTip(QStringLiteral("The root's trailing edge lies on the body: s = 0."));
                }
                // The table takes ownership of the item and deletes the one it replaces.
                pointTable->setItem(row, column, item);
            }
        }
        if (selectedPoint >= 0 && selectedPoint <= last)
            pointTable->selectRow(selectedPoint);
        filling = false;
    }

    void updateStatus()
    {
        const QString why = problem();
        const int count = static_cast<int>(points.size());
        if (!why.isEmpty()) {
            outlineStatus->setText(QStringLiteral("Not used: ") + why + QLatin1Char('.'));
        } else {
            const FinPlanformMeasure m = measureFinPlanform(asList(points));
            // Areas scale with the square of the length unit: 0.01 m² shows as 10000 mm² or 15.50
            // in².
            const QString area = si() ? QString::number(m.areaM2 * 1e6, 'f', 0)
                                      : QString::number(m.areaM2 * 39.37007874015748 * 39.37007874015748, 'f', 2);
            QString text = QStringLiteral("Area %1 %2², span %3 %4, root %5 %4")
                               .arg(area, unit(), QString::number(toShown(m.spanM), 'f', 1), unit(),
                                    QString::number(toShown(m.rootChordM), 'f', 1));
            if (!hasOutline) {
                text += QStringLiteral(" (the set's trapezoid: no outline yet)");
            } else {
                // A polygon can be free of problems and still have no equivalent trapezoid. It is
                // reported to the owner all the same, with this warning in the status.
                const FinTrapezoid trapezoid = finEquivalentTrapezoid(asList(points));
                if (!trapezoid.ok)
                    text += QStringLiteral(". The vehicle will not build: ") + trapezoid.problem + QLatin1Char('.');
            }
            outlineStatus->setText(text);
        }
        // At least three points must remain and the two root ends cannot go. removeSelected()
        // tests the same limits.
        removePointButton->setEnabled(selectedPoint >= 1 && count >= 4 && selectedPoint != count - 1);
        // The last point has no edge after it on which to place a new one.
        addPointButton->setEnabled(selectedPoint >= 0 && count < kFinOutlineMaxPoints && selectedPoint != count - 1);
        planform->update();
    }

    void load(const VehicleFinSet& set)
    {
        finSet = set;
        hasOutline = !set.outline.isEmpty();
        // Yields points even for a set without an outline, so the view also has a shape to draw
        // for a plain trapezoid.
        const QList<QPointF> planformPoints = finPlanformOf(set);
        points.assign(planformPoints.begin(), planformPoints.end());
        // The selection survives a reload, as after the user's own edit, unless its point no
        // longer exists.
        if (selectedPoint >= static_cast<int>(points.size()))
            selectedPoint = -1;
        outlineTitle->setText(hasOutline ? QStringLiteral("Outline: polygon, %1 points").arg(set.outline.size())
                                         : QStringLiteral("Outline: trapezoid"));
        fillTable();
        updateStatus();
    }

    void typed(int row, int column, const QString& text)
    {
        // fillTable() also raises the change signal for each cell it writes; without the filling
        // test it would count as typing.
        if (filling || row < 0 || row >= static_cast<int>(points.size()) || column < 0 || column > 1)
            return;
        bool ok = false;
        // Reads numbers in the C locale, matching the decimal point that QString::number writes
        // into the cells.
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(value)) {
            // The point keeps its old value; only the status tells that the cell was not taken.
            outlineStatus->setText(QStringLiteral("Not used: a point needs two numbers."));
            return;
        }
        QPointF& p = points[static_cast<size_t>(row)];
        if (column == 0)
            p.setX(fromShown(value));
        else
            p.setY(fromShown(value));
        hasOutline = true;
        selectedPoint = row;
        updateStatus();
        notify(QStringLiteral("Fin outline point %1 edited").arg(row + 1));
    }

    void addAfter()
    {
        const int count = static_cast<int>(points.size());
        if (selectedPoint < 0 || selectedPoint >= count - 1 || count >= kFinOutlineMaxPoints)
            return;
        const QPointF a = points[static_cast<size_t>(selectedPoint)];
        const QPointF b = points[static_cast<size_t>(selectedPoint + 1)];
        const double meanS = (a.y() + b.y()) / 2.0;
        // The new point halves the edge: between (0, 0) and (40, 80) mm it lands on (20, 40).
        const QPointF added((a.x() + b.x()) / 2.0, meanS > 0.0 ? meanS : std::max(a.y(), b.y()) / 2.0);
        points.insert(points.begin() + selectedPoint + 1, added);
        hasOutline = true;
        // Selects the new point, so a further add splits the edge that follows it.
        ++selectedPoint;
        fillTable();
        updateStatus();
        notify(QStringLiteral("Fin outline point %1 added").arg(selectedPoint + 1));
    }

    void removeSelected()
    {
        const int count = static_cast<int>(points.size());
        // Repeats the button's limits, because removePoint() gets here without the button.
        if (selectedPoint < 1 || count < 4 || selectedPoint == count - 1)
            return;
        const int removed = selectedPoint;
        points.erase(points.begin() + removed);
        hasOutline = true;
        // The next point moves up into the freed index and becomes selected, but never the last
        // one: removing index 3 of 5 leaves 4 points and selects min(3, 2) = 2.
        selectedPoint = std::min(selectedPoint, static_cast<int>(points.size()) - 2);
        fillTable();
        updateStatus();
        notify(QStringLiteral("Fin outline point %1 removed").arg(removed + 1));
    }

    void preset(int item)
    {
        if (item <= 0 || item >= presetNames().size())
            return;
        // Puts the prompt back, so the same preset can be chosen twice. A change made by code does
        // not raise activated, so this does not call back.
        presetCombo->setCurrentIndex(0);
        if (item == 1) {
            // Clearing the outline in a copy makes finPlanformOf() return the plain trapezoid,
            // while finSet itself stays as loaded.
            VehicleFinSet trapezoid = finSet;
            trapezoid.outline.clear();
            const QList<QPointF> shape = finPlanformOf(trapezoid);
            points.assign(shape.begin(), shape.end());
            hasOutline = false;
            selectedPoint = -1;
            fillTable();
            updateStatus();
            // An empty list tells the owner to drop the outline. It skips notify(), whose test is
            // on the points shown.
            if (owner->onOutlineEdited)
                owner->onOutlineEdited({}, QStringLiteral("Fin set reset to its trapezoid"));
            return;
        }
        // Presets start from the fin set last loaded, not from the points as edited since.
        points = finOutlineShape(item, finSet);
        hasOutline = true;
        selectedPoint = -1;
        fillTable();
        const QString text = QStringLiteral("Fin outline: %1").arg(presetNames()[item].toLower());
        updateStatus();
        notify(text);
    }
};

// Builds a preset from the set's trapezoid, in metres, starting at the root's leading edge and
// going out, aft and back to the body. The examples below use a root of 100, a tip of 50, a span
// of 80 and a sweep of 40 mm. An item without a shape gives an empty list.
std::vector<QPointF> finOutlineShape(int item, const VehicleFinSet& set)
{
    const double R = set.rootChordM;
    double T = std::max(set.tipChordM, 0.0);
    const double S = set.spanM;
    const double W = std::max(set.sweepM, 0.0);
    // A tip of at most 5 % of the root is nearly a point and has too little edge for the usual
    // cuts, so several shapes treat it apart.
    const bool smallTip = T <= 0.05 * R;
    // The tip's trailing edge, 90 in the example. R + f * (h - R) is then the trailing edge at the
    // fraction f of the span.
    double h = W + T;
    std::vector<QPointF> p;
    switch (item) {
    case 2:
        // With a pointed tip the fin is cut straight off at 90 % of the span.
        if (smallTip) {
            p = {{0, 0}, {0.9 * W, 0.9 * S}, {R + 0.9 * (h - R), 0.9 * S}, {R + 0.6 * (h - R), 0.6 * S}, {R, 0}};
        } else {
            // The trailing edge at 75 % of the span, 92.5 in the example. The local chord there is
            // 92.5 - 30 = 62.5, and a tenth of it comes off, which puts the corner at 86.25.
            const double v = R + 0.75 * (h - R);
            p = {{0, 0}, {W, S}, {W + 0.6 * T, S}, {v - 0.1 * (v - 0.75 * W), 0.75 * S}, {R, 0}};
        }
        break;
    case 3: {
        // The notch needs some chord to cut into, so a pointed tip is first widened to 35 % of the
        // root.
        if (smallTip) {
            T = 0.35 * R;
            h = W + T;
        }
        const double a = R + 0.65 * (h - R);
        const double b = R + 0.35 * (h - R);
        // The notch runs from 35 % to 65 % of the span and is 35 % of the mid-span chord deep:
        // 0.35 * (95 - 20) = 26.25 in the example.
        const double c = 0.35 * (R + 0.5 * (h - R) - 0.5 * W);
        p = {{0, 0}, {W, S}, {h, S}, {a, 0.65 * S}, {a - c, 0.65 * S}, {b - c, 0.35 * S}, {b, 0.35 * S}, {R, 0}};
        break;
    }
    case 4: {
        double k;
        if (smallTip) {
            // Puts the kink 15 % of the root ahead of the straight leading edge. It can be
            // negative, which planformFrame() allows for.
            k = 0.4 * W - 0.15 * R;
        } else {
            k = std::max(0.7 * W, 0.25 * R);
            // The trailing edge at 40 % of the span. A kink beyond 60 % of it is pulled back to
            // half, so that some chord remains; in the example 28 stays below 57.6.
            const double B = R + 0.4 * (h - R);
            if (k > 0.6 * B)
                k = 0.5 * B;
        }
        p = {{0, 0}, {k, 0.4 * S}, {W, S}, {h, S}, {R, 0}};
        break;
    }
    case 5:
        // Pushes the middle of the trailing edge aft by a fifth of the root, from 95 to 115 in the
        // example.
        p = {{0, 0}, {W, S}, {h, S}, {R + 0.5 * (h - R) + 0.2 * R, 0.5 * S}, {R, 0}};
        break;
    case 6:
        // The outline returns to the body at 65 % of the root, so the last point, and with it the
        // root, is shorter than the set's.
        p = {{0, 0}, {W, S}, {h, S}, {std::max(R + 0.3 * (h - R), 0.75 * R), 0.3 * S}, {0.65 * R, 0.3 * S},
             {0.65 * R, 0}};
        break;
    default:
        return {};
    }
    // Consecutive points that coincide are one point.
    std::vector<QPointF> kept;
    // A tip chord of zero puts both tip corners on one spot, which would leave an edge of no
    // length. The limit is 1e-9 m, measured from the last point kept.
    for (const QPointF& q : p)
        if (kept.empty() || std::hypot(q.x() - kept.back().x(), q.y() - kept.back().y()) >= 1e-9)
            kept.push_back(q);
    return kept;
}

PlanformFrame planformFrame(const std::vector<QPointF>& points, int width, int height)
{
    // Starting from zero keeps the root's leading edge in view even when all points lie aft of it.
    double minX = 0.0, maxX = 0.0, maxS = 0.0;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        maxS = std::max(maxS, p.y());
    }
    const double spanX = maxX > minX ? maxX - minX : 0.1;
    const double reach = maxS > 0.0 ? maxS : 0.05;
    PlanformFrame f;
    // One scale for both axes keeps the shape true. In a 332 by 212 widget a fin 0.1 m long and
    // 0.08 m high gets min(3000, 2125) = 2125 pixels per metre.
    f.scale = std::min((width - 32) / spanX, (height - 16 - 26) / reach);
    // Centres the fin in the width left between the margins; taking off minX shifts a point ahead
    // of the root back into view.
    f.x0 = 16 + ((width - 32) - spanX * f.scale) / 2.0 - minX * f.scale;
    f.baseline = height - 26;
    return f;
}

PlanformView::PlanformView(FinOutlineEditor::Impl* impl) : impl_(impl)
{
    setMinimumHeight(170);
    // Without tracking, move events arrive only while a button is held, which is when a drag can
    // be under way.
    setMouseTracking(false);
    setToolTip(QStringLiteral("Click a point to select it; drag it to move it. The first point stays at the root's "
                              "leading edge and the last stays on the body."));
}

PlanformFrame PlanformView::frame() const
{
    // Computed from the current points at each call, so painting and hit testing share one scale,
    // which follows the shape during a drag.
    return planformFrame(impl_->points, width(), height());
}

void PlanformView::mousePressEvent(QMouseEvent* event)
{
    const PlanformFrame f = frame();
    const QPointF at = event->position();
    int hit = -1;
    // A click selects the nearest point closer than 9 pixels; a miss clears the selection.
    double best = 9.0;
    for (size_t i = 0; i < impl_->points.size(); ++i) {
        const QPointF p = impl_->points[i];
        const double d = std::hypot(f.x0 + p.x() * f.scale - at.x(), f.baseline - p.y() * f.scale - at.y());
        if (d < best) {
            best = d;
            hit = static_cast<int>(i);
        }
    }
    impl_->selectedPoint = hit;
    // The first point can be selected but not dragged, because it is the origin.
    dragIndex_ = hit > 0 ? hit : -1;
    if (hit >= 0) {
        // Keeps the table's selection handler quiet; the selection is already set above.
        impl_->filling = true;
        impl_->pointTable->selectRow(hit);
        impl_->filling = false;
    }
    impl_->updateStatus();
    update();
}

void PlanformView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragIndex_ < 0)
        return;
    const PlanformFrame f = frame();
    double x = (event->position().x() - f.x0) / f.scale;
    // Inverts the mapping used for drawing, where s grows upwards and pixels grow downwards.
    double s = std::max((f.baseline - event->position().y()) / f.scale, 0.0001);
    const auto roundShown = [](double metres) {
        const double shown = toShown(metres) * 10.0;
        // Rounds to a tenth of the shown unit, halves away from zero: 12.34 mm becomes 12.3 mm.
        return fromShown((shown < 0 ? -std::floor(-shown + 0.5) : std::floor(shown + 0.5)) / 10.0);
    };
    x = roundShown(x);
    // A point between the root's ends stays at least 0.1 shown units off the body; the last point
    // is put back on it below.
    s = std::max(roundShown(s), fromShown(0.1));
    if (dragIndex_ == static_cast<int>(impl_->points.size()) - 1)
        s = 0.0;
    impl_->points[static_cast<size_t>(dragIndex_)] = QPointF(x, s);
    // The owner hears nothing during the drag; the release reports it once.
    impl_->fillTable();
    impl_->updateStatus();
    update();
}

void PlanformView::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    if (dragIndex_ < 0)
        return;
    const int index = dragIndex_;
    // The drag ends before the owner is told, so nothing its callback does can continue it.
    dragIndex_ = -1;
    impl_->updateStatus();
    impl_->notify(QStringLiteral("Fin outline point %1 moved").arg(index + 1));
}

void PlanformView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor base = palette().color(QPalette::Base);
    const int W = width();
    const int H = height();
    p.fillRect(rect(), base);
    const PlanformFrame f = frame();
    QPen body(text, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(body);
    p.drawLine(QPointF(4, f.baseline), QPointF(W - 4, f.baseline));
    QColor faint = text;
    faint.setAlphaF(0.45);
    if (W >= 11) {
        p.setPen(QPen(faint, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Short slanted strokes under the root line mark the body's side.
        for (int x = 6; x < W - 4; x += 8)
            p.drawLine(QPointF(x, f.baseline + 1), QPointF(x - 6, f.baseline + 7));
    }
    QFont small = p.font();
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(faint);
    p.drawText(QRectF(4, f.baseline + 8, 120, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("body (root along it)"));
    const std::vector<QPointF>& pts = impl_->points;
    if (pts.size() < 2)
        return;
    QPolygonF polygon;
    for (const QPointF& q : pts)
        polygon << QPointF(f.x0 + q.x() * f.scale, f.baseline - q.y() * f.scale);
    QColor fill = text;
    fill.setAlphaF(0.07);
    QPainterPath path;
    // With the odd-even rule, parts that a self-crossing outline covers twice stay unfilled.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    p.fillPath(path, fill);
    // An outline that notify() would hold back is drawn red and dashed.
    const bool usable = impl_->problem().isEmpty();
    p.setPen(QPen(usable ? text : QColor(190, 40, 40), 1.4, usable ? Qt::SolidLine : Qt::DashLine, Qt::SquareCap,
                  Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(polygon);
    QFont numbers = p.font();
    for (int i = 0; i < polygon.size(); ++i) {
        const bool chosen = i == impl_->selectedPoint;
        p.setPen(QPen(text, 1.2));
        p.setBrush(chosen ? text : base);
        const double radius = chosen ? 4.5 : 3.5;
        p.drawEllipse(polygon[i], radius, radius);
        p.setFont(numbers);
        // Counts from 1, as the edit texts do.
        p.drawText(polygon[i] + QPointF(5, -5), QString::number(i + 1));
    }
    (void)H;
}

FinOutlineEditor::FinOutlineEditor(QWidget* parent) : QWidget(parent), impl_(new Impl)
{
    Impl& d = *impl_;
    // Must be set before any edit, since notify() calls through it.
    d.owner = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    d.outlineTitle = new QLabel(QStringLiteral("Outline"));
    d.outlineTitle->setToolTip(QStringLiteral("The fin's planform in its own plane: x aft from the root's leading "
                                              "edge, s out from the body. The root along the body closes it."));
    layout->addWidget(d.outlineTitle);
    d.planform = new PlanformView(&d);
    layout->addWidget(d.planform);
    d.presetCombo = new QComboBox;
    d.presetCombo->addItems(presetNames());
    d.presetCombo->setToolTip(QStringLiteral("Each starts from the set's trapezoid (its root, tip, span and sweep). "
                                             "The first resets the set to that trapezoid; the others give an outline "
                                             "to edit."));
    layout->addWidget(d.presetCombo);
    d.pointTable = new QTableWidget(0, 2);
    d.pointTable->verticalHeader()->setDefaultSectionSize(22);
    d.pointTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    d.pointTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    d.pointTable->setSelectionMode(QAbstractItemView::SingleSelection);
    d.pointTable->setMaximumHeight(170);
    layout->addWidget(d.pointTable);
    auto* buttons = new QHBoxLayout;
    d.addPointButton = new QPushButton(QStringLiteral("Add point after"));
    d.addPointButton->setToolTip(QStringLiteral("A point half-way along the edge after the selected point."));
    d.removePointButton = new QPushButton(QStringLiteral("Remove point"));
    buttons->addWidget(d.addPointButton);
    buttons->addWidget(d.removePointButton);
    layout->addLayout(buttons);
    d.outlineStatus = new QLabel;
    d.outlineStatus->setWordWrap(true);
    d.outlineStatus->setObjectName(QStringLiteral("cardSubtitle"));
    layout->addWidget(d.outlineStatus);
    setMinimumWidth(300);
    setMaximumWidth(360);

    // activated comes only from a choice by the user, so resetting the combo in code does not run
    // a preset.
    QObject::connect(d.presetCombo, qOverload<int>(&QComboBox::activated), this, [this](int i) { impl_->preset(i); });
    QObject::connect(d.pointTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        impl_->typed(item->row(), item->column(), item->text());
    });
    QObject::connect(d.pointTable, &QTableWidget::itemSelectionChanged, this, [this] {
        // fillTable() and a click in the drawing select rows themselves and have already set the
        // point.
        if (impl_->filling)
            return;
        const QList<QTableWidgetItem*> items = impl_->pointTable->selectedItems();
        impl_->selectedPoint = items.isEmpty() ? -1 : items.front()->row();
        impl_->updateStatus();
    });
    QObject::connect(d.addPointButton, &QPushButton::clicked, this, [this] { impl_->addAfter(); });
    QObject::connect(d.removePointButton, &QPushButton::clicked, this, [this] { impl_->removeSelected(); });
    // Comes last, when all the widgets it writes to exist; there are no points until setFinSet().
    d.fillTable();
    d.updateStatus();
}

FinOutlineEditor::~FinOutlineEditor()
{
    // Only the state is deleted here; the widgets belong to their Qt parent and go with it.
    delete impl_;
}

void FinOutlineEditor::setFinSet(const VehicleFinSet& set)
{
    impl_->load(set);
}

const std::vector<QPointF>& FinOutlineEditor::points() const
{
    return impl_->points;
}

bool FinOutlineEditor::hasOutline() const
{
    return impl_->hasOutline;
}

QString FinOutlineEditor::titleText() const
{
    return impl_->outlineTitle->text();
}

QString FinOutlineEditor::statusText() const
{
    return impl_->outlineStatus->text();
}

int FinOutlineEditor::selectedPoint() const
{
    return impl_->selectedPoint;
}

void FinOutlineEditor::selectPoint(int index)
{
    if (index < 0 || index >= static_cast<int>(impl_->points.size()))
        impl_->pointTable->clearSelection();
    else
        impl_->pointTable->selectRow(index);
    // Set directly as well, because selecting a row that is already selected raises no signal. An
    // index past the end means no selection.
    impl_->selectedPoint = index < static_cast<int>(impl_->points.size()) ? index : -1;
    impl_->updateStatus();
}

void FinOutlineEditor::choosePreset(int item)
{
    impl_->preset(item);
}

void FinOutlineEditor::addPointAfter()
{
    impl_->addAfter();
}

void FinOutlineEditor::removePoint()
{
    impl_->removeSelected();
}

void FinOutlineEditor::typeValue(int row, int column, const QString& text)
{
    // Changing the item's text takes the same path as the keyboard; a cell that does not exist is
    // ignored.
    if (QTableWidgetItem* item = impl_->pointTable->item(row, column))
        item->setText(text);  // the table's change handler does the rest
}

void FinOutlineEditor::dragPoint(int index, QPointF widgetPosition)
{
    const PlanformFrame f = impl_->planform->frame();
    if (index < 0 || index >= static_cast<int>(impl_->points.size()))
        return;
    // The press must land on the point itself, within the 9 pixel reach of the hit test, so its
    // widget position is worked out first.
    const QPointF start(f.x0 + impl_->points[static_cast<size_t>(index)].x() * f.scale,
                        f.baseline - impl_->points[static_cast<size_t>(index)].y() * f.scale);
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    impl_->planform->mousePressEvent(&press);
    // A move event has no button of its own, but the left one is given as held.
    QMouseEvent move(QEvent::MouseMove, widgetPosition, widgetPosition, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    impl_->planform->mouseMoveEvent(&move);
    QMouseEvent release(QEvent::MouseButtonRelease, widgetPosition, widgetPosition, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    impl_->planform->mouseReleaseEvent(&release);
}

bool FinOutlineEditor::addEnabled() const
{
    return impl_->addPointButton->isEnabled();
}

bool FinOutlineEditor::removeEnabled() const
{
    return impl_->removePointButton->isEnabled();
}

PlanformView* FinOutlineEditor::planform() const
{
    return impl_->planform;
}

QTableWidget* FinOutlineEditor::table() const
{
    return impl_->pointTable;
}

}  // namespace thlm::studio
