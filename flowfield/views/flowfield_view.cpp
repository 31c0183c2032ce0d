/*
 * Takes in nozzle flow data and display settings for a widget, and decides at each change what has
 * to be rebuilt and whether to repaint. A field setter stores its data, lets afterEulerFieldChange
 * drop what was derived from the old cells, then raises the generation counters; setters for looks
 * alone keep the cell scalars. Painting ends in paintGL, reached from paintEvent when no surface
 * is hosted. Marched cells live either in eulerResult or behind the borrowed frameStates pointer,
 * and shownStates hides which. A precomputed scalar has to come last, because the field setter
 * wipes the scalar cache.
 */
#include "flowfield/views/flowfield_view.h"

#include "flowfield/views/flowfield_gl_surface.h"
#include "ui/widget_picture.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Rounds down instead of truncating, so negative input also lands between 0 and 1: 1.236 gives
// 0.236 and -0.25 gives 0.75.
double fractionalPart(double v)
{
    return v - std::floor(v);
}

}  // namespace

// The result sits in a function-local static and holds for the rest of the process. The first call
// must come after the QGuiApplication exists, since the platform name and the probe surface depend
// on it.
bool flowfieldOpenGlContextAvailable()
{
    // Offscreen and headless platforms cannot make a context; a GL surface there never gets one
    // and crashes on its first event pass, so the answer is found once and the view follows it.
    static const bool available = [] {
        // These platforms can make a context (offscreen does under a display) but cannot host a
        // GL widget surface: they lack the raster-GL surface capability.
        const QString platform = QGuiApplication::platformName();
        for (const char* name : {"offscreen", "minimal", "minimalegl", "vnc", "linuxfb"})
            if (platform == QLatin1String(name))
                return false;
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        // The context may have settled for another format than the one asked for, so the surface
        // takes the format it really got; makeCurrent needs the two to be compatible.
        surface.setFormat(context.format());
        surface.create();
        // A context that can be created is not proof enough, it must also become current. The
        // surface is checked first so that makeCurrent gets one that exists.
        const bool current = surface.isValid() && context.makeCurrent(&surface);
        if (current)
            context.doneCurrent();
        return current;
    }();
    return available;
}

// The hosted surface is a child widget, so Qt deletes it with the view and the defaulted
// destructor has nothing to free. Whether it was created here decides who paints from then on.
FlowfieldView::FlowfieldView(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(520);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // Qt no longer erases the background before a paint, so the scene has to cover the whole
    // widget or old pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    theme = themeTokens(EffectiveAppearance::Light);
    rendererStats.rendererName = QStringLiteral("CPU scalar raster + Qt OpenGL widget initializing");
    rendererStats.compositionNote =
        QStringLiteral("On-screen viewer rasterizes scalar fields on CPU, then composites through the Qt paint engine.");
    if (flowfieldOpenGlContextAvailable())
        glSurface = new FlowfieldGlSurface(this);
}

FlowfieldView::~FlowfieldView() = default;

// Schedules both widgets, since a hosted surface covers the view. update() only queues a paint, so
// repeated requests, such as one from resetParticles and one from its caller, merge into one.
void FlowfieldView::requestRepaint()
{
    update();
    if (glSurface)
        glSurface->update();
}

// The surface must match the view's size, because paintGL hands renderScene the view's width and
// height even when it paints on the surface.
void FlowfieldView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (glSurface)
        glSurface->setGeometry(rect());
}

void FlowfieldView::paintEvent(QPaintEvent*)
{
    if (glSurface)
        return;  // the hosted surface paints the picture
    paintGL();
}

// Once glInitialized is set, paintGL leaves the texts written here alone. The fallback reason is
// cleared because an earlier paint may have filled it in.
void FlowfieldView::initializeGL()
{
    glInitialized = true;
    rendererStats.rendererName = QStringLiteral("CPU scalar raster + Qt OpenGL compositing");
    rendererStats.compositionNote =
        QStringLiteral("Scalar values are extracted/rasterized on CPU; the retained layer is composited by Qt.");
    rendererStats.glCompositing = true;
    rendererStats.fallbackReason.clear();
}

// The sizes go unused: paintGL reads the view's own size at each paint.
void FlowfieldView::resizeGL(int, int)
{
    rendererStats.rasterCached = false;
}

