/*
 * Draws a vehicle mesh with a software rasteriser and lets the mouse orbit, pan, zoom, hover and
 * pick it. Each paint runs render over the kept frame_, which holds the picture, a depth per pixel
 * and a part code per pixel; partAt reads those codes afterwards, so picking answers for the frame
 * last painted. Setters store their state and ask for a repaint, and camera changes go through
 * cameraChanged, which also tells the listener. autoFit_ decides whether a resize frames the whole
 * vehicle again: fitting the whole turns it on, while dragging, zooming, framing a part or setting
 * a camera turns it off.
 */
#include "studio/viewport.h"

#include "project/units.h"
#include "ui/widget_picture.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace thlm::studio {

namespace {

// The brace lists in paletteFor fill these fields by position, so moving or inserting one here
// shifts the colours after it.
struct Palette {
    QColor background, body, fin, mass, motor, edge, grey, accent;
};

Palette paletteFor(bool dark)
{
    if (dark)
        return {QColor(30, 31, 34),   QColor(168, 172, 180), QColor(148, 154, 166), QColor(92, 132, 178),
                QColor(196, 120, 70), QColor(20, 20, 22),    QColor(150, 150, 150), QColor(0, 113, 227)};
    return {QColor(247, 247, 245), QColor(214, 217, 222), QColor(190, 196, 206), QColor(120, 156, 198),
            QColor(212, 132, 78),  QColor(60, 62, 68),    QColor(120, 120, 124), QColor(0, 113, 227)};
}

// Kinds without a case of their own, including numbers outside the enum, take the body colour.
QColor baseColour(const Palette& palette, const PartId& id)
{
    switch (static_cast<PartKind>(id.kind)) {
    case PartKind::FinSet:
    case PartKind::LaunchGuides:
        return palette.fin;
    case PartKind::Mass:
        return palette.mass;
    case PartKind::Motor:
        return palette.motor;
    default:
        return palette.body;
    }
}

// Screen position and depth of a point, with the near-limit test of the rasteriser.
struct Projected {
    double x = 0.0;
    double y = 0.0;
    // Distance along the view direction, not the straight line to the eye. In a parallel view it
    // may be zero or negative, because projectPoint skips its near test there.
    double depth = 0.0;
};

// Returns false and leaves out untouched when a perspective point is at or behind the near limit.
// Callers must check the result before using the position.
bool projectPoint(const ViewBasis& b, const Vec3& p, double nearLimit, Projected& out)
{
    const Vec3 rel = p - b.eye;
    const double d = dot(rel, b.forward);
    if (!b.orthographic && d <= nearLimit)
        return false;
    // In perspective the scale shrinks with depth: a point twice as deep lands half as far from
    // the view centre. A parallel view uses one scale for all depths.
    const double k = b.orthographic ? b.scale : b.scale / d;
    // Screen y grows downwards, so the offset along up is subtracted.
    out = {b.cx + dot(rel, b.right) * k, b.cy - dot(rel, b.up) * k, d};
    return true;
}

// Rounds a raw spacing to 1, 2, 5 or 10 times a power of ten. For 130, p is 100 and m is 1.3,
// giving 100; for 37, p is 10 and m is 3.7, giving 50.
double niceStep(double raw)
{
    // The logarithm below needs a positive value.
    if (raw <= 0.0)
        return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / p;
    return p * (m < 1.5 ? 1.0 : m < 3.5 ? 2.0 : m < 7.5 ? 5.0 : 10.0);
}

}  // namespace

Viewport::Viewport(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hover tint would
    // never appear.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("vehicleStudioViewport"));
}

Viewport::~Viewport() = default;

QSize Viewport::sizeHint() const
{
    return {900, 560};
}

QSize Viewport::minimumSizeHint() const
{
    return {420, 280};
}

// Until the widget has an area the size hint stands in for it, so that a fit has a usable width
// and height.
QSize Viewport::fitSize() const
{
    return width() > 0 && height() > 0 ? size() : sizeHint();
}

// Frames a box along the x axis from 0 to the mesh length, one radius wide to each side in y and
// z. Does nothing without a valid mesh.
void Viewport::fitWhole()
{
    if (!meshValid())
        return;
    const double r = mesh_->radius;
    fitBox({0.0, -r, -r}, {mesh_->length, r, r});
}

