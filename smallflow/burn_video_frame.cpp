/*
 * Paints one picture of the burn video into a new image and returns it, or a null image when
 * memory ran short. The order decides what lies on top: nozzle and plume colours, port colours,
 * stream lines, motor outline and, unless the footage is plain, the overlay of text, colour bar
 * and burn curve. The two flow layers serve twice, first for the colours and then, given a mass
 * flow and levels, for the lines.
 */
#include "smallflow/burn_video_frame.h"

#include "platform/drawing_picture.h"
#include "smallflow/burn_video.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QStringList>

#include <algorithm>

namespace thlm {

namespace {

const QColor kInk(0x1d, 0x1d, 0x1f);
const QColor kGrey(0x6e, 0x6e, 0x73);

// Sized in pixels, so text follows the picture's height and not a screen's resolution. The size is
// cut to a whole number and held at 1 or more, as Qt refuses 0: at s = 0.5, 17 becomes 8.
QFont fontOf(double pixels, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPixelSize(std::max(1, int(pixels)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

std::vector<double> tenths()
{
    std::vector<double> levels;
    for (int i = 1; i <= 9; ++i)
        levels.push_back(0.1 * i);
    return levels;
}

// False where a picture of the overlay could not have its memory.
bool drawOverlay(QPainter& painter, const BurnVideoScene& scene, const BurnVideoFrameInput& in, double s)
{
    const BurnVideoFrame& record = *in.record;
    const bool portSolved = in.port && in.port->solved;
    // A long propellant name is cut short before it runs into the row of values.
    const int columns = (in.port && in.port->solved) ? 5 : 3;
    // The row of values is allowed 190 units a column, counted from the right margin. At 1920 by
    // 1080 five columns leave 1920 - 48 - 950 - 60 = 862 pixels for the title; three leave 1242,
    // so the cap of 900 holds.
    const double titleWidth = std::min(900.0 * s, scene.width - 48.0 * s - 190.0 * s * columns - 60.0 * s);
    const QFont titleFont = fontOf(28.0 * s, 600);
    painter.setFont(titleFont);
    painter.setPen(kInk);
    painter.drawText(QRectF(48.0 * s, 30.0 * s, 900.0 * s, 36.0 * s), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(scene.title, Qt::ElideRight, std::max(titleWidth, 0.0)));
    painter.setFont(fontOf(17.0 * s));
    painter.setPen(kGrey);
    painter.drawText(QRectF(48.0 * s, 68.0 * s, 1100.0 * s, 24.0 * s), Qt::AlignLeft | Qt::AlignVCenter,
                     in.startUp ? QStringLiteral("Start-up from still air, time-accurate. Chamber at full pressure from t = 0.")
                                : scene.subtitle);

    // Without a nozzle mesh that flow was not solved, so its converged flag is not reported as a
    // failure.
    QStringList notes;
    if (scene.nozzleMesh && !record.nozzlePlumeConverged)
        notes << QStringLiteral("nozzle and plume: ") + record.nozzlePlumeReason;
    if (record.portSolved && !record.portConverged)
        notes << QStringLiteral("port: ") + record.portMessage;
    const QRectF notesRect(48.0 * s, 94.0 * s, 1100.0 * s, 24.0 * s);
    // Both kinds of note share one rectangle, so the port's own message gives way to a convergence
    // note.
    if (!notes.isEmpty()) {
        painter.setPen(QColor(0xb0, 0x3a, 0x2e));
        painter.drawText(notesRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Not converged at this instant: ") + notes.join(QStringLiteral("; ")));
    } else if (in.port && !in.port->solved) {
        painter.setPen(kGrey);
        painter.drawText(notesRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Port: ") + record.portMessage);
    }

    // Start-up and ignition times are given in milliseconds: 0.0025 s reads 2.50 ms, where two
    // decimals of a second would show 0.00.
    std::vector<std::pair<QString, QString>> pairs;
    if (in.startUp)
        pairs.push_back({QStringLiteral("Start-up"), QString::number(in.startUpTimeS * 1000.0, 'f', 2) + QStringLiteral(" ms")});
    else if (in.ignition)
        pairs.push_back({QStringLiteral("Ignition"), QString::number(in.sinceFirstPointS * 1000.0, 'f', 2) + QStringLiteral(" ms")});
    else
        pairs.push_back({QStringLiteral("Time"), QString::number(in.sinceFirstPointS, 'f', 2) + QStringLiteral(" s")});
    if (portSolved) {
        pairs.push_back({QStringLiteral("Head end"), pressureLabel(record.headEndPa)});
        pairs.push_back({QStringLiteral("Burn curve"), pressureLabel(record.chamberPressurePa)});
        pairs.push_back({QStringLiteral("Port exit Mach"), QString::number(record.portExitMach, 'f', 2)});
    } else {
        pairs.push_back({QStringLiteral("Chamber"), pressureLabel(record.chamberPressurePa)});
    }
    pairs.push_back({QStringLiteral("Thrust"), thrustLabel(record.thrustN)});
    drawLabelRow(painter, QRectF(0.0, 28.0 * s, scene.width - 48.0 * s, 70.0 * s), pairs, s);

    const bool barDrawn = drawMachColourBar(painter, QRectF(48.0 * s, scene.height - 150.0 * s, 460.0 * s, 16.0 * s),
                                            scene.palette, scene.machTop, scene.machPower, s);
    if (scene.curve)
        drawBurnCurveStrip(painter, QRectF(scene.width - 648.0 * s, scene.height - 186.0 * s, 600.0 * s, 150.0 * s),
                           *scene.curve, scene.lastSteady, in.dots ? *in.dots : std::vector<QPointF>(), scene.hasPort,
                           record.timeS, s);
    const QFont footerFont = fontOf(13.0 * s);
    painter.setFont(footerFont);
    painter.setPen(kGrey);
    painter.drawText(QRectF(48.0 * s, scene.height - 30.0 * s, scene.width - 96.0 * s, 20.0 * s),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(footerFont).elidedText(scene.footer, Qt::ElideRight, scene.width - 96.0 * s));
    return barDrawn;
}

}  // namespace

QImage drawBurnVideoFrame(const BurnVideoScene& scene, const BurnVideoFrameInput& in)
{
    // The height alone sets the scale: 2160 lines give s = 2 at whatever width.
    const double s = scene.height / 1080.0;
    QImage image = drawingPicture(QSize(scene.width, scene.height), QImage::Format_ARGB32_Premultiplied,
                                  scene.plain ? scene.background : QColor(Qt::white));
    if (image.isNull())
        return image;
    const bool portSolved = in.port && in.port->solved && in.port->mesh && in.port->cells;

    FlowPictureLayer nozzle;
    if (scene.nozzleMesh && in.nozzleCells) {
        nozzle.mesh = scene.nozzleMesh;
        nozzle.cells = in.nozzleCells;
        nozzle.gamma = scene.nozzleGamma;
        nozzle.xShift = scene.nozzleShift;
        nozzle.jetOnly = false;
        // With a port flow to show, the nozzle layer begins at its exit column and is clipped with
        // the exit plane, which leaves the inside of the motor to the port layer painted next.
        if (portSolved) {
            nozzle.firstColumn = scene.nozzleExitColumn;
            nozzle.clipX = scene.outline.exitX;
        }
        paintFlowField(image, scene.frame, nozzle, scene.palette, scene.machTop, scene.machPower);
    }
    FlowPictureLayer port;
    if (portSolved) {
        port.mesh = in.port->mesh;
        port.cells = in.port->cells;
        port.gamma = in.port->gamma;
        paintFlowField(image, scene.frame, port, scene.palette, scene.machTop, scene.machPower);
    }

    // Opened only after paintFlowField has finished with the image, because a paint device takes
    // one painter at a time.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor lines = scene.plain ? scene.line : QColor(Qt::white);
    lines.setAlpha(scene.plain ? 150 : 190);
    QPen pen(lines, 1.3 * s, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // The mass flow is the burn curve's steady value, which does not describe a flow still
    // starting up, so those frames get colours without lines. The mesh is set only if the layer
    // was filled above.
    if (!in.startUp && nozzle.mesh) {
        nozzle.massFlow = in.massFlow;
        nozzle.streamLevels = tenths();
        paintStreamLines(painter, scene.frame, nozzle, pen);
    }
    if (portSolved) {
        port.massFlow = in.port->massFlow;
        port.streamLevels = tenths();
        paintStreamLines(painter, scene.frame, port, pen);
    }
    drawMotorOutline(painter, scene.frame, scene.outline, scene.plain ? scene.line : kInk, !scene.plain,
                     in.port ? in.port->web : 0.0, s);
    // Plain footage and a frame without a record count as whole. The record is tested first
    // because drawOverlay dereferences it; a false answer from there discards the entire picture.
    const bool overlaid = scene.plain || !in.record || drawOverlay(painter, scene, in, s);
    // The painter has to let go of the image before it is returned.
    painter.end();
    if (!overlaid)
        return {};
    return image;
}

}  // namespace thlm
