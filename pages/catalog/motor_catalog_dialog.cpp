/*
 * Builds the catalogue dialog and keeps its filters, table and status line in step with one
 * catalog, which starts as the copy in the app and gives way to a cached listing if one can be
 * read. A filter change runs refreshList, which refills shownMotors, redraws the table, hands the
 * current motor to showMotor and rewrites the status line. Table row i stands for shownMotors[i],
 * and the filling flag mutes the handlers while code changes the widgets. Refilling the filters
 * therefore needs a refreshList call after it.
 */
#include "pages/catalog/motor_catalog_dialog.h"

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_filter.h"
#include "motors/catalog/catalog_listing_cache.h"
#include "pages/catalog/catalog_texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace thlm {
namespace {

// A table cell that sorts by its number, not its text.
class NumberItem : public QTableWidgetItem {
public:
    // A value that is not finite shows as a dash and sorts as -1, below any size or thrust from
    // zero up. Keeping NaN would break the ordering, since it compares false with everything.
    explicit NumberItem(double x) : QTableWidgetItem(catalogNumberText(x)), value_(std::isfinite(x) ? x : -1.0)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // A cell of another kind has no number to compare, so the text order of the base class
        // decides.
        if (const auto* n = dynamic_cast<const NumberItem*>(&other))
            return value_ < n->value_;
        return QTableWidgetItem::operator<(other);
    }

private:
    double value_;
};

// The order is a contract: refreshList fills the cells by column number, buildUi sets tooltips on
// headers 9 and 10, and rowText returns the cells in this order.
const QStringList& columnHeaders()
{
    static const QStringList headers = {
        QStringLiteral("Manufacturer"),       QStringLiteral("Motor"),          QStringLiteral("Class"),
        QStringLiteral("Diameter (mm)"),      QStringLiteral("Length (mm)"),    QStringLiteral("Total impulse (N·s)"),
        QStringLiteral("Average thrust (N)"), QStringLiteral("Burn time (s)"),  QStringLiteral("Type"),
        QStringLiteral("Provider status"),    QStringLiteral("Curve here"),
    };
    return headers;
}

// The label reads its text as markup, so catalogue strings must be escaped before they are set. It
// has no parent yet; the layout it is added to hands it to the panel.
QLabel* linkLabel()
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                   | Qt::LinksAccessibleByKeyboard);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

QTableWidgetItem* textItem(const QString& text, const QString& toolTip = {})
{
    auto* item = new QTableWidgetItem(text);
    // plainTooltip escapes the text, so a listed name with markup in it shows as written.
    if (!toolTip.isEmpty())
        item->setToolTip(plainTooltip(toolTip));
    return item;
}

// The diameter in mm on the tenth, rounded half away from zero in floating point, so that no huge
// listed size passes through an integer.
double tenthOfMillimetre(double diameterM)
{
    // 0.02404 m becomes 240.4, then 240, then 24.0 mm. Sizes that differ by less than the tenth so
    // share one filter entry, and equal tenths give the same double, which findData can match.
    return std::round(diameterM * 10000.0) / 10.0;
}

void selectData(QComboBox* box, const QVariant& data)
{
    const int index = box->findData(data);
    // findData gives -1 for a value no longer in the box, for example a manufacturer missing from
    // a new listing. The first entry, the one for all, is then selected.
    box->setCurrentIndex(index < 0 ? 0 : index);
}

}  // namespace

MotorCatalogDialog::MotorCatalogDialog(QString folder, std::unique_ptr<MotorCatalogTransport> t, QWidget* parent)
    : QDialog(parent), cacheFolder(std::move(folder)), transport(std::move(t)), catalog(bundledMotorCatalog())
{
    // The bundled catalogue is passed along with the cache path, and it also stays in place when
    // no listing comes back. This has to precede buildUi, which fills the filters and the table
    // from catalog.
    if (auto cached = readCatalogListingCache(cachePath(), bundledMotorCatalog()))
        catalog = std::move(*cached);
    buildUi();
}

