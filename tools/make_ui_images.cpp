// Draws the window images (application icons and the header logo) into the folders given on the
// command line, where the program looks for its image assets in a build tree.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// A bell nozzle with its plume, in a rounded square.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QLinearGradient background(0, 0, 0, s);
    background.setColorAt(0, QColor(0x1c, 0x1f, 0x24));
    background.setColorAt(1, QColor(0x0f, 0x12, 0x16));
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s), 0.2 * s, 0.2 * s);
    QPainterPath plume;
    plume.moveTo(0.36 * s, 0.62 * s);
    plume.cubicTo(0.30 * s, 0.80 * s, 0.50 * s, 0.95 * s, 0.50 * s, 0.95 * s);
    plume.cubicTo(0.50 * s, 0.95 * s, 0.70 * s, 0.80 * s, 0.64 * s, 0.62 * s);
    plume.closeSubpath();
    QLinearGradient flame(0, 0.6 * s, 0, 0.95 * s);
    flame.setColorAt(0, QColor(0xff, 0xb3, 0x40));
    flame.setColorAt(1, QColor(0xd0, 0x45, 0x45, 0));
    p.setBrush(flame);
    p.drawPath(plume);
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
    p.drawImage(QRectF(16, 16, 104, 104), icon(208));
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(56);
    big.setWeight(QFont::Bold);
    p.setFont(big);
    p.setPen(QColor(0x17, 0x14, 0x11));
    p.drawText(QRectF(136, 14, 340, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KVR"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(24);
    p.setFont(small);
    p.setPen(QColor(0x6e, 0x6e, 0x73));
    p.drawText(QRectF(138, 80, 340, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Thrustloom"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_ui_images <output folder>...\n");
        return 2;
    }
    const QImage big = icon(512);
    const QImage small = icon(32);
    const QImage logo = headerLogo();
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        if (!QDir().mkpath(dir.path()) || !big.save(dir.filePath(QStringLiteral("kvr-app-icon.png"))) ||
            !small.save(dir.filePath(QStringLiteral("kvr-app-icon-small.png"))) ||
            !logo.save(dir.filePath(QStringLiteral("kvr-logo-header-transp.png")))) {
            std::fprintf(stderr, "make_ui_images: cannot write images into %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
