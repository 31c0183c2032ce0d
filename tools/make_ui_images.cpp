// Draws the window images (application icons, the header and report logos and the reference
// geometry of the liquid Review page) into the folders given on the command line, where the
// program looks for its image assets in a build tree.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

#include <cstdio>

namespace {

// A bell nozzle with its plume, in a rounded square.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first; the corners outside the rounded
    // square stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is a fraction of the side, so one drawing serves all sizes: the 0.04
    // margin is about 20 pixels at 512 and about 1 at 32.
    const double s = size;
    QLinearGradient background(0, 0, 0, s);
    background.setColorAt(0, QColor(0x1c, 0x1f, 0x24));
    background.setColorAt(1, QColor(0x0f, 0x12, 0x16));
    // No pen is set again in this function, so the square, the plume and the nozzle are all filled
    // without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s), 0.2 * s, 0.2 * s);
    // The plume starts on the nozzle's exit line at 0.62 and is 0.28 wide there against the exit's
    // 0.34, which leaves a lip of 0.03 showing on either side.
    QPainterPath plume;
    plume.moveTo(0.36 * s, 0.62 * s);
    // The second control point lies on the end point, and the next curve's first control point
    // lies there too, so the two sides meet in a sharp tip at (0.50, 0.95) and not in a round one.
    plume.cubicTo(0.30 * s, 0.80 * s, 0.50 * s, 0.95 * s, 0.50 * s, 0.95 * s);
    plume.cubicTo(0.50 * s, 0.95 * s, 0.70 * s, 0.80 * s, 0.64 * s, 0.62 * s);
    plume.closeSubpath();
    QLinearGradient flame(0, 0.6 * s, 0, 0.95 * s);
    flame.setColorAt(0, QColor(0xff, 0xb3, 0x40));
    // The last value is an alpha of zero: the flame fades into the background towards its tip.
    flame.setColorAt(1, QColor(0xd0, 0x45, 0x45, 0));
    p.setBrush(flame);
    p.drawPath(plume);
    // The outline runs down the right side, across the exit and back up the left. Each x on the
    // left is 1 minus its partner on the right, such as 0.67 and 0.33 at the exit, so a change to
    // one side needs the same change mirrored on the other.
    QPainterPath nozzle;
    nozzle.moveTo(0.42 * s, 0.14 * s);
    nozzle.lineTo(0.58 * s, 0.14 * s);
    nozzle.lineTo(0.58 * s, 0.30 * s);
    nozzle.cubicTo(0.54 * s, 0.36 * s, 0.54 * s, 0.38 * s, 0.56 * s, 0.40 * s);
    nozzle.cubicTo(0.62 * s, 0.48 * s, 0.66 * s, 0.56 * s, 0.67 * s, 0.62 * s);
    nozzle.lineTo(0.33 * s, 0.62 * s);
    nozzle.cubicTo(0.34 * s, 0.56 * s, 0.38 * s, 0.48 * s, 0.44 * s, 0.40 * s);
    nozzle.cubicTo(0.46 * s, 0.38 * s, 0.46 * s, 0.36 * s, 0.42 * s, 0.30 * s);
    nozzle.closeSubpath();
    p.setBrush(QColor(0xd7, 0xdd, 0xe6));
    p.drawPath(nozzle);
    return image;
}