void FlowfieldView::paintGL()
{
    if (!glInitialized) {
        rendererStats.rendererName = QStringLiteral("CPU pixmap fallback");
        rendererStats.compositionNote =
            QStringLiteral("OpenGL context has not initialized; using the CPU raster path for this paint.");
        rendererStats.glCompositing = false;
        rendererStats.fallbackReason = QStringLiteral("OpenGL context not initialized");
    }
    // The two widget classes are unrelated siblings, so the conditional operator needs both
    // pointers cast to one common base.
    QPaintDevice* device = glSurface ? static_cast<QPaintDevice*>(glSurface) : static_cast<QPaintDevice*>(this);
    QPainter painter(device);
    renderScene(painter, QRectF(0, 0, width(), height()), false);
    markPaintedWithoutLayer(*this, rendererStats.rasterOutOfMemory);
}

// ---- inputs ----

void FlowfieldView::setSolution(const FlowfieldSolution& s)
{
    solution = s;
    hasSolution = true;
    stationCache.clear();
    // The solution keeps each station as given, while the cache takes those with a finite position
    // and a finite radius of zero or more. Filtering comes before the sort because a NaN compares
    // false with everything and would break the ordering std::sort relies on.
    for (const FlowfieldStation& st : solution.stations)
        if (std::isfinite(st.xM) && std::isfinite(st.wallRadiusM) && st.wallRadiusM >= 0.0)
            stationCache.push_back(st);
    std::sort(stationCache.begin(), stationCache.end(),
              [](const FlowfieldStation& a, const FlowfieldStation& b) { return a.xM < b.xM; });
    hoverText.clear();
    clearProbesSilently();
    clearTraceSeedsSilently();
    invalidateRenderCache(true);
    requestRepaint();
}

// Stores the mesh for the preview, which is separate from eulerMesh, the one the marched cells
// belong to. With the lines hidden the new mesh waits for the next paint.
void FlowfieldView::setMesh(const FlowfieldMesh& m)
{
    mesh = m;
    if (showMesh)
        requestRepaint();
}

// Must run after eulerResult, eulerMesh and frameStates are in place, since
// hasRenderableEulerField reads all three to choose between fresh particles and none. A new cache
// derived from the cells needs its flag lowered here, in clear and in copyStateFrom.
void FlowfieldView::afterEulerFieldChange()
{
    hoverText.clear();
    clearProbesSilently();
    clearTraceSeedsSilently();
    densityGradientCacheValid = false;
    cellLocatorValid = false;
    vorticityCacheValid = false;
    traceColorRangeValid = false;
    if (hasRenderableEulerField()) {
        resetParticles();
    } else {
        stopParticleAnimation();
        particles.clear();
    }
}

void FlowfieldView::setEulerField(const EulerSolverResult& result, const FlowfieldMesh& m)
{
    lowerHalfField.clear();
    titleOverride.clear();
    subtitleOverride.clear();
    eulerResult = result;
    eulerMesh = m;
    // shownStates prefers the pointer to the view's own cells, so a leftover frame would hide the
    // new result.
    frameStates = nullptr;
    clearTransientFrameContext();
    afterEulerFieldChange();
    onEulerMeshChanged();
    ++fieldGeneration;
    invalidateRenderCache(true);
    if (viewMode == FlowfieldViewMode::Field2D)
        requestRepaint();
}

void FlowfieldView::setEulerConservedField(const EulerSolverResult& result, const FlowfieldMesh& m,
                                           const std::vector<EulerConservedState>* states)
{
    // Only the metadata is copied: the frame's states are shown through the pointer.
    eulerResult = result;
    // Cells that came along in the result are dropped, so with null states shownStates yields an
    // empty list and hasRenderableEulerField is false. clear alone would keep the memory;
    // shrink_to_fit asks for it back.
    eulerResult.cellStates.clear();
    eulerResult.cellStates.shrink_to_fit();
    eulerMesh = m;
    frameStates = states;
    onEulerMeshChanged();
    clearTransientFrameContext();
    if (states)
        eulerResult.cellCount = static_cast<int>(states->size());
    afterEulerFieldChange();
    ++fieldGeneration;
    invalidateRenderCache(true);
    if (viewMode == FlowfieldViewMode::Field2D)
        requestRepaint();
}