MotorCatalogDialog::~MotorCatalogDialog()
{
    // No answer may arrive for a dialog that is going away.
    if (transport)
        transport->cancel();
    // The widgets outlive the members they report to; nothing they signal while going may reach them.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void MotorCatalogDialog::buildUi()
{
    const QString provider = catalogProviderName();
    setWindowTitle(QStringLiteral("Commercial motors"));
    resize(1180, 680);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    manufacturerBox = new QComboBox;
    manufacturerBox->setToolTip(QStringLiteral("Manufacturer names as %1 lists them.").arg(provider));
    diameterBox = new QComboBox;
    classBox = new QComboBox;
    searchEdit = new QLineEdit;
    searchEdit->setPlaceholderText(QStringLiteral("Search: designation, propellant, case"));
    searchEdit->setClearButtonEnabled(true);
    curvesOnlyBox = new QCheckBox(QStringLiteral("Only motors with a curve here"));
    // Ticked before its signal is connected, so no refresh runs while the table and labels do not
    // exist yet.
    curvesOnlyBox->setChecked(true);
    curvesOnlyBox->setToolTip(QStringLiteral("A curve here is a data file the app holds, ready to fly. For other motors, "
                                             "download a file from the motor's page and import it."));
    filters->addWidget(new QLabel(QStringLiteral("Manufacturer")), 0);
    filters->addWidget(manufacturerBox, 2);
    filters->addWidget(new QLabel(QStringLiteral("Diameter")), 0);
    filters->addWidget(diameterBox, 0);
    filters->addWidget(new QLabel(QStringLiteral("Class")), 0);
    filters->addWidget(classBox, 0);
    filters->addWidget(searchEdit, 3);
    filters->addWidget(curvesOnlyBox, 0);
    layout->addLayout(filters, 0);

    auto* splitter = new QSplitter(Qt::Horizontal);
    motorTable = new QTableWidget(0, int(columnHeaders().size()));
    motorTable->setHorizontalHeaderLabels(columnHeaders());
    // Header items exist only once the labels have been set, so the tooltips come after that call.
    motorTable->horizontalHeaderItem(9)->setToolTip(
        QStringLiteral("Availability as %1 reports it, not a check of current manufacture.").arg(provider));
    motorTable->horizontalHeaderItem(10)->setToolTip(
        QStringLiteral("Whether the app holds a data file for this motor, ready to fly."));
    motorTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    motorTable->setSelectionMode(QAbstractItemView::SingleSelection);
    motorTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    motorTable->verticalHeader()->hide();
    motorTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    motorTable->horizontalHeader()->setStretchLastSection(true);
    // Sorting has to stay off: rows are matched to shownMotors by index, and a sorted table would
    // show the details of the wrong motor.
    motorTable->setSortingEnabled(false);
    splitter->addWidget(motorTable);

    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 0, 0, 0);
    detailsLabel = linkLabel();
    curveList = new QListWidget;
    curveList->setWordWrap(true);
    curveList->setToolTip(
        QStringLiteral("The data files the app holds for this motor. The curve flown is the file's, unchanged."));
    curveLabel = linkLabel();
    panelLayout->addWidget(detailsLabel, 0);
    panelLayout->addWidget(curveList, 1);
    panelLayout->addWidget(curveLabel, 0);
    splitter->addWidget(panel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto* statusRow = new QHBoxLayout;
    statusLabel = new QLabel;
    statusLabel->setWordWrap(true);
    // The line may carry what the network or the cache said: never read as markup.
    statusLabel->setTextFormat(Qt::PlainText);
    updateButton = new QPushButton(QStringLiteral("Update list from %1").arg(provider));
    updateButton->setToolTip(QStringLiteral("Asks %1 for its current motor list (about 1 MB). No other data is sent. "
                                            "The curves here stay as they are.")
                                 .arg(provider));
    statusRow->addWidget(statusLabel, 1);
    statusRow->addWidget(updateButton, 0);
    layout->addLayout(statusRow, 0);

    auto* buttons = new QDialogButtonBox;
    // The reset role triggers neither accept nor reject in the button box, so this button ends the
    // dialog through its own handler with a result of its own.
    QPushButton* importButton = buttons->addButton(QStringLiteral("Import .eng or .rse…"), QDialogButtonBox::ResetRole);
    importButton->setToolTip(QStringLiteral("A motor file of your own, or one downloaded from a motor's page."));
    buttons->addButton(QDialogButtonBox::Cancel);
    chooseButton = buttons->addButton(QStringLiteral("Use this motor"), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons, 0);
    // The layouts have already given the widgets to the dialog, so this search finds the update
    // button as well as those in the button box.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Clearing and filling a box also changes its index. Without the filling test, one refill
    // would rebuild the list several times from half-filled boxes.
    for (QComboBox* box : {manufacturerBox, diameterBox, classBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling)
                refreshList();
        });
    connect(searchEdit, &QLineEdit::textChanged, this, [this] { refreshList(); });
    connect(curvesOnlyBox, &QCheckBox::toggled, this, [this] { refreshList(); });
    connect(motorTable, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (filling)
            return;
        // The row is -1 when no cell is current. The bounds test turns that into a null motor, not
        // an index outside the list.
        showMotor(row >= 0 && size_t(row) < shownMotors.size() ? shownMotors[size_t(row)] : nullptr);
    });
    connect(motorTable, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    connect(curveList, &QListWidget::currentRowChanged, this, [this] {
        if (!filling)
            showCurve();
    });
    connect(updateButton, &QPushButton::clicked, this, [this] { updateListing(); });
    // Result 2 lies outside QDialog's Rejected (0) and Accepted (1). The main window takes it as
    // the wish to import a motor file of the user's own.
    connect(importButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // The button box's accepted signal is left unconnected, so this button and a double click both
    // go through choose() and neither accepts the dialog directly.
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });

    // The handlers are muted during the fill, so the first list has to be asked for explicitly.
    fillFilters();
    refreshList();
}