// Dark lettering on a transparent ground; the window inverts it for the dark appearance.
QImage headerLogo()
{
    QImage image(488, 136, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The icon is drawn at 208 pixels and scaled into 104, two source pixels for each one shown
    // along a side.
    p.drawImage(QRectF(16, 16, 104, 104), icon(208));
    QFont big(QStringLiteral("DejaVu Sans"));
    // Sizes are in pixels, not points, so the lettering fits its fixed rectangles whatever the
    // screen's resolution setting.
    big.setPixelSize(56);
    big.setWeight(QFont::Bold);
    p.setFont(big);
    p.setPen(QColor(0x17, 0x14, 0x11));
    // The icon ends at x = 120, so the text starts 16 pixels after it; the rectangle ends at 476,
    // inside the 488 pixel width.
    p.drawText(QRectF(136, 14, 340, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KVR"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(24);
    p.setFont(small);
    p.setPen(QColor(0x6e, 0x6e, 0x73));
    p.drawText(QRectF(138, 80, 340, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Thrustloom"));
    return image;
}


// The report logo: the icon beside the name, dark on white.
QImage appLogo()
{
    QImage image(600, 160, QImage::Format_ARGB32);
    // An opaque ground: the icon's transparent corners show white here.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The same two to one scaling as in the header logo, 272 pixels into 136.
    p.drawImage(QRectF(12, 12, 136, 136), icon(272));
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(64);
    big.setWeight(QFont::Bold);
    p.setFont(big);
    p.setPen(QColor(0x17, 0x14, 0x11));
    p.drawText(QRectF(168, 10, 420, 84), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KVR"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(30);
    p.setFont(small);
    p.setPen(QColor(0x6e, 0x6e, 0x73));
    p.drawText(QRectF(170, 92, 420, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Thrustloom"));
    return image;
}

// A dimension line between two points with arrow heads and its label beside the middle.
void dimension(QPainter& p, QPointF a, QPointF b, const QString& label, QPointF labelOffset)
{
    p.drawLine(a, b);
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    // Two equal points have no direction, and dividing by the length would fail, so no heads or
    // label are drawn.
    if (length <= 0.0)
        return;
    const QPointF u = d / length;
    // The unit vector along the line turned by a right angle; it gives the heads their width.
    const QPointF n(-u.y(), u.x());
    // At each end dir points inwards along the line, so the heads point outwards. For the Dc line
    // from (150, 250) to (150, 550), the head at the top has its base at y = 262, from x = 145 to
    // 155.
    for (const auto& [tip, dir] : {std::pair{a, u}, std::pair{b, -u}}) {
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip + dir * 12.0 + n * 5.0);
        head.lineTo(tip + dir * 12.0 - n * 5.0);
        head.closeSubpath();
        // The heads take the pen's colour, so the caller sets the pen, and the font for the label,
        // before the call.
        p.fillPath(head, p.pen().color());
    }
    // The label is centred in an 80 by 28 box about the middle plus the offset. For Dc the middle
    // is (150, 400) and the offset (36, -40), so the box is centred on (186, 360).
    p.drawText(QRectF((a + b) / 2.0 + labelOffset - QPointF(40, 14), QSizeF(80, 28)), Qt::AlignCenter, label);
}

// The reference geometry of a liquid engine in half section: chamber diameter Dc and cylindrical
// length Lc, throat diameter Dt, exit diameter De, the converging half-angle θ, the diverging
// half-angle α and the bell exit angle αₑ.
QImage geometryReference()
{
    QImage image(1200, 720, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // y grows downwards, so the upper wall lies at axis minus the radius and the lower wall at
    // axis plus it: 250 and 550 for the chamber.
    const double axis = 400.0;
    // Radii of the chamber, throat and exit, then the x of the chamber's closed end, the end of
    // its cylinder, the throat and the exit, all in pixels. The walls and the dimensions share
    // them, so moving one moves both.
    const double rc = 150.0, rt = 58.0, re = 250.0;
    const double x0 = 90.0, x1 = 420.0, xt = 560.0, xe = 1080.0;
    // Upper wall: chamber, converging cone, throat blend, bell to the exit.
    QPainterPath wall;
    wall.moveTo(x0, axis - rc);
    wall.lineTo(x1, axis - rc);
    // The first control point is level with the chamber wall, so the curve leaves the cylinder
    // without a corner.
    wall.cubicTo(x1 + 40, axis - rc, xt - 70, axis - rt - 10, xt, axis - rt);
    // The last control point is 260 pixels before the exit and 8 nearer the axis, so the wall ends
    // almost level, at about 2 degrees.
    wall.cubicTo(xt + 150, axis - rt - 4, xe - 260, axis - re + 8, xe, axis - re);
    // The upper wall mirrored in the axis: each offset from axis changes sign, and the two paths
    // have to be edited together.
    QPainterPath lower;
    lower.moveTo(x0, axis + rc);
    lower.lineTo(x1, axis + rc);
    lower.cubicTo(x1 + 40, axis + rc, xt - 70, axis + rt + 10, xt, axis + rt);
    lower.cubicTo(xt + 150, axis + rt + 4, xe - 260, axis + re - 8, xe, axis + re);
    p.setPen(QPen(QColor(0x11, 0x11, 0x11), 4));
    p.drawPath(wall);
    p.drawPath(lower);
    // Closes the chamber's left end; the exit is left open.
    p.drawLine(QPointF(x0, axis - rc), QPointF(x0, axis + rc));
    p.setPen(QPen(QColor(0x8e, 0x8e, 0x93), 2, Qt::DashDotLine));
    p.drawLine(QPointF(40, axis), QPointF(1160, axis));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(QPen(QColor(0x2F, 0x6F, 0xD0), 2));
    dimension(p, QPointF(x0 + 60, axis - rc), QPointF(x0 + 60, axis + rc), QStringLiteral("Dc"), QPointF(36, -40));
    // Drawn 60 pixels below the chamber wall, at y = 610; its label box ends at 646, above the
    // caption that starts at 660.
    dimension(p, QPointF(x0, axis + rc + 60), QPointF(x1, axis + rc + 60), QStringLiteral("Lc"), QPointF(0, 22));
    // The offset of -90 lifts the label to y = 310, above the throat wall at 342 and so out of the
    // narrow passage.
    dimension(p, QPointF(xt, axis - rt), QPointF(xt, axis + rt), QStringLiteral("Dt"), QPointF(30, -90));
    dimension(p, QPointF(xe + 40, axis - re), QPointF(xe + 40, axis + re), QStringLiteral("De"), QPointF(-6, -40));
    p.setPen(QPen(QColor(0xb3, 0x26, 0x1e), 2, Qt::DashLine));
    // θ: the converging wall against the axis direction; α: the initial diverging wall; αₑ: the exit wall.
    p.drawLine(QPointF(x1 + 20, axis - rc), QPointF(x1 + 200, axis - rc));
    p.drawLine(QPointF(xt, axis - rt), QPointF(xt + 240, axis - rt));
    // The sloping arm of α rises 110 pixels over 230, about 26 degrees. The angle lines are placed
    // by fixed offsets and not worked out from the wall curves, so a change of a curve's control
    // points does not turn them.
    p.drawLine(QPointF(xt, axis - rt), QPointF(xt + 230, axis - rt - 110));
    p.drawLine(QPointF(xe - 200, axis - re), QPointF(xe + 20, axis - re));
    p.setPen(QPen(QColor(0xb3, 0x26, 0x1e), 2));
    p.drawText(QRectF(x1 + 70, axis - rc + 8, 60, 34), Qt::AlignCenter, QStringLiteral("\u03b8"));
    p.drawText(QRectF(xt + 160, axis - rt - 52, 60, 34), Qt::AlignCenter, QStringLiteral("\u03b1"));
    p.drawText(QRectF(xe - 150, axis - re - 40, 60, 34), Qt::AlignCenter, QStringLiteral("\u03b1\u2091"));
    p.setPen(QColor(0x6e, 0x6e, 0x73));
    font.setPixelSize(20);
    font.setWeight(QFont::Normal);
    // The painter keeps its own copy of the font, so the new size and weight count only once it is
    // set again.
    p.setFont(font);
    p.drawText(QRectF(40, 660, 1120, 40), Qt::AlignCenter,
               QStringLiteral("Reference geometry: chamber, throat and bell nozzle in half section"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, so it comes before any drawing.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_ui_images <output folder>...\n");
        return 2;
    }
    // Each image is drawn once and saved to every folder. The small icon is drawn at its own size,
    // not scaled down from the big one.
    const QImage big = icon(512);
    const QImage small = icon(32);
    const QImage logo = headerLogo();
    const QImage reportLogo = appLogo();
    const QImage geometry = geometryReference();
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        // mkpath also succeeds for a folder that exists. The chain stops at the first failure, and
        // the program then ends: files already saved stay, and later folders are not tried. The
        // file name's suffix selects the PNG format.
        if (!QDir().mkpath(dir.path()) || !big.save(dir.filePath(QStringLiteral("kvr-app-icon.png"))) ||
            !small.save(dir.filePath(QStringLiteral("kvr-app-icon-small.png"))) ||
            !logo.save(dir.filePath(QStringLiteral("kvr-logo-header-transp.png"))) ||
            !reportLogo.save(dir.filePath(QStringLiteral("kvr-logo-app.png"))) ||
            !geometry.save(dir.filePath(QStringLiteral("kvr-geometry-reference.png")))) {
            std::fprintf(stderr, "make_ui_images: cannot write images into %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
