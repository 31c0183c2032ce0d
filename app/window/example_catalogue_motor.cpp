/*
 * Searches a motor catalogue for one that an example vehicle can fly. Listed motors are filtered
 * by class and diameter, then their files by licence and their curves by problems, and the
 * surviving curve's own impulse is compared with the listed class. The first curve inside its
 * class ends the search at once; the first one outside is held back and used only when the whole
 * walk finds nothing better.
 */
#include "app/window/example_catalogue_motor.h"

#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_curves.h"
#include "motors/catalog/catalog_records.h"

#include <cmath>
#include <optional>

namespace thlm {

namespace {

// Diameters an example vehicle is laid out around, in millimetres, and how far a listed diameter
// may stray from them.
constexpr double kExampleDiametersMm[] = {38.0, 29.0};
// The bound is strict: 37.5 mm passes as 38 mm, being 0.5 away, while 37.4 mm does not.
constexpr double kDiameterToleranceMm = 0.6;

bool exampleDiameter(double diameterM)
{
    // Rounded to a nanometre so that the noise of the listing's scaling from millimetres does not
    // move a diameter across the strict bound (37.4 mm is stored as 37.400000000000006).
    const double mm = std::round(diameterM * 1e9) / 1e6;
    // The order of the diameters gives no preference; the catalogue's order decides which motor
    // wins.
    for (double wanted : kExampleDiametersMm)
        if (std::fabs(mm - wanted) < kDiameterToleranceMm)
            return true;
    return false;  // also for a diameter that is not listed (NaN)
}

// Anything other than H is measured as I, so the caller must have filtered out other classes
// first. An impulse of exactly 320 fits both.
bool impulseInsideClass(double impulseNs, const QString& impulseClass)
{
    if (impulseClass == QLatin1String("H"))
        return impulseNs >= 160.0 && impulseNs <= 320.0;
    return impulseNs >= 320.0 && impulseNs <= 640.0;
}

QString candidateNote(const CatalogMotor& motor, const CatalogFile& file)
{
    // The multi-argument arg() fills the markers in one pass, so a percent sign in a maker's name
    // or designation is not taken for a marker.
    return QStringLiteral("%1 %2, from the copy of the %3 catalog built into this application (%4, %5)")
        .arg(motor.manufacturer, motor.designation, catalogProviderName(), catalogDataSourceText(file.source),
             catalogLicenseText(file.license));
}

} // namespace

bool exampleCatalogueMotor(const MotorCatalog& catalog, MotorFileData& motor, QString& note, bool& outsideClass)
{
    // Cleared before the search, so it is false after a failed search too, whereas motor and note
    // are written only on success.
    outsideClass = false;
    std::optional<MotorFileData> fallback;
    QString fallbackNote;
    for (const CatalogMotor& listed : catalog.motors) {
        if (listed.impulseClass != QLatin1String("H") && listed.impulseClass != QLatin1String("I"))
            continue;
        // Both tests need only the listing, so unsuitable motors are dropped before their curves
        // are read.
        if (!catalog.curveMotorIds.contains(listed.motorId) || !exampleDiameter(listed.diameterM))
            continue;
        for (const CatalogFile* file : catalog.filesFor(listed.motorId)) {
            if (!catalogFileLoadable(file->license))
                continue;
            for (const CatalogCurve& curve : catalogCurves(listed, *file, catalog.listedUtc)) {
                if (!curve.problems.isEmpty())
                    continue;
                const QString text = candidateNote(listed, *file);
                const double impulseNs = motorFileTotalImpulseNs(curve.file);
                if (impulseInsideClass(impulseNs, listed.impulseClass)) {
                    motor = curve.file;
                    note = text;
                    return true;
                }
                if (!fallback) {
                    fallback = curve.file;
                    // arg() applies to the added literal alone, so the text already composed is
                    // not scanned for markers again.
                    fallbackNote = text + QStringLiteral(", whose file's curve gives %1 N\u00b7s, outside class %2")
                                              .arg(QString::number(impulseNs, 'f', 1), listed.impulseClass);
                }
            }
        }
    }
    if (!fallback)
        return false;
    motor = *fallback;
    note = fallbackNote;
    outsideClass = true;
    return true;
}

bool exampleCatalogueMotor(MotorFileData& motor, QString& note, bool& outsideClass)
{
    return exampleCatalogueMotor(bundledMotorCatalog(), motor, note, outsideClass);
}

} // namespace thlm
