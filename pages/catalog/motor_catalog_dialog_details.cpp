/*
 * Shows one catalogue motor, lists the thrust curves from its data files and hands the picked one
 * back as the dialog's result. showMotor rebuilds curves and the list widget together, so a list
 * row is also an index into curves; selectedCurve, curveOffered and choose rely on that. showCurve
 * then describes the selected row and switches the choose button. currentMotor points into
 * catalog, so it must be reset when the catalogue is replaced.
 */
#include "pages/catalog/motor_catalog_dialog.h"

#include "pages/catalog/catalog_texts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace thlm {
namespace {

// Listed texts go into rich-text labels, where a bare ampersand or angle bracket would be read as
// markup.
QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// A curve with an entry in problems stays in the list to be read but cannot be chosen. The name
// and diameter notes do not block it, they only lower its rank.
bool offered(const CatalogCurve& c)
{
    return c.problems.isEmpty();
}

// Certified curves without notes first, curves that cannot be flown last.
int curveRank(const CatalogCurve& c)
{
    const QString& source = c.file.source.dataSource;
    int rank = source == QLatin1String("cert") ? 0 : source == QLatin1String("mfr") ? 1 : 2;
    // The 100 outweighs the rest of the rank: an offered curve reaches 22 at most (another source,
    // both notes), while a blocked one starts at 100.
    if (!offered(c))
        rank += 100;
    // A note costs more than any difference of source: a cert curve with a name note ranks 10,
    // behind an mfr curve without notes at 1.
    if (!c.nameNote.isEmpty())
        rank += 10;
    if (!c.diameterNote.isEmpty())
        rank += 10;
    return rank;
}

QString detailsHtml(const CatalogMotor& m)
{
    const QString provider = catalogProviderName();
    QStringList lines;
    lines << QStringLiteral("<b>%1 %2</b>").arg(esc(m.manufacturer), esc(m.designation));
    // The catalogue holds lengths in metres, so 0.029 m is passed on as 29 for the millimetre
    // text.
    lines << QStringLiteral("%1, %2 × %3 mm, %4%5")
                 .arg(esc(m.commonName), catalogNumberText(m.diameterM * 1000.0), catalogNumberText(m.lengthM * 1000.0),
                      esc(catalogTypeText(m.type)),
                      m.caseInfo.isEmpty() ? QString() : QStringLiteral(", case ") + esc(m.caseInfo));
    lines << QStringLiteral("Listed: %1 N·s, %2 N average, %3 N peak, %4 s; %5 loaded, %6 propellant")
                 .arg(catalogNumberText(m.totImpulseNs), catalogNumberText(m.avgThrustN), catalogNumberText(m.maxThrustN),
                      catalogNumberText(m.burnTimeS), catalogMassText(m.loadedMassKg),
                      catalogMassText(m.propellantMassKg));
    if (!m.propInfo.isEmpty())
        lines << QStringLiteral("Propellant: ") + esc(m.propInfo);
    if (!m.delays.isEmpty())
        lines << QStringLiteral("Delays listed (s): %1%2. The flight's recovery is set on the Flight page.")
                     .arg(esc(m.delays), m.delayAdjustable ? QStringLiteral(" (adjustable)") : QString());
    lines << QStringLiteral("Certified by: %1. Provider status: %2 (as %3 reports it).")
                 .arg(m.certOrg.isEmpty() ? QStringLiteral("not stated") : esc(m.certOrg),
                      catalogAvailabilityText(m.availability), provider);
    lines << QStringLiteral("<a href=\"%1\">The motor's page at %2</a>").arg(esc(m.pageUrl()), provider);
    return lines.join(QStringLiteral("<br>"));
}

// A list item shows plain text, so nothing is escaped here and the notes are parted by newline
// characters instead of markup.
QString curveItemText(const CatalogCurve& c)
{
    const MotorFileData& f = c.file;
    // The last time sample gives the duration. A file without points shows 0 s, since back() on an
    // empty vector is undefined.
    QString text = QStringLiteral("%1: %2, %3, %4 points, %5")
                       .arg(f.name.isEmpty() ? QStringLiteral("(no name)") : f.name,
                            catalogDataSourceText(f.source.dataSource),
                            f.format == QLatin1String("rse") ? QStringLiteral("RockSim (.rse)")
                                                             : QStringLiteral("RASP (.eng)"),
                            QString::number(f.timeS.size()),
                            QStringLiteral("%1 N·s, %2 s")
                                .arg(catalogNumberText(motorFileTotalImpulseNs(f)),
                                     catalogNumberText(f.timeS.empty() ? 0.0 : f.timeS.back())));
    if (!c.nameNote.isEmpty())
        text += QLatin1Char('\n') + c.nameNote;
    if (!c.diameterNote.isEmpty())
        text += QLatin1Char('\n') + c.diameterNote;
    if (!offered(c))
        text += QStringLiteral("\nNot offered: ") + c.problems.join(QStringLiteral("; "));
    return text;
}

}  // namespace

