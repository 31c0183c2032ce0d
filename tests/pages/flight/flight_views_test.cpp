// The vehicle section and the landing map, read back from rendered images: scale, fin
// foreshortening, margin colours, the scale-bar and grid steps, and pictures that must not hang.
#include "pages/flight/dispersion_view.h"
#include "pages/flight/vehicle_view.h"

#include "project/units.h"
#include "vehicle/vehicle_geometry.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <limits>

namespace thlm {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    return palette;
}

QImage render(const VehicleScene& scene, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    VehicleView::paintScene(painter, QRectF(0, 0, size.width(), size.height()), scene, lightPalette());
    return image;
}

QImage renderMap(const DispersionPicture* picture, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    DispersionView::paint(painter, QRectF(0, 0, size.width(), size.height()), picture, lightPalette(),
                          QStringLiteral("Run the dispersion to draw this."));
    return image;
}

bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 200;
}

// Pixels within `tolerance` of a colour in a rectangle.
int colourCount(const QImage& image, QColor colour, QRect area = {}, int tolerance = 40)
{
    if (area.isNull())
        area = image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < tolerance)
                ++count;
        }
    }
    return count;
}

// A 1 m vehicle: a 0.2 m ogive and a 0.8 m tube of 0.1 m diameter, one fin set at the tail.
VehicleScene rocketScene(int finCount, double spanM)
{
    VehicleScene scene;
    scene.hasVehicle = true;
    VehicleGeometry& g = scene.build.geometry;
    VehicleSection nose;
    nose.isNose = true;
    nose.lengthM = 0.2;
    nose.aftRadiusM = 0.05;
    VehicleSection tube;
    tube.stationM = 0.2;
    tube.lengthM = 0.8;
    tube.foreRadiusM = 0.05;
    tube.aftRadiusM = 0.05;
    g.sections = {nose, tube};
    g.lengthM = 1.0;
    g.referenceDiameterM = 0.1;
    if (finCount > 0) {
        VehicleFinPlaced fins;
        fins.count = finCount;
        fins.rootChordM = 0.12;
        fins.tipChordM = 0.12;  // a rectangle, so its tip spans the chord
        fins.spanM = spanM;
        fins.rootLeadingEdgeM = 0.85;
        fins.bodyRadiusM = 0.05;
        g.fins = {fins};
    }
    return scene;
}

TEST(VehicleView, OddFinCountForeshortensTheLowerFin)
{
    // Compact: no margins. Up 0.15 m, down 0.15 cos 60° = 0.075 m; the width sets the scale,
    // 400 px per metre, and the 90 px tall drawing is centred in 300 px, so the axis lies at 165.
    VehicleScene scene = rocketScene(3, 0.1);
    scene.compact = true;
    const QImage image = render(scene, {400, 300});
    const double k = 400.0;
    const double axis = (300.0 - k * 0.225) / 2.0 + k * 0.15;
    const int finColumn = int(std::lround(k * 0.91));
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (dark(image, finColumn, y)) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0);
    EXPECT_NEAR((axis - top) / (bottom - axis), 2.0, 0.1);  // 1 / cos(π/3)
    EXPECT_NEAR(axis - top, k * 0.15, 2.0);

    // Four fins reach as far on both sides.
    VehicleScene even = rocketScene(4, 0.1);
    EXPECT_EQ(vehicleViewHeight(even, 2000), 460);
}

TEST(VehicleView, HeightFitsTheScaleBetween220And460)
{
    struct Case {
        double lengthM;
        double diameterM;
        int expected;
    };
    // ceil(diameter × (2000 − 66) / length + 96), clamped.
    const Case cases[] = {{3.0, 0.1, 220}, {0.5, 0.3, 460}, {1.0, 0.1, 290}};
    for (const Case& c : cases) {
        VehicleScene scene = rocketScene(0, 0.0);
        scene.build.geometry.lengthM = c.lengthM;
        scene.build.geometry.referenceDiameterM = c.diameterM;
        EXPECT_EQ(vehicleViewHeight(scene, 2000), c.expected) << c.lengthM;
    }
    EXPECT_EQ(vehicleViewHeight(VehicleScene{}, 2000), 250);
    EXPECT_EQ(vehicleViewHeight(rocketScene(0, 0.0), 0), 250);
}

