/*
 * Turns a window's widget tree into two parallel maps, one from a key to a value and one from the
 * same key to a human-readable place, so that two states of a window can be compared as text.
 * Reader goes down the tree from the window, builds a path step by step and stores each property
 * under "path :: property". textKey climbs from a single widget up to the window and has to arrive
 * at the same path, so the two share their step helpers. Pictures and point lists go in mostly as
 * short digests. differences then compares two finished snapshots by key.
 */
#include "tests/app/window/window_texts.h"

#include "aero3d/viewer/aero3d_view.h"
#include "flowfield/views/flowfield_plots.h"
#include "flowfield/views/flowfield_view.h"
#include "flowfield/views/geometry_sketch_widgets.h"
#include "pages/flight/dispersion_view.h"
#include "pages/flight/launch_view.h"
#include "pages/flight/vehicle_view.h"
#include "pages/liquid_review/review_page.h"
#include "pages/solid/port_sketch.h"
#include "project/solid_inputs.h"
#include "studio/fin_outline_editor.h"
#include "studio/viewport.h"
#include "ui/grain_sketch.h"
#include "ui/simple_line_chart.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>

namespace thlm::test {

namespace {

// typeid on the dereferenced pointer gives the dynamic type, so a subclass without Q_OBJECT still
// reports its own name, which metaObject() would not. The object must not be null.
QString className(const QObject* object)
{
    const char* mangled = typeid(*object).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used, which is still the same for each object of that class.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    QString text = QString::fromLatin1(status == 0 && name ? name.get() : mangled);
    text.remove(QStringLiteral("thlm::"));
    return text;
}

QString yesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

// The first 16 hex digits of the SHA-1, that is 64 bits: enough to tell two states apart and short
// enough to read in a difference. The content can't be recovered from it.
QString digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
}

// QJsonObject keeps its keys sorted and the compact form has no optional white space, so equal
// objects give equal digests whatever order they were filled in.
QString jsonDigest(const QJsonObject& object)
{
    return digest(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString imageDigest(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("none");
    // One common format makes the bytes depend on the pixels and not on how the image was stored.
    // ARGB32 takes four bytes a pixel, so rows need no padding: 640 by 240 gives 614400 bytes to
    // hash. The size goes in front, so images with equal bytes but another shape still differ.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    return QStringLiteral("%1x%2 %3")
        .arg(plain.width())
        .arg(plain.height())
        .arg(digest(QByteArray(reinterpret_cast<const char*>(plain.constBits()), qsizetype(plain.sizeInBytes()))));
}

// Widgets whose state their owner reports (a combo box's list, a spin box's line edit, a tab
// bar's scroll arrows), or that follow the window's size rather than what it says.
bool readByOwner(const QWidget* widget)
{
    // The scroll bar container is a private Qt class with no public header to cast to, so it is
    // recognised by its name.
    return qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QHeaderView*>(widget) ||
           className(widget).startsWith(QLatin1String("QAbstractScrollAreaScrollBarContainer"));
}

// These are read through their own interface in readWidget, and the walk stops there. Going on
// into a spin box, for example, would report its inner line edit's text a second time under
// another key.
bool ownsItsChildren(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTabBar*>(widget) || qobject_cast<const QLineEdit*>(widget);
}

// A widget's step in its parent: its class and object name, then how many siblings before it
// share both. A stack's pages are counted by their place in the stack, as raising the current
// page reorders the children.
QString stepOf(QWidget* widget)
{
    // The step carries no index, because this bare form is also what siblings are counted by. A
    // QLabel named cardTitle gives "QLabel.cardTitle".
    QString step = className(widget);
    if (!widget->objectName().isEmpty())
        step += QLatin1Char('.') + widget->objectName();
    return step;
}

// Gives "QLabel.cardTitle#0" for an ordinary child and "QWidget@page2" for the third page of a
// stack, where n is ignored. Both read and textKey build their steps here; a change to the format
// in one place only would make their keys disagree.
QString stepWithIndex(QWidget* widget, int n)
{
    if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
        return stepOf(widget) + QStringLiteral("@page") + QString::number(stack->indexOf(widget));
    return stepOf(widget) + QLatin1Char('#') + QString::number(n);
}

// Holds a reference to the caller's WindowTexts and fills it in place, so that object must outlive
// the reader.
class Reader {
public:
    explicit Reader(WindowTexts& out) : out_(out) {}

    // Depth first: the widget's own properties, then its children, each with a longer path. path
    // must already be unique to this widget, since the keys are built from it; place is only the
    // description inherited from the parent.
    void read(QWidget* widget, const QString& path, const QString& place)
    {
        const QString here = placeOf(widget, place);
        // What a hidden widget holds is not met until it is shown, and what shows it writes it
        // first; menus and dialogs are windows, hidden until they open, and are read whole.
        if (widget->isHidden() && !widget->isWindow() && !qobject_cast<QStackedWidget*>(widget->parentWidget())) {
            // This is the only entry for a hidden widget, and its children are not visited. When a
            // panel is hidden in one snapshot and shown in the other, the entries under it
            // therefore come out as absent on one side. isHidden is about the widget itself, so
            // children of a window not yet shown are still read.
            put(path, here, QStringLiteral("hidden"), yesNo(true));
            return;
        }
        readWidget(widget, path, here);
        if (ownsItsChildren(widget))
            return;
        // Counts the siblings met so far by bare step; a new entry starts at 0, so two unnamed
        // labels become "QLabel#0" and "QLabel#1". Children skipped by readByOwner are not
        // counted. That doesn't upset textKey, which counts them, because skipping goes by class
        // and the class is part of the step.
        std::map<QString, int> seen;
        for (QObject* child : widget->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || readByOwner(w))
                continue;
            const int n = seen[stepOf(w)]++;
            read(w, path + QLatin1Char('/') + stepWithIndex(w, n), here);
        }
    }

private:
    // Writes both maps together, so they hold the same keys; differences relies on this when it
    // looks up a place with at(). A second write under the same key replaces the first.
    void put(const QString& path, const QString& place, const QString& property, const QString& value)
    {
        const QString key = path + QStringLiteral(" :: ") + property;
        out_.values[key] = value;
        out_.places[key] = place;
    }

    // A card's title or a form row's label names the place of what is under it.
    static QString placeOf(QWidget* widget, const QString& outer)
    {
        // Starts from the parent's place and keeps it when there is neither a title nor a form
        // label.
        QString place = outer;
        for (QObject* child : widget->children())
            if (auto* label = qobject_cast<QLabel*>(child); label && label->objectName() == QLatin1String("cardTitle")) {
                // A card's title replaces the outer place instead of adding to it, so the nearest
                // title wins. Only direct children are searched.
                place = label->text();
                break;
            }
        // A form label is added after the title: in a card "Motor", the field labelled "Length"
        // gets "Motor > Length". The lookup needs the form to be the parent's own layout; a field
        // in a form nested inside another layout keeps the plain place. What lies under the field
        // inherits the longer place.
        if (QWidget* parent = widget->parentWidget())
            if (auto* form = qobject_cast<QFormLayout*>(parent->layout()))
                if (auto* label = qobject_cast<QLabel*>(form->labelForField(widget)))
                    return place + QStringLiteral(" > ") + label->text();
        return place;
    }

    // Writes the state common to widgets first, then what belongs to the class. The first matching
    // branch of the chain wins, so a subclass of an earlier type is read as that type. A class
    // whose name doesn't begin with Q, has no widgets inside and matches no branch is listed in
    // unreadPictures, apart from two exceptions; a new self-drawn widget needs a branch here to be
    // compared.
    void readWidget(QWidget* w, const QString& path, const QString& place)
    {
        // A stack's pages are shown by its index, which is read on the stack.
        if (!qobject_cast<QStackedWidget*>(w->parentWidget()))
            put(path, place, QStringLiteral("hidden"), yesNo(w->isHidden()));
        // WA_ForceDisabled is set when the widget itself was disabled, while isEnabled() is also
        // false below a disabled parent. Disabling a panel thus shows as one difference and not
        // one for each child.
        put(path, place, QStringLiteral("disabled"), yesNo(w->testAttribute(Qt::WA_ForceDisabled)));
        if (!w->toolTip().isEmpty())
            put(path, place, QStringLiteral("tooltip"), w->toolTip());
        if (!w->styleSheet().isEmpty())
            put(path, place, QStringLiteral("style"), w->styleSheet());
        if (w->isWindow())
            put(path, place, QStringLiteral("title"), w->windowTitle());
        // Properties set at run time, such as those a style sheet selects on. Values that can't
        // become a string are left out.
        for (const QByteArray& name : w->dynamicPropertyNames()) {
            if (name.startsWith("_q_"))  // Qt's own bookkeeping
                continue;
            const QVariant value = w->property(name.constData());
            if (value.canConvert<QString>())
                put(path, place, QStringLiteral("property ") + QString::fromLatin1(name), value.toString());
        }
        readActions(w, path, place);

        if (auto* label = qobject_cast<QLabel*>(w)) {
            put(path, place, QStringLiteral("text"), label->text());
            if (!label->pixmap().isNull())
                put(path, place, QStringLiteral("pixmap"), imageDigest(label->pixmap().toImage()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            put(path, place, QStringLiteral("text"), button->text());
            if (button->isCheckable())
                put(path, place, QStringLiteral("checked"), yesNo(button->isChecked()));
            if (auto* tool = qobject_cast<QToolButton*>(w))
                put(path, place, QStringLiteral("arrow"), QString::number(int(tool->arrowType())));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            put(path, place, QStringLiteral("text"), edit->text());
            put(path, place, QStringLiteral("placeholder"), edit->placeholderText());
            put(path, place, QStringLiteral("read-only"), yesNo(edit->isReadOnly()));
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            put(path, place, QStringLiteral("text"), text->toPlainText());
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            put(path, place, QStringLiteral("text"), plain->toPlainText());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Each entry is written with its user data, as in "Nose [1] | Tail [2]", so a changed
            // value behind an unchanged caption still shows. Data with no string form gives empty
            // brackets.
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i) + QStringLiteral(" [") + combo->itemData(i).toString() + QLatin1Char(']');
            put(path, place, QStringLiteral("items"), items.join(QStringLiteral(" | ")));
            put(path, place, QStringLiteral("current"), QString::number(combo->currentIndex()));
            if (combo->isEditable())
                put(path, place, QStringLiteral("text"), combo->currentText());
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            // The text includes the prefix and suffix, so a changed unit shows up here. The range
            // needs the concrete type, as QAbstractSpinBox has no minimum or maximum.
            put(path, place, QStringLiteral("text"), spin->text());
            put(path, place, QStringLiteral("special"), spin->specialValueText());
            if (auto* whole = qobject_cast<QSpinBox*>(w))
                put(path, place, QStringLiteral("range"), QStringLiteral("%1 to %2").arg(whole->minimum()).arg(whole->maximum()));
            if (auto* real = qobject_cast<QDoubleSpinBox*>(w))
                put(path, place, QStringLiteral("range"), QStringLiteral("%1 to %2").arg(real->minimum()).arg(real->maximum()));
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            put(path, place, QStringLiteral("value"),
                QStringLiteral("%1 of %2 to %3").arg(slider->value()).arg(slider->minimum()).arg(slider->maximum()));
        } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
            // The bar's text is filled in last: later arg calls would otherwise look for place
            // markers in it, and it usually holds a percent sign.
            put(path, place, QStringLiteral("value"),
                QStringLiteral("%1 of %2 to %3, %4").arg(bar->value()).arg(bar->minimum()).arg(bar->maximum()).arg(bar->text()));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // Tabs are stored under the tab widget's path. The walk reaches the inner tab bar
            // later, and the parent check in the next branch keeps it from being read twice.
            readTabs(tabs->tabBar(), path, place);
        } else if (auto* tabBar = qobject_cast<QTabBar*>(w); tabBar && !qobject_cast<QTabWidget*>(w->parentWidget())) {
            readTabs(tabBar, path, place);
        } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
            put(path, place, QStringLiteral("page"), QString::number(stack->currentIndex()));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            readItems(view, path, place);
        } else if (auto* chart = qobject_cast<SimpleLineChart*>(w)) {
            readChart(chart, path, place);
        } else if (auto* vehicle = dynamic_cast<VehicleView*>(w)) {
            // Drawn at a fixed size instead of the widget's own, so the digest doesn't change with
            // the window's layout.
            put(path, place, QStringLiteral("picture"), imageDigest(vehicle->renderToImage(QSize(640, 240))));
        } else if (auto* dispersion = dynamic_cast<DispersionView*>(w)) {
            put(path, place, QStringLiteral("picture"),
                yesNo(dispersion->hasPicture()) + QLatin1Char(' ') + imageDigest(dispersion->renderToImage(QSize(400, 400))));
        } else if (auto* launch = dynamic_cast<LaunchView*>(w)) {
            put(path, place, QStringLiteral("picture"), imageDigest(launch->renderToImage(QSize(480, 320))));
        } else if (auto* sketch = dynamic_cast<GeometrySketchWidget*>(w)) {
            put(path, place, QStringLiteral("holds geometry"), yesNo(sketch->holdsGeometry()));
        } else if (auto* grain = dynamic_cast<motorui::GrainSketch*>(w)) {
            // Written out, so that a reader can tell which dimension differs.
            put(path, place, QStringLiteral("motor"),
                QString::fromUtf8(QJsonDocument(solidMotorInputsToJson(grain->motor)).toJson(QJsonDocument::Compact)));
        } else if (auto* port = dynamic_cast<motorui::PortSketch*>(w)) {
            // The converter takes a whole motor, so the single segment is wrapped in one whose
            // other fields are left at their defaults.
            SolidMotorInputs one;
            one.segments = {port->segment};
            put(path, place, QStringLiteral("segment"),
                yesNo(port->valid) + QLatin1Char(' ') + jsonDigest(solidMotorInputsToJson(one)));
        } else if (auto* field = dynamic_cast<FlowfieldView*>(w)) {
            put(path, place, QStringLiteral("field"), yesNo(field->hasRenderableEulerField()));
        } else if (auto* residuals = dynamic_cast<FlowfieldResidualPlot*>(w)) {
            put(path, place, QStringLiteral("residuals"), yesNo(residuals->hasResidualData()));
        } else if (auto* profile = dynamic_cast<FlowfieldProfilePlot*>(w)) {
            // The condition is evaluated before either result, so lo and hi are read after
            // valueAxis has had the chance to set them.
            double lo = 0.0, hi = 0.0;
            put(path, place, QStringLiteral("profile"),
                profile->valueAxis(lo, hi) ? QStringLiteral("%1 to %2").arg(lo).arg(hi) : QStringLiteral("none"));
        } else if (auto* view3d = dynamic_cast<aero3d::View*>(w)) {
            put(path, place, QStringLiteral("scene"), yesNo(view3d->scene() != nullptr));
        } else if (auto* viewport = dynamic_cast<studio::Viewport*>(w)) {
            put(path, place, QStringLiteral("mesh"), yesNo(viewport->mesh() && viewport->mesh()->ok) + QLatin1Char(' ') + viewport->banner());
        } else if (auto* outline = dynamic_cast<studio::FinOutlineEditor*>(w)) {
            put(path, place, QStringLiteral("outline"), QString::number(outline->points().size()));
        } else if (!className(w).startsWith(QLatin1Char('Q')) && w->findChildren<QWidget*>().isEmpty() &&
                   !dynamic_cast<AspectRatioPixmapWidget*>(w) && !dynamic_cast<studio::PlanformView*>(w)) {
            // The explanatory picture is fixed; the fin planform is read on its editor.
            out_.unreadPictures.push_back(className(w));
        }
        // Stands outside the chain, so the title is read whatever branch the widget took above.
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            put(path, place, QStringLiteral("title"), group->title());
            if (group->isCheckable())
                put(path, place, QStringLiteral("checked"), yesNo(group->isChecked()));
        }
    }