// Fills the scalar cache with values computed by the caller. They are refused, and the cache left
// as it was, when they belong to a field other than the displayed one, are empty, or do not number
// one per cell.
bool FlowfieldView::adoptPrecomputedScalar(FlowfieldField f, const std::vector<double>& values, const QString& note,
                                           std::size_t expected)
{
    if (f != field || values.empty() || values.size() != expected)
        return false;
    scalarCacheField = f;
    scalarCache = values;
    scalarCacheNote = note;
    scalarCacheHasRange = false;
    scalarCacheMin = 0.0;
    scalarCacheMax = 1.0;
    double lo = 0.0, hi = 0.0;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        // The first finite value sets both ends, as a start from 0 would stretch the range to
        // zero. For NaN, 3, 1, 7 the NaN is skipped, 3 sets both, 1 lowers lo and 7 raises hi,
        // giving 1 to 7. With no finite value the range stays at 0 to 1 and is flagged as absent.
        if (!scalarCacheHasRange) {
            lo = hi = v;
            scalarCacheHasRange = true;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (scalarCacheHasRange) {
        scalarCacheMin = lo;
        scalarCacheMax = hi;
    }
    scalarCacheValid = true;
    if (viewMode == FlowfieldViewMode::Field2D)
        requestRepaint();
    return true;
}

// The field is installed even if the scalar is refused; the scalar cache then stays invalid, as
// setEulerField left it.
void FlowfieldView::setEulerFieldWithPrecomputedScalar(const EulerSolverResult& result, const FlowfieldMesh& m,
                                                       FlowfieldField f, const std::vector<double>& values,
                                                       const QString& note)
{
    setEulerField(result, m);
    adoptPrecomputedScalar(f, values, note, result.cellStates.size());
}

void FlowfieldView::setEulerConservedFieldWithPrecomputedScalar(const EulerSolverResult& result,
                                                                const FlowfieldMesh& m,
                                                                const std::vector<EulerConservedState>* states,
                                                                FlowfieldField f, const std::vector<double>& values,
                                                                const QString& note)
{
    setEulerConservedField(result, m, states);
    if (states)
        adoptPrecomputedScalar(f, values, note, states->size());
}

void FlowfieldView::setTransientFrameContext(qint64 step, double timeS, double dtS, double maxCfl,
                                             const QString& modelText, const QString& validityNote)
{
    hasFrameContext = true;
    frameStep = step;
    frameTimeS = timeS;
    frameDtS = dtS;
    frameMaxCfl = maxCfl;
    frameModelText = modelText;
    frameValidityNote = validityNote;
}

void FlowfieldView::clearTransientFrameContext()
{
    hasFrameContext = false;
    frameStep = 0;
    frameTimeS = frameDtS = frameMaxCfl = 0.0;
    frameModelText.clear();
    frameValidityNote.clear();
}

// Empties the data but keeps the view mode, colormap, range and other display settings. The
// animation stops first, so no particle timer keeps ticking for an empty view.
void FlowfieldView::clear()
{
    stopParticleAnimation();
    particles.clear();
    solution = FlowfieldSolution();
    stationCache.clear();
    eulerResult = EulerSolverResult();
    eulerMesh = FlowfieldMesh();
    mesh = FlowfieldMesh();
    frameStates = nullptr;
    clearTransientFrameContext();
    hasSolution = false;
    hoverText.clear();
    clearProbesSilently();
    clearTraceSeedsSilently();
    densityGradientCacheValid = false;
    cellLocatorValid = false;
    vorticityCacheValid = false;
    traceColorRangeValid = false;
    meshBoundsValid = false;
    ++fieldGeneration;
    invalidateRenderCache(true);
    requestRepaint();
}

// Takes over another view's data and settings; members not assigned here, such as the theme, keep
// this view's own values. With itself as the source the assignments are skipped, yet caches,
// particles and framing are still reset.
void FlowfieldView::copyStateFrom(const FlowfieldView& other)
{
    if (&other != this) {
        solution = other.solution;
        stationCache = other.stationCache;
        hasSolution = other.hasSolution;
        mesh = other.mesh;
        // A borrowed frame becomes cells this view owns, so it no longer matters how long the
        // source's caller keeps the frame. The pointer is then cleared so that shownStates reads
        // the copy.
        eulerResult = other.eulerResultWithMaterializedCells();
        frameStates = nullptr;
        eulerMesh = other.eulerMesh;
        meshBoundsValid = false;
        hasFrameContext = other.hasFrameContext;
        frameStep = other.frameStep;
        frameTimeS = other.frameTimeS;
        frameDtS = other.frameDtS;
        frameMaxCfl = other.frameMaxCfl;
        frameModelText = other.frameModelText;
        frameValidityNote = other.frameValidityNote;
        field = other.field;
        viewMode = other.viewMode;
        showMesh = other.showMesh;
        probes = other.probes;
        selectedProbe = other.selectedProbe;
        nextProbeNumber = other.nextProbeNumber;
        traceSeeds = other.traceSeeds;
        traceStyle = other.traceStyle;
        selectedTraceSeed = other.selectedTraceSeed;
        traceAnimationSpeed = other.traceAnimationSpeed;
        showLegend = other.showLegend;
        compactHud = other.compactHud;
        showStreamlines = other.showStreamlines;
        streamlineSeedCount = other.streamlineSeedCount;
        showVectors = other.showVectors;
        vectorDensity = other.vectorDensity;
        showPlumeGuides = other.showPlumeGuides;
        particleSpeed = other.particleSpeed;
        particleTrailLength = other.particleTrailLength;
        colormap = other.colormap;
        reverseColormap = other.reverseColormap;
        logScale = other.logScale;
        autoRange = other.autoRange;
        manualMin = other.manualMin;
        manualMax = other.manualMax;
        rangeClipPercent = other.rangeClipPercent;
        toolMode = other.toolMode;
        // The copy's mesh signature follows its own mesh.
        meshSignatureValid = false;
        meshSignatureNodes = -1;
    }
    clippedRangeValid = false;
    densityGradientCacheValid = false;
    cellLocatorValid = false;
    vorticityCacheValid = false;
    traceColorRangeValid = false;
    // Particles are not carried over: the copy starts with none and with the animation off,
    // whatever the source was doing.
    stopParticleAnimation();
    particles.clear();
    particleAnimationEnabled = false;
    ++fieldGeneration;
    invalidateRenderCache(true);
    if (eulerMesh.valid && !eulerMesh.nodes.empty()) {
        const FlowfieldMeshNode& last = eulerMesh.nodes.back();
        meshSignatureValid = true;
        meshSignatureNodes = static_cast<int>(eulerMesh.nodes.size());
        meshSignatureLastX = last.x;
        meshSignatureLastR = last.r;
    }
    resetView();
    requestRepaint();
}

EulerSolverResult FlowfieldView::eulerResultWithMaterializedCells() const
{
    EulerSolverResult copy = eulerResult;
    if (frameStates) {
        copy.cellStates = *frameStates;
        copy.cellCount = static_cast<int>(frameStates->size());
    }
    return copy;
}

const std::vector<EulerConservedState>& FlowfieldView::shownStates() const
{
    return frameStates ? *frameStates : eulerResult.cellStates;
}

// Asks for exactly one state per mesh cell, so that one index serves both lists: 1200 cells with
// 1199 states cannot be drawn. The test for an empty mesh rules out zero matching zero.
bool FlowfieldView::hasRenderableEulerField() const
{
    return eulerResult.valid && eulerResult.marched && eulerMesh.valid && !eulerMesh.cells.empty() &&
           shownStates().size() == eulerMesh.cells.size();
}

// ---- display settings ----

void FlowfieldView::invalidateRenderCache(bool withData)
{
    rendererStats.rasterCached = false;
    // A change of looks stops above and keeps the cell values; a new field or quantity also drops
    // the values and the ranges taken from them.
    if (withData) {
        scalarCacheValid = false;
        clippedRangeValid = false;
        scalarCache.clear();
        scalarCacheNote.clear();
        scalarCacheHasRange = false;
        ++scalarGeneration;
    }
}

void FlowfieldView::setField(FlowfieldField f)
{
    if (f == field)
        return;
    field = f;
    invalidateRenderCache(true);
    requestRepaint();
}

void FlowfieldView::setStale(bool on)
{
    if (on == stale)
        return;
    stale = on;
    requestRepaint();
}

// Overrides the mesh setting too: entering the preview turns the lines on and leaving it turns
// them off, whatever setShowMesh chose before.
void FlowfieldView::setViewMode(FlowfieldViewMode mode)
{
    if (mode == viewMode)
        return;
    viewMode = mode;
    showMesh = (mode == FlowfieldViewMode::MeshPreview);
    hoverText.clear();
    clearProbesSilently();
    clearTraceSeedsSilently();
    if (mode != FlowfieldViewMode::Field2D && particleAnimationEnabled) {
        // Lowering the flag first makes stopParticleAnimation just kill the timer and leaves the
        // repaint to the end of this method.
        particleAnimationEnabled = false;
        stopParticleAnimation();
    }
    invalidateRenderCache(false);
    requestRepaint();
}

void FlowfieldView::setShowMesh(bool on)
{
    if (viewMode == FlowfieldViewMode::MeshPreview)
        on = true;
    if (on == showMesh)
        return;
    showMesh = on;
    requestRepaint();
}

// Makes the setters for settings that change the look but not the values: an equal value returns
// at once, a new one keeps the scalars. setAutoRange does not touch manualMin and manualMax, so
// switching it off brings back the last manual range.
#define THLM_DISPLAY_SETTER(name, member, type)                                                                        \
    void FlowfieldView::name(type value)                                                                               \
    {                                                                                                                  \
        if (value == member)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        invalidateRenderCache(false);                                                                                  \
        requestRepaint();                                                                                              \
    }

THLM_DISPLAY_SETTER(setShowLegend, showLegend, bool)
THLM_DISPLAY_SETTER(setCompactHud, compactHud, bool)
THLM_DISPLAY_SETTER(setColormap, colormap, FlowfieldColormap)
THLM_DISPLAY_SETTER(setReverseColormap, reverseColormap, bool)
THLM_DISPLAY_SETTER(setLogScale, logScale, bool)
THLM_DISPLAY_SETTER(setAutoRange, autoRange, bool)
#undef THLM_DISPLAY_SETTER

void FlowfieldView::setThemeTokens(const ThemeTokens& tokens)
{
    theme = tokens;
    invalidateRenderCache(false);
    requestRepaint();
}

void FlowfieldView::setManualRange(double min, double max)
{
    // A bad pair is ignored whole and auto range stays as it was. Equal ends such as 2 and 2 are
    // refused too, as they span no range.
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max))
        return;
    autoRange = false;
    manualMin = min;
    manualMax = max;
    invalidateRenderCache(false);
    requestRepaint();
}