// The first valid mesh places the camera unless setCamera has already done so. Later meshes keep
// the user's view, except when the vehicle's size changes by more than a factor of 20.
void Viewport::setMesh(std::shared_ptr<const SceneMesh> mesh, const QString& emptyMessage)
{
    // How large the whole vehicle is in the view, before and after: an edit (or its undo) that
    // grows or shrinks it past what the camera can show would leave it off the screen or a dot.
    const auto wholeHalfHeight = [this](const SceneMesh& m) {
        const double r = m.radius;
        return fitHalfHeight(camera_, Vec3{0.0, -r, -r}, Vec3{m.length, r, r}, fitSize());
    };
    // Must be measured before mesh_ is replaced. Zero stands for no valid earlier mesh and turns
    // off the size comparison below.
    const double before = meshValid() ? wholeHalfHeight(*mesh_) : 0.0;
    mesh_ = std::move(mesh);
    emptyMessage_ = emptyMessage;
    // The hover is an index into the old mesh's parts and means nothing in the new one. The
    // selection is kept as a PartId and looked up again at each render.
    hoverPart_ = -1;
    if (meshValid() && !cameraPlaced_) {
        autoFit_ = true;
        fitWhole();
        cameraPlaced_ = true;
    } else if (meshValid() && before > 0.0) {
        constexpr double kBeyondTheView = 20.0;
        const double after = wholeHalfHeight(*mesh_);
        // With a half height of 2 before, a new one above 40 or below 0.1 frames the vehicle
        // again; anything between leaves the camera alone.
        if (after > before * kBeyondTheView || after * kBeyondTheView < before)
            fit();
    }
    update();
}

void Viewport::fit()
{
    autoFit_ = true;
    fitWhole();
}

// A part that the mesh does not hold, or a missing mesh, falls back to the whole vehicle and so
// turns auto fit on instead of off.
void Viewport::fitPart(const PartId& part)
{
    const int n = meshValid() ? mesh_->partIndex(part) : -1;
    if (n < 0) {
        fit();
        return;
    }
    autoFit_ = false;
    fitBox(mesh_->partMin[static_cast<size_t>(n)], mesh_->partMax[static_cast<size_t>(n)]);
}

void Viewport::fitBox(const Vec3& lo, const Vec3& hi)
{
    // Written as a negation so that a NaN bound is refused along with a reversed range; the camera
    // then stays as it was.
    if (!(hi.x >= lo.x))
        return;
    camera_.target = (lo + hi) * 0.5;
    // The target is moved first, so the half height is worked out for the camera as it will look.
    camera_.halfHeight = fitHalfHeight(camera_, lo, hi, fitSize());
    cameraChanged();
}

// Null clears the selection. The identity is copied, so the pointer need not outlive the call.
void Viewport::setSelected(const PartId* part)
{
    hasSelection_ = part != nullptr;
    selected_ = part ? *part : PartId{};
    update();
}

void Viewport::setHidden(const std::set<QString>& keys)
{
    hidden_ = keys;
    update();
}

// A negative stageJointX means that no joint line is drawn.
void Viewport::setMarkers(const std::vector<Marker>& markers, double stageJointX)
{
    markers_ = markers;
    stageJointX_ = stageJointX;
    update();
}

void Viewport::setBanner(const QString& text)
{
    banner_ = text;
    update();
}

void Viewport::setCamera(const Camera& camera)
{
    autoFit_ = false;
    camera_ = camera;
    // Counts as a placement, so a first mesh arriving later does not replace this camera.
    cameraPlaced_ = true;
    cameraChanged();
}

void Viewport::setOrthographic(bool on)
{
    camera_.orthographic = on;
    cameraChanged();
}

// Turns the camera and then frames the whole vehicle. fitWhole reaches cameraChanged through
// fitBox, so it is called directly only when there is no mesh to fit; otherwise the listener would
// be told twice.
void Viewport::setStandardView(const StandardView& view)
{
    camera_.azimuthDeg = view.azimuthDeg;
    camera_.elevationDeg = view.elevationDeg;
    camera_.orthographic = view.orthographic;
    autoFit_ = true;
    if (meshValid())
        fitWhole();
    else
        cameraChanged();
}

void Viewport::cameraChanged()
{
    if (onCameraChanged)
        onCameraChanged();
    update();
}

bool Viewport::hiddenPart(int partNumber) const
{
    // A number outside the part list, such as the -1 used for no part, counts as visible.
    if (!mesh_ || partNumber < 0 || partNumber >= static_cast<int>(mesh_->parts.size()))
        return false;
    return hidden_.count(partKey(mesh_->parts[static_cast<size_t>(partNumber)])) > 0;
}

ViewBasis Viewport::basis(QSize size) const
{
    return viewBasis(camera_, size);
}

bool Viewport::project(const Vec3& p, QSize size, QPointF& out) const
{
    Projected q;
    if (!projectPoint(basis(size), p, 1e-9, q))
        return false;
    out = {q.x, q.y};
    return true;
}

// Renders into a frame of its own, so the buffers that partAt reads stay as the last paint left
// them. The returned image keeps its pixel store alive by itself. Selection, hover tint, markers
// and banner appear in it as they do on screen.
QImage Viewport::renderImage(QSize size, double devicePixelRatio) const
{
    Frame frame;
    render(frame, size, devicePixelRatio);
    return frame.image;
}