    void readActions(QWidget* w, const QString& path, const QString& place)
    {
        // Actions are keyed by position, so one inserted at the front changes the entries of those
        // after it. A value reads "Save (enabled yes, shown yes, checked no)", the last part only
        // for checkable actions.
        const QList<QAction*> actions = w->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QAction* a = actions[i];
            QString state = a->text() + QStringLiteral(" (enabled ") + yesNo(a->isEnabled()) + QStringLiteral(", shown ") +
                            yesNo(a->isVisible());
            if (a->isCheckable())
                state += QStringLiteral(", checked ") + yesNo(a->isChecked());
            put(path, place, QStringLiteral("action %1").arg(i), state + QLatin1Char(')'));
        }
    }

    void readTabs(QTabBar* bar, const QString& path, const QString& place)
    {
        // Hidden tabs are listed too and keep their index. With no tabs, the current tab is -1.
        for (int i = 0; i < bar->count(); ++i)
            put(path, place, QStringLiteral("tab %1").arg(i),
                bar->tabText(i) + QStringLiteral(" (shown ") + yesNo(bar->isTabVisible(i)) + QStringLiteral(", enabled ") +
                    yesNo(bar->isTabEnabled(i)) + QStringLiteral(", tip ") + bar->tabToolTip(i) + QLatin1Char(')'));
        put(path, place, QStringLiteral("current tab"), QString::number(bar->currentIndex()));
    }

    // Reads the model and not the painted cells, so rows scrolled out of sight count as well. A
    // view without a model adds nothing here.
    void readItems(QAbstractItemView* view, const QString& path, const QString& place)
    {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        QStringList headers;
        for (int c = 0; c < model->columnCount(); ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        put(path, place, QStringLiteral("columns"), headers.join(QStringLiteral(" | ")));
        readRows(view, model, QModelIndex(), path, place, QString(), 0);
        // The row number is relative to the item's own parent, so in a tree it doesn't say which
        // branch is meant.
        const QModelIndex current = view->currentIndex();
        put(path, place, QStringLiteral("current row"), current.isValid() ? QString::number(current.row()) : QStringLiteral("none"));
    }

    // Calls itself for child rows, with the parent row in the prefix: the first child of the third
    // row is stored as "row 2/row 0", and its siblings' count as "row 2/rows". Branches are read
    // whether or not the view has them expanded.
    void readRows(QAbstractItemView* view, const QAbstractItemModel* model, const QModelIndex& parent, const QString& path,
                  const QString& place, const QString& prefix, int depth)
    {
        const int rows = model->rowCount(parent);
        put(path, place, prefix + QStringLiteral("rows"), QString::number(rows));
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                QString cell = model->data(index, Qt::DisplayRole).toString();
                // An invalid value means the cell has no check box. Otherwise the Qt::CheckState
                // number is added, so a ticked cell ends in "[check 2]".
                const QVariant check = model->data(index, Qt::CheckStateRole);
                if (check.isValid())
                    cell += QStringLiteral(" [check %1]").arg(check.toInt());
                cells << cell;
            }
            // Hiding a row belongs to the view and not the model, and each view type has its own
            // call for it; the tree also needs the parent. Hidden rows stay in the record with a
            // mark, so the numbering of the others holds.
            bool hidden = false;
            if (auto* table = qobject_cast<QTableView*>(view))
                hidden = table->isRowHidden(r);
            else if (auto* list = qobject_cast<QListView*>(view))
                hidden = list->isRowHidden(r);
            else if (auto* tree = qobject_cast<QTreeView*>(view))
                hidden = tree->isRowHidden(r, parent);
            if (hidden)
                cells << QStringLiteral("(hidden)");
            const QString row = prefix + QStringLiteral("row %1").arg(r);
            put(path, place, row, cells.join(QStringLiteral(" | ")));
            // Children are looked up under column 0, where Qt's item models conventionally hang
            // them. The top level has depth 0, so the limit lets five levels be read and stops a
            // model that nests without end.
            if (depth < 4 && model->hasChildren(model->index(r, 0, parent)))
                readRows(view, model, model->index(r, 0, parent), path, place, row + QLatin1Char('/'), depth + 1);
        }
    }

    void readChart(SimpleLineChart* chart, const QString& path, const QString& place)
    {
        put(path, place, QStringLiteral("chart title"), chart->title());
        // An empty chart draws its title and its empty text, and no axes.
        if (!chart->barMode() && !chart->lineAxes().any) {
            put(path, place, QStringLiteral("chart empty text"), chart->emptyText());
            return;
        }
        put(path, place, QStringLiteral("chart y title"), chart->yAxisTitle());
        put(path, place, QStringLiteral("chart bars"), yesNo(chart->barMode()));
        QStringList series;
        for (const SimpleChartSeries& s : chart->series()) {
            // Nine significant digits hide rounding noise: 0.1 + 0.2 and 0.3 both become "0.3".
            // The separators keep neighbouring numbers from running together in the hashed bytes.
            QByteArray points;
            for (const QPointF& p : s.points)
                points += QByteArray::number(p.x(), 'g', 9) + ',' + QByteArray::number(p.y(), 'g', 9) + ';';
            series << QStringLiteral("%1 (%2 points %3%4)")
                          .arg(s.name)
                          .arg(s.points.size())
                          .arg(digest(points), s.dashed ? QStringLiteral(", dashed") : QString());
        }
        put(path, place, QStringLiteral("chart series"), series.join(QStringLiteral("; ")));
    }

    WindowTexts& out_;
};

}  // namespace