void FlowfieldView::setRangeClipPercent(double percent)
{
    // NaN and -5 both give 0 and 60 gives 49. Infinity fails the finite test, so it gives 0 and
    // not 49.
    if (!std::isfinite(percent) || percent <= 0.0)
        percent = 0.0;
    else
        percent = std::min(percent, 49.0);
    if (percent == rangeClipPercent)
        return;
    rangeClipPercent = percent;
    clippedRangeValid = false;
    invalidateRenderCache(false);
    requestRepaint();
}

void FlowfieldView::setShowStreamlines(bool on)
{
    if (on == showStreamlines)
        return;
    showStreamlines = on;
    requestRepaint();
}

void FlowfieldView::setShowVectors(bool on)
{
    if (on == showVectors)
        return;
    showVectors = on;
    requestRepaint();
}

void FlowfieldView::setShowPlumeGuides(bool on)
{
    if (on == showPlumeGuides)
        return;
    showPlumeGuides = on;
    requestRepaint();
}

void FlowfieldView::setVectorDensity(int density)
{
    density = std::clamp(density, 2, 30);
    if (density == vectorDensity)
        return;
    vectorDensity = density;
    if (showVectors)
        requestRepaint();
}

void FlowfieldView::setStreamlineSeedCount(int count)
{
    count = std::clamp(count, 3, 160);
    if (count == streamlineSeedCount)
        return;
    streamlineSeedCount = count;
    resetParticles();
    requestRepaint();
}

