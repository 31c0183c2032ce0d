/*
 * Turns the bytes of one catalogue data file into curve candidates and checks each against the
 * motor's listing. catalogCurves chooses the reader from the listed format, then gives each motor
 * found its blocking problems and its advisory notes, and stamps the provenance on last. The name
 * check compares class-and-thrust keys and falls back to a plain prefix test when the file's name
 * yields no key.
 */
#include "motors/catalog/catalog_curves.h"

#include "motors/files/motor_file_reader.h"

#include <QRegularExpression>

#include <cmath>

namespace thlm {
namespace {

QString g4(double value)
{
    return QString::number(value, 'g', 4);
}

void fillSource(MotorFileSource& source, const CatalogMotor& motor, const CatalogFile& file, const QString& retrievedUtc)
{
    source.provider = catalogProviderName();
    source.motorId = motor.motorId;
    source.fileId = file.fileId;
    source.manufacturer = motor.manufacturer;
    source.designation = motor.designation;
    source.dataSource = file.source;
    source.license = file.license;
    source.pageUrl = file.pageUrl(motor);
    source.retrievedUtc = retrievedUtc;
    source.fileSha256 = file.sha256;
    source.listedDelays = motor.delays;
}

// Only ASCII letters and digits pass, so spaces, slashes and accented letters become underscores:
// "Estes" with "A B/2" reads as "Estes_A_B_2.eng".
bool safeFileNameChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_'
           || c == u'-';
}

}  // namespace

QString catalogCurveFileName(const CatalogMotor& motor, const CatalogFile& file)
{
    QString base = motor.manufacturerAbbrev + QLatin1Char('_') + motor.designation;
    for (QChar& c : base)
        if (!safeFileNameChar(c))
            c = u'_';
    return base + (file.format == QLatin1String("RockSim") ? QStringLiteral(".rse") : QStringLiteral(".eng"));
}

std::vector<CatalogCurve> catalogCurves(const CatalogMotor& motor, const CatalogFile& file, const QString& retrievedUtc)
{
    const QString format = file.format == QLatin1String("RockSim") ? QStringLiteral("rse") : QStringLiteral("eng");
    QStringList readProblems;
    const std::vector<MotorFileData> read =
        readMotorFile(QString::fromUtf8(file.data), format, catalogCurveFileName(motor, file), readProblems);
    // The stand-alone curve carries only the reader's reasons; its file stays at its defaults,
    // without provenance.
    if (read.empty()) {
        CatalogCurve none;
        none.problems << QStringLiteral("the data file has no motor that can be read: ")
                             + readProblems.join(QStringLiteral("; "));
        return {none};
    }
    std::vector<CatalogCurve> curves;
    curves.reserve(read.size());
    for (const MotorFileData& m : read) {
        CatalogCurve curve;
        curve.file = m;
        // The reader's problems concern the file as a whole, so one unclean motor blocks every
        // curve read from that file.
        if (!readProblems.isEmpty())
            curve.problems << QStringLiteral("the data file does not read cleanly: ")
                                  + readProblems.join(QStringLiteral("; "));
        curve.problems << motorFileProblems(curve.file);
        // A difference of up to 3 mm passes silently, so 18 against 20 says nothing while 24
        // against 29 leaves a note. The note does not block the curve.
        if (std::isfinite(motor.diameterM) && std::fabs(m.diameterM - motor.diameterM) > 0.003)
            curve.diameterNote = QStringLiteral("The file gives a diameter of %1 mm; %2 lists the motor for a %3 mm mount.")
                                     .arg(g4(m.diameterM * 1000.0), catalogProviderName(), g4(motor.diameterM * 1000.0));
        // Half to double the listed impulse is accepted, bounds included: for a listed 10 N·s, 5
        // to 20. A listing without a finite impulse above 0 skips the check.
        const double impulse = motorFileTotalImpulseNs(m);
        if (std::isfinite(motor.totImpulseNs) && motor.totImpulseNs > 0.0
            && (impulse < 0.5 * motor.totImpulseNs || impulse > 2.0 * motor.totImpulseNs))
            curve.problems << QStringLiteral("its total impulse, %1 N·s, is far from the listed %2 N·s")
                                  .arg(g4(impulse), g4(motor.totImpulseNs));
        if (!catalogFileNamesListedMotor(m.name, motor))
            curve.nameNote = QStringLiteral("The file names the motor %1; %2 lists it as %3.")
                                 .arg(m.name.isEmpty() ? QStringLiteral("(no name)") : m.name, catalogProviderName(),
                                      motor.designation);
        fillSource(curve.file.source, motor, file, retrievedUtc);
        curves.push_back(std::move(curve));
    }
    return curves;
}

// The leftmost class letter directly followed by digits wins. "K1,100T" loses its comma and gives
// "K1100"; in "ESTES C6-5" the E is passed over because no digit follows it, which leaves "C6".
QString motorClassKey(const QString& text)
{
    static const QRegularExpression commaBetweenDigits(QStringLiteral("(?<=[0-9]),(?=[0-9])"));
    static const QRegularExpression classAndThrust(QStringLiteral("(1/8A|1/4A|1/2A|[A-O])([0-9]+(?:\\.[0-9]+)?)"));
    QString upper = text.trimmed().toUpper();
    upper.remove(commaBetweenDigits);
    const QRegularExpressionMatch match = classAndThrust.match(upper);
    return match.hasMatch() ? match.captured(1) + match.captured(2) : QString();
}

QString alnumKey(const QString& text)
{
    QString out;
    for (QChar c : text.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            out += c;
    return out;
}

bool catalogFileNamesListedMotor(const QString& fileMotorName, const CatalogMotor& motor)
{
    const QString key = motorClassKey(fileMotorName);
    // A key that disagrees with both listed names is final; the prefix test below serves only
    // names without a key.
    if (!key.isEmpty())
        return key == motorClassKey(motor.commonName) || key == motorClassKey(motor.designation);
    const QString name = alnumKey(fileMotorName);
    // The four-character minimum keeps an empty or very short name from matching as a prefix of
    // almost any designation.
    return name.size() >= 4 && alnumKey(motor.designation).startsWith(name);
}

QString motorFileSourceText(const MotorFileSource& source)
{
    if (source.provider.isEmpty())
        return {};
    // The multi-argument arg fills all places in one pass, so a percent sign inside a designation
    // is not taken for a place marker.
    return QStringLiteral("%1, %2 %3: data file %4 (%5, %6), taken %7")
        .arg(source.provider, source.manufacturer, source.designation, source.fileId,
             catalogDataSourceText(source.dataSource), catalogLicenseText(source.license), source.retrievedUtc.left(10));
}

}  // namespace thlm