TEST(VehicleView, ScaleBarSteps)
{
    // A tenth of the bar taken to 1, 2, 5 or 10 times a power of ten.
    const std::pair<double, double> cases[] = {
        {1200.0, 100.0}, {1000.0, 100.0}, {2000.0, 200.0}, {3500.0, 500.0}, {47.244, 5.0}, {80.0, 10.0},
        {0.0, 0.0}, {-5.0, 0.0}, {kNaN, 0.0}, {std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const auto& [length, step] : cases)
        EXPECT_DOUBLE_EQ(scaleBarStep(length), step) << length;
}

TEST(VehicleView, MarginArrowColourFollowsTheMargin)
{
    const QColor amber(199, 138, 16);
    const QColor red(208, 69, 69);
    struct Case {
        double marginCal;
        double cpStationM;
        bool amber;
        bool redArrow;
    };
    const Case cases[] = {{1.0, 0.7, false, false}, {0.5, 0.6, true, false}, {-0.2, 0.50, false, true}};
    for (const Case& c : cases) {
        VehicleScene scene = rocketScene(4, 0.08);
        scene.massKnown = true;
        scene.mass.cgM = 0.55;
        scene.cpKnown = true;
        scene.cpStationM = c.cpStationM;
        scene.marginCal = c.marginCal;
        scene.caption = QStringLiteral("Lift-off");
        const QImage image = render(scene, {1200, 300});
        // The arrow's row, 47 px from the top at this height, clear of the markers on the axis.
        const QRect arrowRow(0, 40, 1200, 14);
        EXPECT_EQ(colourCount(image, amber, arrowRow) > 0, c.amber) << c.marginCal;
        EXPECT_EQ(colourCount(image, red, arrowRow) > 20, c.redArrow) << c.marginCal;
        EXPECT_GT(colourCount(image, red), 0) << "the CP marker is always red";
    }
}

TEST(VehicleView, StaleTagAndCompactPicture)
{
    const QColor amber(199, 138, 16);
    VehicleScene scene = rocketScene(4, 0.08);
    scene.caption = QStringLiteral("Lift-off");
    scene.stale = true;
    const QRect captionRow(0, 0, 200, 18);
    EXPECT_GT(colourCount(render(scene, {1200, 300}), amber, captionRow), 0);
    scene.stale = false;
    EXPECT_EQ(colourCount(render(scene, {1200, 300}), amber, captionRow), 0);

    // Compact leaves out caption and labels: the picture's top rows stay blank above the fins.
    scene.compact = true;
    scene.stale = true;
    const QImage compact = render(scene, {600, 120});
    EXPECT_EQ(colourCount(compact, amber), 0);
}

TEST(VehicleView, DegenerateVehiclesDrawWithoutHanging)
{
    // A vehicle with no length or a length that is not finite: no scale bar, no endless ticks.
    for (double length : {0.0, kNaN, std::numeric_limits<double>::infinity(), 1e-300}) {
        VehicleScene scene = rocketScene(0, 0.0);
        scene.build.geometry.lengthM = length;
        const QImage image = render(scene, {800, 250});
        EXPECT_FALSE(image.isNull()) << length;
    }
    VehicleScene empty;
    empty.message = QStringLiteral("No vehicle. Lay one out around the motor, or enter its parts below.");
    const QImage image = render(empty, {800, 250});
    int darkPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkPixels += dark(image, x, y);
    EXPECT_GT(darkPixels, 50);  // the message is drawn
}

TEST(VehicleView, GrainAndTankNotFiniteDrawWithoutHanging)
{
    // A grain segment or an oxidizer column reaching to infinity: their hatching is skipped, the
    // rest of the vehicle still draws.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double grainEndM;
        double grainOuterM;
        double liquidHeightM;
    };
    const Case cases[] = {{kInf, 0.03, 0.1}, {0.9, kInf, 0.1}, {0.9, 0.03, kInf}, {1e300, 0.03, 0.1}, {kNaN, kNaN, kNaN}};
    for (const Case& c : cases) {
        VehicleScene scene = rocketScene(4, 0.08);
        VehicleBuild& b = scene.build;
        b.hasMotor = true;
        b.motorForwardM = 0.6;
        b.motorRadiusM = 0.04;
        b.grainAftM = 0.95;
        b.nozzleExitM = 1.0;
        b.hasTank = true;
        b.tankForwardM = 0.25;
        b.tankAftM = 0.55;
        b.tankRadiusM = 0.04;
        GrainPiece piece;
        piece.startM = 0.62;
        piece.endM = c.grainEndM;
        piece.outerRadiusM = c.grainOuterM;
        piece.coreRadiusM = 0.01;
        b.grainPieces = {piece};
        scene.massKnown = true;
        scene.mass.cgM = 0.5;
        scene.mass.liquidHeightM = c.liquidHeightM;
        scene.mass.grainPieces = b.grainPieces;
        const QImage image = render(scene, {900, 300});
        int darkPixels = 0;
        for (int x = 0; x < image.width(); ++x)
            darkPixels += dark(image, x, 150);
        EXPECT_GT(darkPixels, 0) << c.grainEndM << " " << c.grainOuterM << " " << c.liquidHeightM;
    }
}