void FlowfieldView::setParticleSpeed(double speed)
{
    // NaN has to be caught before the clamp, whose comparisons are all false for it and would let
    // it through.
    if (std::isnan(speed))
        return;
    speed = std::clamp(speed, 0.25, 8.0);
    if (std::abs(speed - particleSpeed) < 1e-9)
        return;
    particleSpeed = speed;
}

void FlowfieldView::setParticleTrailLength(int length)
{
    length = std::clamp(length, 8, 240);
    if (length == particleTrailLength)
        return;
    particleTrailLength = length;
    // Cuts from the front and keeps the last points: a trail of 50 with a length of 36 loses its
    // first 14.
    for (ParticleTrace& p : particles)
        if (static_cast<int>(p.trail.size()) > length)
            p.trail.erase(p.trail.begin(), p.trail.end() - length);
    requestRepaint();
}

void FlowfieldView::stopParticleAnimation()
{
    if (particleTimerId != 0) {
        killTimer(particleTimerId);
        particleTimerId = 0;
    }
    if (particleAnimationEnabled) {
        particleAnimationEnabled = false;
        requestRepaint();
    }
}

// Switching on is a request: outside Field2D, or without a field that can be drawn, it counts as
// off.
void FlowfieldView::setParticleAnimationEnabled(bool on)
{
    const bool effective = on && viewMode == FlowfieldViewMode::Field2D && hasRenderableEulerField();
    if (effective == particleAnimationEnabled)
        return;
    particleAnimationEnabled = effective;
    if (effective) {
        if (particles.empty())
            resetParticles();
        // A hidden view keeps the flag but gets no timer here. The test for 0 prevents a second
        // timer, and 33 ms makes about 30 ticks a second.
        if (particleTimerId == 0 && isVisible())
            particleTimerId = startTimer(33, Qt::CoarseTimer);
    } else if (particleTimerId != 0) {
        killTimer(particleTimerId);
        particleTimerId = 0;
    }
    requestRepaint();
}