void MotorCatalogDialog::fillFilters()
{
    // The selections are kept by value, not by index, because a new listing can shift the entries.
    // On the first call the boxes are empty and give an empty string and 0.0, the same as the
    // entries for all.
    filling = true;
    const QString manufacturer = manufacturerBox->currentData().toString();
    const double diameter = diameterBox->currentData().toDouble();
    const QString impulseClass = classBox->currentData().toString();

    manufacturerBox->clear();
    manufacturerBox->addItem(QStringLiteral("All manufacturers"), QString());
    for (const QString& name : catalog.manufacturers())
        manufacturerBox->addItem(name, name);

    // The sets drop duplicates and sort: diameters by number, so 9.5 comes before 18, and classes
    // by text.
    std::set<double> diameters;
    std::set<QString> classes;
    for (const CatalogMotor& m : catalog.motors) {
        diameters.insert(tenthOfMillimetre(m.diameterM));
        classes.insert(m.impulseClass);
    }
    diameterBox->clear();
    // The entry for all carries 0.0, which refreshList puts in the filter as the diameter.
    diameterBox->addItem(QStringLiteral("All"), 0.0);
    const QLocale locale;
    // Four significant digits drop a needless decimal: 24.0 reads 24 mm, while 24.1 keeps its
    // tenth.
    for (double d : diameters)
        diameterBox->addItem(locale.toString(d, 'g', 4) + QStringLiteral(" mm"), d);
    classBox->clear();
    classBox->addItem(QStringLiteral("All"), QString());
    for (const QString& c : classes)
        classBox->addItem(c, c);

    selectData(manufacturerBox, manufacturer);
    selectData(diameterBox, diameter);
    selectData(classBox, impulseClass);
    filling = false;
}

// Rebuilds everything the filters decide. shownMotors holds pointers to catalogue records, so it
// must be rebuilt whenever catalog is replaced.
void MotorCatalogDialog::refreshList()
{
    // The id is copied, not the pointer, so that the same motor can be found again in the new
    // list. currentMotor must be null or still valid here.
    const QString remembered = currentMotor ? currentMotor->motorId : QString();
    CatalogFilter filter;
    filter.manufacturer = manufacturerBox->currentData().toString();
    filter.diameterMm = diameterBox->currentData().toDouble();
    filter.impulseClass = classBox->currentData().toString();
    filter.searchText = searchEdit->text();
    filter.curvesOnly = curvesOnlyBox->isChecked();
    shownMotors = filterCatalog(catalog, filter);
    fellBack = false;
    // A search that finds nothing with a curve is repeated over all listed motors, as for 1/2A6-2
    // in the self-test. A blank search does not widen the list. The box stays ticked, and fellBack
    // is set only if the second pass finds something, so that the status line can say why motors
    // without a curve appear.
    if (shownMotors.empty() && filter.curvesOnly && !filter.searchText.trimmed().isEmpty()) {
        filter.curvesOnly = false;
        shownMotors = filterCatalog(catalog, filter);
        fellBack = !shownMotors.empty();
    }

    // Filling the table and setting the current cell would each signal a row change. With the
    // handler muted, showMotor runs just once, below, on the finished list.
    filling = true;
    // Deletes the cells but keeps the header labels and their tooltips.
    motorTable->clearContents();
    motorTable->setRowCount(int(shownMotors.size()));
    // Stays on the first row when the motor shown before is no longer in the list.
    int currentRow = 0;
    for (size_t i = 0; i < shownMotors.size(); ++i) {
        const CatalogMotor& m = *shownMotors[i];
        const int row = int(i);
        if (m.motorId == remembered)
            currentRow = row;
        motorTable->setItem(row, 0, textItem(m.manufacturerAbbrev, m.manufacturer));
        motorTable->setItem(row, 1, textItem(m.designation));
        motorTable->setItem(row, 2, textItem(m.impulseClass, QStringLiteral("Common name ") + m.commonName));
        // Listed sizes are in metres: 0.018 becomes 18 here and shows as 18.0.
        motorTable->setItem(row, 3, new NumberItem(m.diameterM * 1000.0));
        motorTable->setItem(row, 4, new NumberItem(m.lengthM * 1000.0));
        motorTable->setItem(row, 5, new NumberItem(m.totImpulseNs));
        motorTable->setItem(row, 6, new NumberItem(m.avgThrustN));
        motorTable->setItem(row, 7, new NumberItem(m.burnTimeS));
        motorTable->setItem(row, 8, textItem(catalogTypeText(m.type)));
        motorTable->setItem(row, 9, textItem(catalogAvailabilityText(m.availability)));
        motorTable->setItem(row, 10, textItem(catalog.curveMotorIds.contains(m.motorId) ? QStringLiteral("Yes")
                                                                                         : QStringLiteral("No")));
    }
    if (!shownMotors.empty()) {
        motorTable->setCurrentCell(currentRow, 1);
        filling = false;
        // Called directly, because setting the cell gives no signal when the row number is
        // unchanged, even though a different motor may now stand there.
        showMotor(shownMotors[size_t(currentRow)]);
    } else {
        filling = false;
        showMotor(nullptr);
    }
    // Comes last, as the line reports shownMotors and fellBack as they were just set.
    statusLabel->setText(catalogLine());
    statusLabel->setToolTip(plainTooltip(catalog.problems.join(QLatin1Char('\n'))));
}