// The window must not be null, as its class name starts the path. textKey starts its keys the same
// way.
WindowTexts readWindowTexts(QWidget* window)
{
    WindowTexts out;
    Reader(out).read(window, className(window), QString());
    // Passing through a set removes repeats and sorts the names, so the list doesn't depend on how
    // often or in what order the classes were met.
    std::set<QString> unique(out.unreadPictures.begin(), out.unreadPictures.end());
    out.unreadPictures.assign(unique.begin(), unique.end());
    return out;
}

// widget must be window itself or lie below it, since each step looks at the parent's children.
// property must be spelled as Reader writes it, for example "text". The key can be built for a
// widget inside a hidden one, but a snapshot then has no entry for it.
QString textKey(QWidget* window, QWidget* widget, const QString& property)
{
    QString path;
    for (QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        const QString step = stepOf(w);
        int n = 0;
        // Counts the earlier siblings with the same bare step, which gives the same number as the
        // running count in Reader::read.
        for (QObject* sibling : w->parentWidget()->children()) {
            if (sibling == w)
                break;
            if (auto* s = qobject_cast<QWidget*>(sibling); s && stepOf(s) == step)
                ++n;
        }
        // The climb goes from the inside out, so each step is put in front. For the window itself
        // the path stays empty.
        path = QLatin1Char('/') + stepWithIndex(w, n) + path;
    }
    return className(window) + path + QStringLiteral(" :: ") + property;
}

// With A=1, B=2 in the first and A=1, B=3, C=4 in the second, the result is B from 2 to 3, then C
// from absent to 4. Only values are compared: a changed place is not a difference, and
// unreadPictures is not looked at.
std::vector<TextDifference> differences(const WindowTexts& first, const WindowTexts& second)
{
    const QString absent = QStringLiteral("(absent)");
    std::vector<TextDifference> out;
    for (const auto& [key, value] : first.values) {
        const auto other = second.values.find(key);
        if (other == second.values.end())
            out.push_back({key, first.places.at(key), value, absent});
        else if (other->second != value)
            out.push_back({key, first.places.at(key), value, other->second});
    }
    // This pass adds only keys missing from the first snapshot; those in both were settled above
    // and would otherwise be listed twice.
    for (const auto& [key, value] : second.values)
        if (!first.values.count(key))
            out.push_back({key, second.places.at(key), absent, value});
    return out;
}

}  // namespace thlm::test