// Rebuilds what depends on the motor: details, curves, list and, through showCurve, the choose
// button. Null means that no motor is current. The "no match" text then depends on shownMotors,
// which must be up to date before the call.
void MotorCatalogDialog::showMotor(const CatalogMotor* motor)
{
    currentMotor = motor;
    curves.clear();
    // Clearing the list can emit its change signals while curves is already empty; filling marks
    // them as the dialog's own doing.
    filling = true;
    curveList->clear();
    filling = false;
    if (!motor) {
        detailsLabel->setText(shownMotors.empty() ? QStringLiteral("No motor matches the filters.") : QString());
        curveLabel->clear();
        showCurve();
        return;
    }
    detailsLabel->setText(detailsHtml(*motor));
    // One data file can give several curves, and each becomes an entry of its own.
    for (const CatalogFile* file : catalog.filesFor(motor->motorId))
        for (CatalogCurve& c : catalogCurves(*motor, *file, catalog.bundleListedUtc))
            curves.push_back(std::move(c));
    // Sorting has to come before the list is filled, or rows and indexes would part. It is stable,
    // so curves of equal rank keep the order of their files.
    std::stable_sort(curves.begin(), curves.end(),
                     [](const CatalogCurve& a, const CatalogCurve& b) { return curveRank(a) < curveRank(b); });
    filling = true;
    for (const CatalogCurve& c : curves) {
        auto* item = new QListWidgetItem(curveItemText(c), curveList);
        // Without this flag the row can be read but not selected. selectedCurve still tests the
        // curve itself, because it asks for the current row and not for the selection.
        if (!offered(c))
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    }
    filling = false;
    // Blocked curves sort last, so if the front one is blocked they all are and no row is
    // preselected.
    if (!curves.empty() && offered(curves.front()))
        curveList->setCurrentRow(0);
    // Called directly because no row may have changed, for instance when no curve is offered; the
    // button would then keep the state of the previous motor.
    showCurve();
}

void MotorCatalogDialog::showCurve()
{
    // Set before the early returns below, so that the button is right in each of those cases too.
    chooseButton->setEnabled(canChoose());
    if (!currentMotor)
        return;
    const QString provider = catalogProviderName();
    // dataFiles is the count given by the listing, while curves holds what was read from the files
    // in the catalogue. A motor can list three files and still have no curve here.
    if (curves.empty()) {
        const int count = currentMotor->dataFiles;
        if (count != 0)
            curveLabel->setText(QStringLiteral("%1 lists %2 data file%3 for this motor. Open this motor's <a href=\"%4\">"
                                               "source page</a> to choose a profile, then import its .eng or .rse file.")
                                    .arg(provider, QString::number(count), count == 1 ? QString() : QStringLiteral("s"),
                                         esc(currentMotor->pageUrl())));
        else
            curveLabel->setText(provider + QStringLiteral("'s listing shows no data file for this motor."));
        return;
    }
    const int selected = selectedCurve();
    if (selected < 0) {
        curveLabel->setText(QStringLiteral("Pick a curve."));
        return;
    }
    // These are the file's own values, which can differ from the listed ones in the details above.
    // Masses keep four significant digits: 0.123456 kg reads 0.1235.
    const MotorFileData& f = curves[size_t(selected)].file;
    // A pack file has no page of its own: its link is its motor's page, and says so.
    const QString pageWords = f.source.pageUrl == currentMotor->pageUrl() ? QStringLiteral("its motor's page")
                                                                          : QStringLiteral("its page");
    // One arg() call and plain appends, so that a per-cent sign in a listed text stays text.
    curveLabel->setText(QStringLiteral("The file: %1 %2, %3 × %4 mm, %5 kg loaded, %6 kg propellant, delays \"%7\". "
                                       "Data file %8 (%9), ")
                            .arg(esc(f.manufacturer), esc(f.name), catalogNumberText(f.diameterM * 1000.0),
                                 catalogNumberText(f.lengthM * 1000.0), QString::number(f.loadedMassKg, 'g', 4),
                                 QString::number(f.propellantMassKg, 'g', 4), esc(f.delays), esc(f.source.fileId),
                                 esc(catalogLicenseText(f.source.license)))
                        + QStringLiteral("<a href=\"") + esc(f.source.pageUrl) + QStringLiteral("\">") + pageWords
                        + QStringLiteral("</a>."));
}

// currentRow() is -1 when no row is current; curveOffered turns that down like a blocked row, so
// callers test for one value.
int MotorCatalogDialog::selectedCurve() const
{
    const int row = curveList->currentRow();
    return curveOffered(row) ? row : -1;
}

bool MotorCatalogDialog::canChoose() const
{
    return selectedCurve() != -1;
}

int MotorCatalogDialog::curveCount() const
{
    return int(curves.size());
}

bool MotorCatalogDialog::curveOffered(int index) const
{
    return index >= 0 && index < curveCount() && offered(curves[size_t(index)]);
}

void MotorCatalogDialog::selectCurve(int index)
{
    if (curveOffered(index))
        curveList->setCurrentRow(index);
}

// Searches shownMotors, so a motor hidden by the filters is not found; the result is then false
// and nothing changes.
bool MotorCatalogDialog::selectMotor(const QString& motorId)
{
    const auto it = std::find_if(shownMotors.begin(), shownMotors.end(),
                                 [&](const CatalogMotor* m) { return m->motorId == motorId; });
    if (it == shownMotors.end())
        return false;
    // shownMotors is in table order, so the offset is the row: the third entry sits in row 2.
    motorTable->setCurrentCell(int(it - shownMotors.begin()), 1);
    // If the cell change has already made this motor current, showing it again would only rebuild
    // its curves. If the cell was current before, no change is signalled and the motor is shown
    // here.
    if (currentMotor != *it)
        showMotor(*it);
    return true;
}

// Without an offered curve the dialog stays open. The file is copied into chosenFile before
// accept() ends exec(), so the caller does not depend on curves.
void MotorCatalogDialog::choose()
{
    const int selected = selectedCurve();
    if (selected < 0)
        return;
    chosenFile = curves[size_t(selected)].file;
    accept();
}

}  // namespace thlm