QString MotorCatalogDialog::catalogLine() const
{
    if (catalog.motors.empty())
        return QStringLiteral("No motors could be read: ") + catalog.problems.join(QStringLiteral("; "));
    const QLocale locale;
    QString line;
    // The search text goes into its own string before the rest is appended. A typed %1 therefore
    // stays as typed and is not replaced by a later argument.
    if (fellBack)
        line = QStringLiteral("No motor with a curve here matches \"%1\"; the listed motors that do are shown. ")
                   .arg(searchEdit->text().trimmed());
    const QStringList licences = catalogHeldLicenseTexts(catalog);
    const QString held = licences.isEmpty() ? QStringLiteral("no data files held")
                                            : QStringLiteral("data files: ") + licences.join(QStringLiteral(" and "));
    // All values are put in by one arg call, so a percent sign inside a value is not taken for a
    // place marker. The listing time is cut to its first ten characters.
    line += QStringLiteral("%1 shown. %2 motors from %3 manufacturers listed by %4 on %5%6; %7 have a curve here (%8).")
                .arg(locale.toString(qlonglong(shownMotors.size())), locale.toString(qlonglong(catalog.motors.size())),
                     QString::number(catalog.manufacturers().size()), catalogProviderName(), catalog.listedUtc.left(10),
                     catalog.fromListing ? QString() : QStringLiteral(" (the copy in the app)"),
                     locale.toString(qlonglong(catalog.curveMotorIds.size())), held);
    if (!catalog.problems.isEmpty())
        line += QStringLiteral(" %1 not shown; see the tooltip.")
                    .arg(catalog.problems.size() == 1 ? QStringLiteral("One record is")
                                                      : QStringLiteral("Some records are"));
    return line;
}

void MotorCatalogDialog::setManufacturer(const QString& name)
{
    // Changing the box sends the same signal as a user's choice, so the list is refreshed before
    // this returns. An unknown name selects all manufacturers.
    selectData(manufacturerBox, name);
}

void MotorCatalogDialog::setSearchText(const QString& text)
{
    // The list is refiltered at once through textChanged; setting the same text again changes
    // nothing and sends no signal.
    searchEdit->setText(text);
}

void MotorCatalogDialog::setCurvesOnly(bool on)
{
    curvesOnlyBox->setChecked(on);
}

int MotorCatalogDialog::shownMotorCount() const
{
    return int(shownMotors.size());
}

QString MotorCatalogDialog::statusText() const
{
    return statusLabel->text();
}

QStringList MotorCatalogDialog::rowText(const QString& motorId) const
{
    // Relies on row i showing shownMotors[i]. A motor the filters hide gives an empty list, which
    // callers must test for before indexing.
    for (size_t i = 0; i < shownMotors.size(); ++i) {
        if (shownMotors[i]->motorId != motorId)
            continue;
        QStringList cells;
        for (int column = 0; column < motorTable->columnCount(); ++column) {
            const QTableWidgetItem* item = motorTable->item(int(i), column);
            // A missing cell adds an empty string, so the later cells keep their column positions.
            cells << (item ? item->text() : QString());
        }
        return cells;
    }
    return {};
}

QString MotorCatalogDialog::detailsText() const
{
    // Returns the labels' markup as set, not the visible text, so a comparison has to use escaped
    // strings.
    return detailsLabel->text() + QLatin1Char('\n') + curveLabel->text();
}

}  // namespace thlm