namespace {

// Room for n items, with a quarter to spare when it has to grow, so that a window dragged a little
// larger does not grow the buffer at every step.
template <typename T>
void keepRoom(Viewport::Buffer<T>& buffer, size_t n)
{
    // A request for 1000 items reserves 1250, so later requests up to 1250 need no new memory. A
    // smaller request gives none back.
    if (buffer.capacity() < n)
        buffer.reserve(n + n / 4);
}

// The frame's image at w × h over its kept pixel store. A store still held by an image handed out
// earlier is left to that image, and a new one made.
void sizeFrameImage(Viewport::Frame& frame, int w, int h)
{
    if (frame.image.width() == w && frame.image.height() == h && frame.image.format() == QImage::Format_RGB32)
        return;  // drawn over in place; a copy handed out detaches on write
    // The old image holds a share in the pixel store. It has to go first, or the use count below
    // would be above one at every resize and the store would never be reused.
    frame.image = QImage();
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (!frame.pixels || frame.pixels.use_count() > 1)
        frame.pixels = std::make_shared<Viewport::Buffer<uint32_t>>();
    keepRoom(*frame.pixels, n);
    frame.pixels->resize(n);  // within the reserved room: no new memory
    using Store = std::shared_ptr<Viewport::Buffer<uint32_t>>;
    // QImage does not own memory passed to it. The heap copy of the shared pointer keeps the store
    // alive until the last image sharing these pixels is gone, when Qt calls the cleanup function.
    frame.image = QImage(reinterpret_cast<uchar*>(frame.pixels->data()), w, h, static_cast<qsizetype>(w) * 4,
                         QImage::Format_RGB32, [](void* store) { delete static_cast<Store*>(store); },
                         new Store(frame.pixels));
}

}  // namespace