void FlowfieldView::setToolMode(FlowfieldToolMode mode)
{
    if (mode == toolMode)
        return;
    toolMode = mode;
    // A pan begun with the old tool must not carry on under the new one.
    panning = false;
    unsetCursor();
    requestRepaint();
}

bool FlowfieldView::manualRange(double& min, double& max) const
{
    if (autoRange || !(manualMax > manualMin))
        return false;
    min = manualMin;
    max = manualMax;
    return true;
}

bool FlowfieldView::currentDataRange(double& min, double& max) const
{
    if (!hasDataRange || !(dataMax > dataMin))
        return false;
    min = dataMin;
    max = dataMax;
    return true;
}

FlowfieldViewCounters FlowfieldView::counters() const
{
    FlowfieldViewCounters c;
    c.renderCount = renderCount;
    c.scalarRasterBuilds = scalarRasterBuilds;
    c.conservedCopies = conservedCopyCount;
    c.streamlineBuilds = streamlineBuildCount;
    c.traceBuilds = traceBuildCount;
    c.vectorBuilds = vectorBuildCount;
    c.lastFrameMs = rendererStats.totalMs;
    return c;
}

void FlowfieldView::resetCounters()
{
    renderCount = 0;
    scalarRasterBuilds = 0;
    conservedCopyCount = 0;
    streamlineBuildCount = 0;
    traceBuildCount = 0;
    vectorBuildCount = 0;
}

// ---- particles' set ----

void FlowfieldView::resetParticles()
{
    particles.clear();
    if (!hasRenderableEulerField()) {
        requestRepaint();
        return;
    }
    const int n = std::clamp(streamlineSeedCount, 3, 160);
    particles.reserve(n);
    for (int i = 1; i <= n; ++i) {
        ParticleTrace p;
        // Dividing by n + 1 keeps the seeds off both ends: 10 particles sit at 1/11 up to 10/11.
        p.seedFraction = static_cast<double>(i) / (n + 1);
        // Steps of the golden ratio spread the phases without random numbers, so each reset gives
        // the same pattern: i = 1, 2, 3 give about 0.618, 0.236 and 0.854.
        p.startPhase = fractionalPart(i * 0.6180339887498949);
        p.lifetime = 160.0;
        p.delay = p.startPhase * std::max(0.7 * particleTrailLength, 4.0);
        // At a trail length of 36 the delay is the phase times 25.2, so particle 1 waits about
        // 15.6. Particle 13, with phase 0.034, gets about 0.87 and is placed at once.
        if (p.delay < 1.0)
            reseedParticle(p);
        particles.push_back(std::move(p));
    }
    requestRepaint();
}

}  // namespace thlm