TEST(VehicleView, WidgetFitsItsHeightAndRendersOnItsBase)
{
    VehicleView view;
    view.resize(2000, 250);
    VehicleScene scene = rocketScene(0, 0.0);
    scene.build.geometry.lengthM = 3.0;
    view.setScene(scene);
    EXPECT_EQ(view.height(), 220);
    EXPECT_EQ(view.minimumSizeHint(), QSize(560, 250));
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, QColor(10, 20, 30));
    view.setPalette(palette);
    const QImage image = view.renderToImage({600, 300});
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(QColor(image.pixel(599, 299)), QColor(10, 20, 30));
}

TEST(VehicleView, PaintsTheSameWhereverItSitsInItsWindow)
{
    // A burning grain in a widget placed off the window's corner: the section, hatching included,
    // is the same picture as the widget painted on its own.
    VehicleScene scene = rocketScene(4, 0.08);
    VehicleBuild& b = scene.build;
    b.hasMotor = true;
    b.motorForwardM = 0.55;
    b.motorRadiusM = 0.04;
    b.grainAftM = 0.95;
    b.nozzleExitM = 1.0;
    for (int i = 0; i < 2; ++i) {
        GrainPiece piece;
        piece.startM = 0.56 + 0.2 * i;
        piece.endM = piece.startM + 0.18;
        piece.outerRadiusM = 0.035;
        piece.coreRadiusM = 0.012;
        piece.coreBurning = piece.forwardEndBurning = true;
        b.grainPieces.append(piece);
    }
    scene.caption = QStringLiteral("t = 0.50 s, burning");
    QWidget window;
    window.setPalette(lightPalette());
    window.resize(1300, 600);
    VehicleView* view = new VehicleView(&window);
    view->setPalette(lightPalette());
    view->setGeometry(37, 23, 1200, 460);
    view->setScene(scene);
    const QImage alone = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage inWindow =
        window.grab().toImage().copy(view->geometry()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(alone.size(), inWindow.size());
    EXPECT_EQ(alone, inWindow);
}

TEST(DispersionView, GridStepFollowsTheWidenedExtent)
{
    struct Case {
        double extentM;
        bool feet;
        double stepM;
    };
    // 600 m across widens to 696 m: a sixth is 116 m → 200 m, or 380.6 ft → 500 ft.
    const Case cases[] = {{696.0, false, 200.0}, {696.0, true, 500.0 * 0.3048}, {0.16, false, 0.05},
                          {60.0, false, 10.0}, {kNaN, false, 0.0}, {0.0, false, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(dispersionGridStepM(c.extentM, c.feet), c.stepM, 1e-9 * std::max(1.0, c.stepM)) << c.extentM;
}

DispersionPicture ringPicture()
{
    DispersionPicture p;
    p.ok = true;
    for (int i = 0; i < 40; ++i) {
        DispersionFlight f;
        f.solved = true;
        f.landingDownrangeM = 200.0 + 100.0 * std::cos(i * 0.157);
        f.landingCrossrangeM = 50.0 * std::sin(i * 0.157);
        p.flights.push_back(f);
    }
    p.landingMeanEastM = 200.0;
    p.ellipseMajorM = 120.0;
    p.ellipseMinorM = 60.0;
    p.ellipseMajorBearingDeg = 90.0;
    p.trackEastM = {0.0, 100.0, 180.0};
    p.trackNorthM = {0.0, 0.0, 0.0};
    return p;
}

TEST(DispersionView, DrawsLandingsAndEllipseAndSkipsPointsNotFinite)
{
    const QColor orange(211, 84, 0);
    DispersionPicture p = ringPicture();
    EXPECT_GT(colourCount(renderMap(&p, {600, 500}), orange), 100);

    // A landing or a track point at infinity or NaN is skipped; the rest still draws.
    DispersionFlight lost;
    lost.solved = true;
    lost.landingDownrangeM = std::numeric_limits<double>::infinity();
    lost.landingCrossrangeM = kNaN;
    p.flights.push_back(lost);
    p.trackEastM.append(kNaN);
    p.trackNorthM.append(10.0);
    EXPECT_GT(colourCount(renderMap(&p, {600, 500}), orange), 100);

    // A flight that did not land does not widen the map: the picture is unchanged by it.
    DispersionPicture far = ringPicture();
    DispersionFlight crashed;
    crashed.solved = false;
    crashed.landingDownrangeM = 1.0e6;
    far.flights.push_back(crashed);
    const DispersionPicture plain = ringPicture();
    EXPECT_EQ(renderMap(&far, {400, 400}), renderMap(&plain, {400, 400}));
}

TEST(DispersionView, PictureOfAKeptRun)
{
    FlightResult flight;
    flight.dispersion = ringPicture();
    flight.curve.downrange_m = {0.0, 50.0};
    flight.curve.crossrange_m = {0.0, -5.0};
    const EngineeringUnitSystem saved = engineeringUnitSystemStorage();
    engineeringUnitSystemStorage() = EngineeringUnitSystem::UsCustomary;
    const DispersionPicture picture = dispersionPictureOf(flight, true);
    engineeringUnitSystemStorage() = saved;
    EXPECT_TRUE(picture.ok);
    EXPECT_TRUE(picture.feet);
    EXPECT_EQ(picture.flights.size(), flight.dispersion.flights.size());
    EXPECT_EQ(picture.trackNorthM, (QList<double>{0.0, -5.0}));
    const DispersionPicture hidden = dispersionPictureOf(flight, false);
    EXPECT_FALSE(hidden.ok);
    EXPECT_EQ(hidden.spreads.flights, 100);
    EXPECT_TRUE(hidden.flights.empty());
}

// Wider than Qt makes any picture: a still of a view that cannot have its memory is null.
TEST(FlightViews, AStillThatCannotBeHadIsNull)
{
    VehicleView vehicle;
    vehicle.setScene(rocketScene(0, 0.0));
    DispersionView dispersion;
    const QSize refused(70'000'000, 4);
    EXPECT_TRUE(vehicle.renderToImage(refused).isNull());
    EXPECT_TRUE(dispersion.renderToImage(refused).isNull());
    EXPECT_FALSE(vehicle.renderToImage({60, 30}).isNull());
    EXPECT_FALSE(dispersion.renderToImage({60, 30}).isNull());
}

TEST(DispersionView, EmptyMapShowsItsText)
{
    DispersionPicture notOk;
    const DispersionPicture* pictures[] = {nullptr, &notOk};
    for (const DispersionPicture* picture : pictures) {
        const QImage image = renderMap(picture, {600, 400});
        EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::white));
        int darkPixels = 0;
        for (int x = 0; x < image.width(); ++x)
            darkPixels += dark(image, x, 200) || dark(image, x, 196) || dark(image, x, 204);
        EXPECT_GT(darkPixels, 10);
        EXPECT_EQ(colourCount(image, QColor(211, 84, 0)), 0);
    }
}

}  // namespace
}  // namespace thlm