// Here r is the number of device pixels per logical pixel, and fixed sizes such as pen widths are
// multiplied by it. The order of passes matters: triangles fill the depth and the part codes,
// edges test against that depth, the outline reads the codes, and the annotations go on top of
// everything.
void Viewport::render(Frame& frame, QSize size, double r) const
{
    // At least one pixel each way, so an empty widget still gives a real image. A width of 900 at
    // a ratio of 1.25 becomes 1125.
    const int w = std::max(1, static_cast<int>(std::lround(r * size.width())));
    const int h = std::max(1, static_cast<int>(std::lround(r * size.height())));
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const Palette colours = paletteFor(dark);
    frame.width = w;
    frame.height = h;
    sizeFrameImage(frame, w, h);
    // Written through below: a picture Qt could not make over the store is memory that ran out.
    if (frame.image.isNull())
        throw std::bad_alloc();
    frame.image.fill(colours.background);
    keepRoom(frame.partCodes, static_cast<size_t>(w) * static_cast<size_t>(h));
    // Code 0 means no part. The codes are cleared before the return for a missing mesh below, so
    // nothing can be picked under the message.
    frame.partCodes.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    QFont font = this->font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11.5 * r))));

    if (!meshValid()) {
        QPainter p(&frame.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font);
        p.setPen(colours.grey);
        p.drawText(QRectF(24, 24, w - 48, h - 48), Qt::AlignCenter | Qt::TextWordWrap,
                   emptyMessage_.isEmpty() ? QStringLiteral("No vehicle to draw.") : emptyMessage_);
        return;
    }
    const SceneMesh& mesh = *mesh_;
    // Built for the size in device pixels, so every projected position below can index the buffers
    // directly.
    const ViewBasis b = viewBasis(camera_, {w, h});
    const int selectedNumber = hasSelection_ ? mesh.partIndex(selected_) : -1;
    // Points towards the light: above, to the left and on the viewer's side. It is built from the
    // view axes, so the light follows the camera as it orbits.
    const Vec3 light = normalized(b.up * 0.65 - b.forward - b.right * 0.45);
    Viewport::Buffer<float>& depth = frame.depth;
    keepRoom(depth, static_cast<size_t>(w) * static_cast<size_t>(h));
    // With infinity as the start, the first surface to reach a pixel passes the depth test.
    depth.assign(static_cast<size_t>(w) * static_cast<size_t>(h), std::numeric_limits<float>::infinity());

    // Colours per part, with the selection and hover tints.
    std::vector<QColor> partColour(mesh.parts.size());
    std::vector<char> partHidden(mesh.parts.size());
    for (size_t i = 0; i < mesh.parts.size(); ++i) {
        QColor c = baseColour(colours, mesh.parts[i]);
        // The selection tint is one third of the part's colour and two thirds accent, then
        // lightened. It takes precedence over the hover tint.
        if (static_cast<int>(i) == selectedNumber) {
            c = QColor((c.red() + 2 * colours.accent.red()) / 3, (c.green() + 2 * colours.accent.green()) / 3,
                       (c.blue() + 2 * colours.accent.blue()) / 3)
                    .lighter(125);
        } else if (static_cast<int>(i) == hoverPart_) {
            c = c.lighter(108);
        }
        partColour[i] = c;
        // Looked up once per part here, because hiddenPart builds a string key and the loops below
        // would otherwise ask for it per triangle and per edge.
        partHidden[i] = hiddenPart(static_cast<int>(i)) ? 1 : 0;
    }

    // This pointer is used again by the outline pass. It stays good because nothing in between
    // shares or resizes the image.
    uchar* bits = frame.image.bits();
    const qsizetype stride = frame.image.bytesPerLine();
    // The pixels the selected part can have reached, for its outline below.
    int selectedX0 = w, selectedX1 = -1, selectedY0 = h, selectedY1 = -1;
    for (const SceneTriangle& t : mesh.triangles) {
        if (partHidden[static_cast<size_t>(t.part)])
            continue;
        Projected p[3];
        // A triangle with any corner at or behind the near limit is left out whole; there is no
        // clipping.
        if (!projectPoint(b, t.a, 1e-6, p[0]) || !projectPoint(b, t.b, 1e-6, p[1]) || !projectPoint(b, t.c, 1e-6, p[2]))
            continue;
        // Twice the signed area on screen. Either sign is drawn, but near zero the triangle is
        // edge-on and the division by area below would blow up.
        const double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (std::fabs(area) < 1e-9)
            continue;
        const Vec3 centroid = (t.a + t.b + t.c) * (1.0 / 3.0);
        const Vec3 toEye = b.orthographic ? b.forward * -1.0 : b.eye - centroid;
        // Turns the normals towards the viewer. The first corner's normal decides for the whole
        // triangle, so its shading does not flip part way across.
        const double s = dot(t.na, toEye) >= 0.0 ? 1.0 : -1.0;
        double ambient = 0.66;
        double diffuse = 0.4;
        // The back of a one-sided surface gets less light, which makes an inside look darker than
        // an outside.
        if (s < 0.0 && !t.twoSided) {
            ambient = 0.56;
            diffuse = 0.2;
        }
        const Vec3 normals[3] = {t.na, t.nb, t.nc};
        double shade[3];
        for (int i = 0; i < 3; ++i) {
            const double d = s * dot(normals[i], light);
            // On a front face, a normal straight at the light gives 0.66 + 0.4 = 1.06, and one
            // straight away from it gives 0.66 - 0.08 = 0.58.
            shade[i] = ambient + diffuse * std::max(0.0, d) - 0.08 * std::max(0.0, -d);
        }
        const QColor& base = partColour[static_cast<size_t>(t.part)];
        const double red = base.red(), green = base.green(), blue = base.blue();
        // Shifted by one because 0 is taken by the background; partAt and the outline undo or
        // repeat the same shift.
        const uint16_t code = static_cast<uint16_t>(t.part + 1);
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        // The bounds are already cut to the image, so a reversed range means that the triangle
        // lies wholly outside it.
        if (x0 > x1 || y0 > y1)
            continue;
        if (t.part == selectedNumber) {
            selectedX0 = std::min(selectedX0, x0);
            selectedX1 = std::max(selectedX1, x1);
            selectedY0 = std::min(selectedY0, y0);
            selectedY1 = std::max(selectedY1, y1);
        }
        // Dividing by the signed area makes the weights positive inside the triangle for either
        // winding, so one test serves both.
        const double inv = 1.0 / area;
        // Barycentric weights as linear functions of the pixel centre.
        const double a0 = (p[1].y - p[2].y) * inv, b0 = (p[2].x - p[1].x) * inv;
        const double a1 = (p[2].y - p[0].y) * inv, b1 = (p[0].x - p[2].x) * inv;
        const double c0 = (p[1].x * p[2].y - p[2].x * p[1].y) * inv;
        const double c1 = (p[2].x * p[0].y - p[0].x * p[2].y) * inv;
        // Across the screen it is the reciprocal of depth that varies linearly in perspective. A
        // parallel view does not read these values.
        const double invDepth[3] = {1.0 / p[0].depth, 1.0 / p[1].depth, 1.0 / p[2].depth};
        // The three weights sum to one everywhere, so the third line follows from the other two.
        const double a2 = -(a0 + a1), b2 = -(b0 + b1), c2 = 1.0 - c0 - c1;
        for (int y = y0; y <= y1; ++y) {
            const double py = y + 0.5;
            // The row's covered span from the three edge functions; one pixel of slack each side
            // keeps the per-pixel test below the only judge, so rounding never loses a pixel.
            double lo = x0 + 0.5, hi = x1 + 0.5;
            bool empty = false;
            const double as[3] = {a0, a1, a2};
            const double ks[3] = {b0 * py + c0, b1 * py + c1, b2 * py + c2};
            for (int e = 0; e < 3 && !empty; ++e) {
                // Along a row each weight is as * x + ks and must not be negative. A rising weight
                // limits the left end and a falling one the right: 0.1 and -0.5 give x >= 5. A
                // weight that does not change with x can only rule out the whole row.
                if (as[e] > 0.0)
                    lo = std::max(lo, -ks[e] / as[e]);
                else if (as[e] < 0.0)
                    hi = std::min(hi, -ks[e] / as[e]);
                else if (ks[e] < -1e-12)
                    empty = true;
            }
            // A span reversed by up to two pixels still goes on to the per-pixel test, in keeping
            // with the slack above.
            if (empty || !(lo <= hi + 2.0))
                continue;
            // Pixel x has its centre at x + 0.5, hence the half taken off. A lo of 5.0 gives
            // floor(4.5) - 1 = 3, cut to the triangle's bounds.
            const int xs = std::max(x0, static_cast<int>(std::floor(lo - 0.5)) - 1);
            const int xe = std::min(x1, static_cast<int>(std::ceil(hi - 0.5)) + 1);
            uint* row = reinterpret_cast<uint*>(bits + stride * y);
            float* depthRow = depth.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            uint16_t* codeRow = frame.partCodes.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            for (int x = xs; x <= xe; ++x) {
                const double px = x + 0.5;
                const double w0 = a0 * px + b0 * py + c0;
                const double w1 = a1 * px + b1 * py + c1;
                const double w2 = 1.0 - w0 - w1;
                // Zero counts as inside, so a pixel centre on a shared edge belongs to both
                // triangles and no gap opens between them; the depth test then picks one.
                if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0)
                    continue;
                // Halfway between depths 1 and 3, perspective gives 1 / (0.5 + 0.1667) = 1.5,
                // where plain averaging would give 2.
                const double z = b.orthographic
                                     ? w0 * p[0].depth + w1 * p[1].depth + w2 * p[2].depth
                                     : 1.0 / (w0 * invDepth[0] + w1 * invDepth[1] + w2 * invDepth[2]);
                const float zf = static_cast<float>(z);
                // At equal depth the triangle drawn first stays. The negated form also drops a NaN
                // depth.
                if (!(zf < depthRow[x]))
                    continue;
                depthRow[x] = zf;
                codeRow[x] = code;
                const double k = std::clamp(w0 * shade[0] + w1 * shade[1] + w2 * shade[2], 0.0, 1.15);
                // qRgb keeps only the low eight bits of a channel, so a value past 255 would wrap
                // round to a dark one without the limit.
                row[x] = qRgb(std::min(255, static_cast<int>(red * k)), std::min(255, static_cast<int>(green * k)),
                              std::min(255, static_cast<int>(blue * k)));
            }
        }
    }

    {
        // Feature edges, hidden where the shaded surface lies in front of them.
        QPainter p(&frame.image);
        p.setRenderHint(QPainter::Antialiasing);
        QColor edgeColour = colours.edge;
        edgeColour.setAlphaF(0.55);
        const QPen plain(edgeColour, 1.0 * r);
        const QPen chosen(colours.accent, 1.6 * r);
        // An edge lies on the very faces that filled the depth buffer, so an exact comparison
        // would break it up. The allowance is 0.4 % of the length, or 0.008 for a length of 2.
        const double slack = 0.004 * std::max(mesh.length, 1e-6);
        for (const SceneEdge& e : mesh.edges) {
            if (partHidden[static_cast<size_t>(e.part)])
                continue;
            Projected pa, pb;
            if (!projectPoint(b, e.a, 1e-6, pa) || !projectPoint(b, e.b, 1e-6, pb))
                continue;
            p.setPen(e.part == selectedNumber ? chosen : plain);
            const double screen = std::hypot(pb.x - pa.x, pb.y - pa.y);
            // One interval for about every three pixels: an edge of 90 pixels gets 30. Past 1200
            // pixels the intervals grow longer instead of more numerous.
            const int n = std::clamp(static_cast<int>(screen / 3.0), 1, 400);
            int runStart = -1;
            // Sets the position even when it returns false, because the loop below ends a visible
            // run at the first hidden sample. Samples outside the image count as hidden, which
            // also keeps the depth lookup in range.
            auto sample = [&](int i, QPointF& at) {
                const double t = static_cast<double>(i) / n;
                at = {pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t};
                // Must interpolate in the same way as the triangles did, or the two depths could
                // not be compared.
                const double d = b.orthographic ? (1 - t) * pa.depth + t * pb.depth
                                                : 1.0 / ((1 - t) / pa.depth + t / pb.depth);
                const int x = static_cast<int>(std::floor(at.x()));
                const int y = static_cast<int>(std::floor(at.y()));
                if (x < 0 || y < 0 || x >= w || y >= h)
                    return false;
                return d <= depth[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] + slack;
            };
            QPointF start;
            // Joins neighbouring visible samples into one line, so that an unbroken edge is a
            // single stroke instead of many short ones.
            for (int i = 0; i <= n; ++i) {
                QPointF at;
                const bool visible = sample(i, at);
                if (visible && runStart < 0) {
                    runStart = i;
                    start = at;
                } else if (!visible && runStart >= 0) {
                    p.drawLine(start, at);
                    runStart = -1;
                } else if (visible && i == n) {
                    p.drawLine(start, at);
                }
            }
        }
    }

    if (selectedNumber >= 0) {
        // The outline is about one logical pixel wide: at a ratio of 2, k is 2 and two device
        // pixels along the border are coloured.
        const int k = std::max(1, static_cast<int>(std::lround(r)));
        const uint16_t code = static_cast<uint16_t>(selectedNumber + 1);
        const uint accent = colours.accent.rgb();
        const auto codeAt = [&](int x, int y) { return frame.partCodes[static_cast<size_t>(y) * w + x]; };
        // No pixel outside the part's triangles carries its code.
        const int ye = std::min(h - k, selectedY1 + 1);
        // Staying k pixels inside the image keeps the four neighbour lookups in range. If the
        // selected part was not drawn, the bounds keep their reversed starting values and the
        // loops do not run.
        const int xe = std::min(w - k, selectedX1 + 1);
        for (int y = std::max(k, selectedY0); y < ye; ++y) {
            uint* row = reinterpret_cast<uint*>(bits + stride * y);
            for (int x = std::max(k, selectedX0); x < xe; ++x) {
                if (codeAt(x, y) != code)
                    continue;
                // A pixel of the part is on the border when any neighbour k pixels away has
                // another code. The line therefore lies inside the part's visible area and also
                // runs along whatever covers it.
                if (codeAt(x - k, y) != code || codeAt(x + k, y) != code || codeAt(x, y - k) != code
                    || codeAt(x, y + k) != code)
                    row[x] = accent;
            }
        }
    }

    QPainter p(&frame.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    const double R = mesh.radius;
    auto at = [&](Vec3 v, QPointF& out) {
        Projected q;
        if (!projectPoint(b, v, 1e-6, q))
            return false;
        out = {q.x, q.y};
        return true;
    };

    // Length ruler under the vehicle.
    QPointF rulerStart, rulerEnd;
    if (at({0.0, -1.22 * R, 0.0}, rulerStart) && at({mesh.length, -1.22 * R, 0.0}, rulerEnd)) {
        p.setPen(QPen(colours.grey, r));
        p.drawLine(rulerStart, rulerEnd);
        const double screen = std::hypot(rulerEnd.x() - rulerStart.x(), rulerEnd.y() - rulerStart.y());
        // A ruler of 80 logical pixels or less keeps its line but gets no ticks, figures or unit,
        // which would crowd each other.
        if (screen > 80.0 * r) {
            const bool si = engineeringUnitSystemStorage() == EngineeringUnitSystem::Si;
            // Mesh lengths are in metres; this turns them into millimetres or inches, and the tick
            // loop turns each value back.
            const double total = mesh.length * (si ? 1000.0 : 39.37007874015748);
            // Aims at a tick every 90 logical pixels, with two intervals at the least. For 2000 mm
            // across 900 pixels at r = 1, that is 2000 / 10 = 200, already a round step.
            const double step = niceStep(total / std::max(screen / (90.0 * r), 2.0));
            QPointF below;
            QPointF tick(0.0, 5.0 * r);
            // A second point a little below the ruler shows which way down runs on screen, so
            // ticks tilt with the view. Seen straight along y the two points coincide, and the
            // ticks keep their default direction.
            if (at({0.0, -1.30 * R, 0.0}, below)) {
                const QPointF d = below - rulerStart;
                const double n = std::hypot(d.x(), d.y());
                if (n >= 1e-6)
                    tick = d * (5.0 * r / n);
            }
            // The small allowance keeps the last tick when the added steps overshoot the total by
            // rounding.
            for (double v = 0.0; v <= total + 1e-9; v += step) {
                QPointF q;
                if (!at({si ? v / 1000.0 : v * 0.0254, -1.22 * R, 0.0}, q))
                    continue;
                p.drawLine(q, q + tick);
                p.drawText(QRectF(q.x() - 40 * r, q.y() + 7 * r, 80 * r, 16 * r), Qt::AlignHCenter | Qt::AlignTop,
                           QString::number(v, 'g', 6));
            }
            p.drawText(QRectF(rulerEnd.x() + 10 * r, rulerEnd.y() - 8 * r, 80 * r, 16 * r),
                       Qt::AlignLeft | Qt::AlignVCenter, si ? QStringLiteral("mm") : QStringLiteral("in"));
        }
    }

    // Each marker runs from a ring on the axis down to the ruler's height. One whose ends cannot
    // both be projected is skipped.
    for (const Marker& m : markers_) {
        QPointF a, bottom;
        if (!at({m.x, 0.0, 0.0}, a) || !at({m.x, -1.22 * R, 0.0}, bottom))
            continue;
        p.setPen(QPen(m.color, 1.2 * r, Qt::DashLine));
        p.drawLine(a, bottom);
        p.setPen(QPen(m.color, 1.6 * r));
        p.setBrush(colours.background);
        p.drawEllipse(a, 5.0 * r, 5.0 * r);
        p.setBrush(Qt::NoBrush);
        p.drawText(QRectF(bottom.x() - 60 * r, bottom.y() - 20 * r, 120 * r, 16 * r), Qt::AlignHCenter, m.label);
    }

    if (stageJointX_ >= 0.0) {
        QPointF top, bottom;
        if (at({stageJointX_, 1.12 * R, 0.0}, top) && at({stageJointX_, -1.12 * R, 0.0}, bottom)) {
            const QColor joint(196, 60, 48);
            p.setPen(QPen(joint, 1.2 * r, Qt::DashLine));
            p.drawLine(top, bottom);
            p.setPen(joint);
            p.drawText(QRectF(top.x() - 60 * r, top.y() - 18 * r, 120 * r, 16 * r), Qt::AlignHCenter,
                       QStringLiteral("Stage joint"));
        }
    }

    if (selectedNumber >= 0) {
        const Vec3 lo = mesh.partMin[static_cast<size_t>(selectedNumber)];
        const Vec3 hi = mesh.partMax[static_cast<size_t>(selectedNumber)];
        if (hi.x > lo.x) {
            // Puts the length line clear of both the body and the part. With a radius of 0.05 and
            // a part reaching 0.12, it sits at 1.16 * 0.12 = 0.139.
            const double yd = 1.16 * std::max({R, std::fabs(lo.y), std::fabs(hi.y)});
            QPointF a, c, axisA, axisC;
            // Dropped when the part spans 24 logical pixels or less on screen, as when the vehicle
            // is seen end on.
            if (at({lo.x, yd, 0.0}, a) && at({hi.x, yd, 0.0}, c) && at({lo.x, 0.0, 0.0}, axisA)
                && at({hi.x, 0.0, 0.0}, axisC) && std::hypot(c.x() - a.x(), c.y() - a.y()) > 24.0 * r) {
                p.setPen(QPen(colours.accent, r));
                p.drawLine(a, c);
                QColor faint = colours.accent;
                faint.setAlphaF(0.35);
                p.setPen(QPen(faint, r));
                p.drawLine(axisA, a);
                p.drawLine(axisC, c);
                p.setPen(colours.accent);
                const QPointF mid = (a + c) / 2.0;
                p.drawText(QRectF(mid.x() - 80 * r, mid.y() - 20 * r, 160 * r, 16 * r), Qt::AlignHCenter,
                           formatLengthWithUnits(hi.x - lo.x));
            }
        }
    }

    // Axis triad, without perspective.
    const QPointF origin(46.0 * r, h - 46.0 * r);
    const struct {
        Vec3 axis;
        const char* letter;
        QColor colour;
    } axes[3] = {{{1, 0, 0}, "x", QColor(196, 60, 48)},
                 {{0, 1, 0}, "y", QColor(46, 140, 70)},
                 {{0, 0, 1}, "z", QColor(0, 113, 227)}};
    for (const auto& a : axes) {
        // Only the direction of the view axes is used, so the triad keeps its place and scale
        // whatever the zoom. An axis pointing at the viewer shrinks to a dot.
        const QPointF end = origin + QPointF(dot(a.axis, b.right), -dot(a.axis, b.up)) * (26.0 * r);
        p.setPen(QPen(a.colour, 1.6 * r));
        p.drawLine(origin, end);
        const QPointF d = end - origin;
        // A very short arm gives no clear direction in which to set its letter, so the letter is
        // left out.
        if (std::hypot(d.x(), d.y()) > 6.0 * r) {
            const QPointF c = end + d * 0.3;
            p.drawText(QRectF(c.x() - 8 * r, c.y() - 8 * r, 16 * r, 16 * r), Qt::AlignCenter,
                       QString::fromLatin1(a.letter));
        }
    }

    p.setPen(colours.grey);
    p.drawText(QRectF(84 * r, h - 30 * r, w - 96 * r, 18 * r), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("x aft from the nose tip, y up, pitch plane z = 0  ·  %1")
                   .arg(camera_.orthographic ? QStringLiteral("orthographic") : QStringLiteral("perspective")));

    // Drawn last, so the strip covers anything else in the top 30 logical pixels. Text too long
    // for it ends in an ellipsis.
    if (!banner_.isEmpty()) {
        p.fillRect(QRectF(0, 0, w, 30 * r), QColor(255, 244, 229));
        p.setPen(QColor(138, 75, 0));
        const QString text = QFontMetricsF(font).elidedText(banner_, Qt::ElideRight, w - 24 * r);
        p.drawText(QRectF(12 * r, 0, w - 24 * r, 30 * r), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// The point is in logical pixels and the codes are in device pixels, so it is scaled by the ratio
// of the last paint, not by the screen's present one. At a ratio of 2, (10, 20) reads pixel (20,
// 40).
bool Viewport::partAt(const QPoint& widgetPoint, PartId& out) const
{
    if (!mesh_ || frame_.partCodes.empty())
        return false;
    const int x = static_cast<int>(lastDevicePixelRatio_ * widgetPoint.x());
    const int y = static_cast<int>(lastDevicePixelRatio_ * widgetPoint.y());
    if (x < 0 || y < 0 || x >= frame_.width || y >= frame_.height)
        return false;
    const uint16_t code = frame_.partCodes[static_cast<size_t>(y) * frame_.width + x];
    // After setMesh and before the next paint the codes still come from the earlier mesh, so they
    // are checked against the present part count before indexing.
    if (code == 0 || code > mesh_->parts.size())
        return false;
    out = mesh_->parts[code - 1u];
    return true;
}

void Viewport::mousePressEvent(QMouseEvent* event)
{
    pressPoint_ = lastPoint_ = event->position().toPoint();
    interacting_ = false;
    dragged_ = false;
    setFocus(Qt::MouseFocusReason);
}

void Viewport::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->buttons() != Qt::NoButton) {
        // Moves under four pixels in total still count as a click: (2, 1) adds up to 3. lastPoint_
        // follows along, so the view does not jump when the drag begins.
        if (!dragged_ && (point - pressPoint_).manhattanLength() < 4) {
            lastPoint_ = point;
            return;
        }
        interacting_ = true;
        dragged_ = true;
        autoFit_ = false;
        const QPoint delta = point - lastPoint_;
        lastPoint_ = point;
        const bool pan = (event->buttons() & (Qt::RightButton | Qt::MiddleButton))
                         || (event->modifiers() & Qt::ShiftModifier);
        if (pan)
            panCamera(camera_, delta.x(), delta.y(), height());
        else
            orbitCamera(camera_, delta.x(), delta.y());
        cameraChanged();
        return;
    }
    // Reached only with no button held, so the hover stays as it was during a drag.
    PartId part;
    int hover = -1;
    if (partAt(point, part) && mesh_)
        hover = mesh_->partIndex(part);
    // A repaint renders the whole scene again, so it is asked for only when the pointer moves to
    // another part.
    if (hover != hoverPart_) {
        hoverPart_ = hover;
        update();
    }
}

void Viewport::mouseReleaseEvent(QMouseEvent* event)
{
    // The drag was drawn at a lower resolution; this repaint brings back the full one.
    if (interacting_) {
        interacting_ = false;
        update();
    }
    // dragged_ stays set until the next press, so letting go after an orbit or pan does not change
    // the selection. A null argument tells the listener that no part was hit.
    if (event->button() == Qt::LeftButton && !dragged_ && onPick) {
        PartId part;
        if (partAt(event->position().toPoint(), part))
            onPick(&part);
        else
            onPick(nullptr);
    }
}

void Viewport::mouseDoubleClickEvent(QMouseEvent* event)
{
    PartId part;
    if (partAt(event->position().toPoint(), part)) {
        autoFit_ = false;
        fitPart(part);
    } else {
        fit();
    }
}

void Viewport::wheelEvent(QWheelEvent* event)
{
    // Qt counts 120 units for one notch of an ordinary wheel, so finer devices give fractions: 60
    // is half a step. Purely horizontal scrolling gives zero and leaves the camera alone.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0)
        return;
    autoFit_ = false;
    camera_.halfHeight = zoomedHalfHeight(camera_.halfHeight, steps);
    event->accept();
    cameraChanged();
}

// No move event follows once the pointer is outside, so the hover tint has to be cleared here.
void Viewport::leaveEvent(QEvent* /*event*/)
{
    if (hoverPart_ >= 0) {
        hoverPart_ = -1;
        update();
    }
}

void Viewport::paintEvent(QPaintEvent* /*event*/)
{
    // Dragging draws at one device pixel per logical pixel, a quarter of the work on a screen with
    // a ratio of 2. The value is stored because partAt needs the scale of this very frame.
    lastDevicePixelRatio_ = interacting_ ? 1.0 : devicePixelRatioF();
    // A frame whose buffers could not have their memory leaves the background, with nothing to pick
    // in it; the next paint asks again.
    try {
        render(frame_, size(), lastDevicePixelRatio_);
    } catch (const std::bad_alloc&) {
        // Gives back whatever buffers were obtained and leaves the part codes empty, which makes
        // partAt find nothing.
        frame_ = Frame{};
        QPainter p(this);
        p.fillRect(rect(), paletteFor(palette().color(QPalette::Window).lightness() < 128).background);
        markPaintedWithoutLayer(*this, true);
        return;
    }
    markPaintedWithoutLayer(*this, false);
    QPainter p(this);
    // Smoothing is wanted only while dragging, when the smaller picture may be stretched to fill
    // the widget.
    p.setRenderHint(QPainter::SmoothPixmapTransform, interacting_);
    p.drawImage(rect(), frame_.image);
}

// The whole vehicle is framed again only while auto fit is on; a view that the user has set keeps
// its camera.
void Viewport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (meshValid() && autoFit_)
        fitWhole();
}

}  // namespace thlm::studio
