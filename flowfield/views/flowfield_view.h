/*
 * Holds all the state of a flowfield picture in one widget: inputs and display settings that the
 * setters write, and mutable caches that const drawing and sampling fill on demand. Because const
 * calls write to those caches without a lock, two threads must not use one view at the same time.
 * Callers pick the displayed field, then hand over a solution, a result or a frame, and last add a
 * frame context, since the marched field setters clear it. A frame given by pointer stays the
 * caller's property and has to outlive its display.
 */
#pragma once

// The picture of a nozzle flowfield: the quasi-1D reference field, the axisymmetric mesh preview or
// a marched 2-D field (steady, or a transient frame shown by pointer), drawn by renderScene as a CPU
// scalar raster with legend, heads-up text, probes, traces, streamlines, vectors and particles.
//
// The view is a plain widget. Where the platform can make an OpenGL context it hosts a GL surface
// that only composites the same picture; elsewhere (offscreen, no display) it paints renderScene
// in its own paint event, so it never becomes a GL surface that cannot be initialised. Drawing and
// sampling are const and keep their caches in mutable members keyed by generation counters.

#include "flowfield/euler/euler_solver_result.h"
#include "flowfield/mesh/flowfield_field.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/quasi1d_flowfield.h"
#include "flowfield/mesh/flowfield_colormap.h"
#include "flowfield/views/flowfield_view_types.h"
#include "flowfield/views/flowfield_view_vocabulary.h"
#include "ui/theme.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QPainterPath;

namespace thlm {

// A forward declaration is enough, as the view holds just a pointer; users of this header do not
// pull in the surface's own header.
class FlowfieldGlSurface;

// Whether this process can make an OpenGL context; asked once.
bool flowfieldOpenGlContextAvailable();

class FlowfieldView : public QWidget {
public:
    // Maps domain coordinates to the screen with one scale for both axes, so the nozzle keeps its
    // proportions. A default one is not valid: its scale of 0 would put each point at the screen
    // centre.
    struct PlotTransform {
        bool valid = false;
        QRectF titleRect, footerRect, legendRect, plotRect, dataRect;
        double xMin = 0.0, xMax = 0.0, rMax = 0.0;
        double scale = 0.0;
        double centerX = 0.0, centerR = 0.0;
        double screenCenterX = 0.0, screenCenterY = 0.0;
        // With scale 100, centerX 0.5 and screenCenterX 400, x = 0.7 lands at 400 + 0.2 * 100 =
        // 420.
        double sx(double x) const { return screenCenterX + (x - centerX) * scale; }
        // The sign is turned because screen y grows downward while r grows upward: with centerR 0,
        // screenCenterY 300 and scale 100, r = 0.1 lands at 290.
        double sy(double r) const { return screenCenterY - (r - centerR) * scale; }
    };

    // The selection is held twice, in this flag and as the view's selectedProbe index, so a change
    // to one has to reach the other.
    struct PinnedProbe {
        QString name;
        double x = 0.0;
        double r = 0.0;  // signed as placed
        double calloutX = 0.0;
        double calloutR = 0.0;
        bool selected = false;
        QList<FlowfieldProbeValue> values;  // empty: the default list
    };

    struct TraceSeed {
        double x = 0.0;
        double r = 0.0;
        bool selected = false;
    };

    // One moving particle with the path behind it. resetParticles sets the seed fraction, phase,
    // lifetime and delay; position and trail stay at their defaults until the particle is seeded.
    struct ParticleTrace {
        // Lies strictly between 0 and 1, and does not change the order of particles in the list.
        double seedFraction = 0.0;
        // From 0 up to 1; resetParticles scales it by the trail length to get the delay, so that
        // the particles do not all start together.
        double startPhase = 0.0;
        double x = 0.0;
        double r = 0.0;
        double age = 0.0;
        double lifetime = 0.0;
        // A value below 1 at reset means the particle is seeded at once.
        double delay = 0.0;
        // Trimmed from the front when the trail length is reduced, so the points at the back
        // survive.
        std::vector<QPointF> trail;
    };

    using Polyline = std::vector<QPointF>;

    // Streamlines together with the inputs they were built from. The key generation starts at 0
    // while the view's fieldGeneration starts at 1, so a fresh cache does not match even the first
    // field.
    struct StreamlineCache {
        std::vector<Polyline> upper, lower;
        bool valid = false;
        quint64 keyFieldGeneration = 0;
        // -1 lies outside the 3 to 160 that setStreamlineSeedCount allows, so it cannot equal a
        // real count.
        int seedCount = -1;
        double xStart = 0.0, xEnd = 0.0, radialExtent = -1.0;
        quint64 generation = 0;
    };

    // The key covers the seeds, the direction and the step settings beside the field, because each
    // of them shapes the lines. A new setting that does so needs a key here as well.
    struct TraceCache {
        std::vector<Polyline> polylines;
        bool valid = false;
        quint64 keyFieldGeneration = 0;
        int seedCount = 0;
        quint64 seedHash = 0;
        FlowfieldTraceDirection direction = FlowfieldTraceDirection::Forward;
        int maxSteps = 0;
        double stepFactor = 0.0;
        quint64 generation = 0;
    };

    // Single precision keeps a glyph down to five floats, where the domain values elsewhere are
    // doubles.
    struct VectorGlyph {
        float x = 0.f, r = 0.f, dirX = 0.f, dirR = 0.f, scale = 0.f;
    };

    struct VectorCache {
        std::vector<VectorGlyph> glyphs;
        bool valid = false;
        quint64 keyFieldGeneration = 0;
        // Starts outside the 2 to 30 that setVectorDensity allows, so it matches no real density.
        int density = -1;
        quint64 generation = 0;
    };

    explicit FlowfieldView(QWidget* parent = nullptr);
    ~FlowfieldView() override;

    // Inputs.
    void setSolution(const FlowfieldSolution& solution);
    // Sets the mesh for the preview; the field setters below bring their own mesh for the marched
    // cells.
    void setMesh(const FlowfieldMesh& mesh);
    void setEulerField(const EulerSolverResult& result, const FlowfieldMesh& mesh);
    // The states are not copied: the caller must keep the vector alive and in place until another
    // field setter, clear or copyStateFrom replaces it. Null shows no cells.
    void setEulerConservedField(const EulerSolverResult& result, const FlowfieldMesh& mesh,
                                const std::vector<EulerConservedState>* states);
    // The values are used only when the given field is the displayed one and there is one value
    // per cell, so call setField first. The result and mesh are taken over in either case.
    void setEulerFieldWithPrecomputedScalar(const EulerSolverResult& result, const FlowfieldMesh& mesh,
                                            FlowfieldField field, const std::vector<double>& values,
                                            const QString& note);
    void setEulerConservedFieldWithPrecomputedScalar(const EulerSolverResult& result, const FlowfieldMesh& mesh,
                                                     const std::vector<EulerConservedState>* states,
                                                     FlowfieldField field, const std::vector<double>& values,
                                                     const QString& note);
    // Call it after the frame's field setter, which clears the context. It asks for no repaint
    // itself, but set in the same event it is in time for the paint that setter queued.
    void setTransientFrameContext(qint64 step, double timeS, double dtS, double maxCfl, const QString& modelText,
                                  const QString& validityNote);
    void clearTransientFrameContext();
    bool hasTransientFrameContext() const { return hasFrameContext; }
    // True while the cells drawn are a caller's (a transient frame shown by pointer), not the view's own.
    bool showsBorrowedFrame() const { return frameStates != nullptr; }
    void clear();
    // Copies the cells of a borrowed frame, so this view ends up owning what it shows. The framing
    // is reset, not copied.
    void copyStateFrom(const FlowfieldView& other);
    // Makes a full copy of the cells on each call, so it suits handing data on more than use
    // inside a drawing loop.
    EulerSolverResult eulerResultWithMaterializedCells() const;
    bool hasRenderableEulerField() const;

    // Display settings.
    void setField(FlowfieldField field);
    void setStale(bool stale);
    // A real change of mode also clears probes and trace seeds, resets the mesh lines and stops
    // the particles when leaving Field2D.
    void setViewMode(FlowfieldViewMode mode);
    void setShowMesh(bool on);
    void setShowLegend(bool on);
    void setCompactHud(bool on);
    void setThemeTokens(const ThemeTokens& tokens);
    void setColormap(FlowfieldColormap colormap);
    void setReverseColormap(bool on);
    void setLogScale(bool on);
    void setAutoRange(bool on);
    // Also switches auto range off. Ends that are not finite, or a minimum not below the maximum,
    // change nothing.
    void setManualRange(double min, double max);
    // Kept between 0 and 49; zero, negative or non-finite input means no clipping.
    void setRangeClipPercent(double percent);
    void setShowStreamlines(bool on);
    void setShowVectors(bool on);
    void setShowPlumeGuides(bool on);
    // Clamped to 2 to 30.
    void setVectorDensity(int density);
    // Clamped to 3 to 160. It is the number of particles too, so a new count starts them afresh.
    void setStreamlineSeedCount(int count);
    // Clamped to 0.25 to 8; NaN is ignored. Running particles are kept and no repaint is
    // requested.
    void setParticleSpeed(double speed);
    // Clamped to 8 to 240.
    void setParticleTrailLength(int length);
    // May be turned down when no marched field can be drawn; particleAnimationOn tells what came
    // of it.
    void setParticleAnimationEnabled(bool on);
    void setToolMode(FlowfieldToolMode mode);
    // False leaves both arguments untouched, so a caller can preset its own defaults. It is false
    // while auto range is on.
    bool manualRange(double& min, double& max) const;
    // False, with the arguments untouched, when no range is known or when its two ends are equal.
    bool currentDataRange(double& min, double& max) const;
    // Pass true when the cell values themselves change and false when only their look does; false
    // after new data would leave the old scalars marked valid.
    void invalidateRenderCache(bool withData);

    FlowfieldField displayedField() const { return field; }
    FlowfieldViewMode currentViewMode() const { return viewMode; }
    bool meshLinesShown() const { return showMesh; }
    FlowfieldColormap currentColormap() const { return colormap; }
    bool autoRangeOn() const { return autoRange; }
    double clipPercent() const { return rangeClipPercent; }
    int currentVectorDensity() const { return vectorDensity; }
    int currentStreamlineSeedCount() const { return streamlineSeedCount; }
    double currentParticleSpeed() const { return particleSpeed; }
    int currentParticleTrailLength() const { return particleTrailLength; }
    bool particleAnimationOn() const { return particleAnimationEnabled; }
    bool streamlinesShown() const { return showStreamlines; }
    // Tells about timers, not settings: a hidden view can have its particle animation on with no
    // timer running.
    bool animationTimerRunning() const { return particleTimerId != 0 || traceTimerId != 0; }
    // Can be smaller than the number of stations in the solution, as setSolution filters out
    // unusable ones.
    std::size_t stationCacheSize() const { return stationCache.size(); }

    // Framing.
    PlotTransform makePlotTransform(const QRectF& rect, double xMin, double xMax, double rMax, bool fit) const;
    bool domainBounds(double& xMin, double& xMax, double& rMax) const;
    bool nozzleBounds(double& xMin, double& xMax, double& rMax) const;
    bool hasPlumeExtent() const;
    void frameToBounds(double xMin, double xMax, double rMax, double margin);
    void fitDomain();
    void fitNozzle();
    void fitPlume();
    void applyZoomFactor(double factor);
    // 1.25 and 0.8 are reciprocals, so the factors of one step in and one step out multiply to 1.
    void zoomInStep() { applyZoomFactor(1.25); }
    void zoomOutStep() { applyZoomFactor(0.8); }
    void resetView();
    bool screenToDomain(const QPointF& p, double& x, double& r, PlotTransform* t) const;
    // Both marched field setters call it after storing the new eulerMesh, which it must find in
    // place.
    void onEulerMeshChanged();
    double currentZoom() const { return zoom; }
    bool hasCustomCenter() const { return customCenter; }

    // Drawing, titles, statistics and export.
    void renderScene(QPainter& painter, const QRectF& rect, bool fit) const;
    // Where the title and the status chips go in `rect`: the chips share the title's band while
    // both fit, else they take a row of their own under it (and the plot starts below that row).
    struct HeaderChip {
        QString text;
        QColor color;
        QColor fill;
        QRectF rect;
    };
    struct HeaderLayout {
        QRectF titleBand;
        QRectF titleText;  // the part of the band the title's text covers
        std::vector<HeaderChip> chips;
        bool chipsOnOwnRow = false;
    };
    HeaderLayout headerLayout(const QRectF& rect) const;
    QRectF probeCalloutRectScreen(int i, const PlotTransform& t) const;
    static FlowfieldQualityBadge resultQualityBadge(const EulerSolverResult& result);
    // setEulerField clears both texts, so set them after the field.
    void setTitleOverride(const QString& title, const QString& subtitle);
    // What the view says while it has nothing to draw; empty for the engine flowfield's sentence.
    void setEmptyText(const QString& text);
    QString emptyStateText() const;
    QString renderTitleText() const;
    QString unavailableFieldNoteText() const;
    FlowfieldRendererDiagnostics rendererDiagnostics() const;
    QString exportMetadataText() const;
    // The picture saved as a PNG; false with the error, and `outOfMemory` set where the picture or
    // its raster could not have its memory.
    bool exportPng(const QString& path, QString& error, int width, int height, bool fit,
                   bool* outOfMemory = nullptr) const;
    // Null where the picture or its raster could not have its memory.
    QImage snapshotImage(int width, int height, bool fit) const;
    // The snapshot at an animation phase; null as the snapshot is, and while a drawing is in progress.
    QImage renderTraceFrame(double phase, int width, int height) const;
    FlowfieldViewCounters counters() const;
    // Sets the counts to zero; the last frame time that counters reports comes from rendererStats
    // and stays.
    void resetCounters();
    // The rebuild counts under the names the page and its cards read.
    quint64 scalarLayerRebuilds() const { return static_cast<quint64>(scalarRasterBuilds); }
    quint64 streamlineCacheRebuilds() const { return static_cast<quint64>(streamlineBuildCount); }
    quint64 traceCacheRebuilds() const { return static_cast<quint64>(traceBuildCount); }
    quint64 vectorCacheRebuilds() const { return static_cast<quint64>(vectorBuildCount); }

    // Probes and sampling.
    int addProbe(double x, double r);
    void removeProbe(int i);
    void setSelectedProbe(int i);
    void clearProbes();
    void setProbeName(int i, const QString& name);
    void setProbeValues(int i, const QList<FlowfieldProbeValue>& values);
    const PinnedProbe* probe(int i) const;
    int probeCount() const { return static_cast<int>(probes.size()); }
    int selectedProbeIndex() const { return selectedProbe; }
    void notifyProbesChanged();
    int probeHitTest(const QPointF& p, const PlotTransform& t, bool* onCallout) const;
    FlowfieldProbeSample probeSampleAt(double x, double r) const;
    FlowfieldProbeSample probeSample(int i) const;
    QString probeValuesText(int i) const;
    QString probeTextAt(const QPointF& widgetPoint) const;
    QString currentProbeText() const;
    bool traceFieldAvailable() const;
    int eulerCellIndexAt(double x, double r) const;
    std::size_t eulerCellCount() const;
    const std::vector<double>& cachedDensityGradient() const;
    const std::vector<double>& cachedVorticity() const;
    std::vector<EulerConservedState> eulerConservedCopy() const;

    // Traces, streamlines and vectors.
    int addTraceSeed(double x, double r);
    int addTraceSeedLine(double x0, double r0, double x1, double r1, int count);
    int autoSeedTraces(int count);
    void removeTraceSeed(int i);
    void setSelectedTraceSeed(int i);
    void clearTraces();
    const TraceSeed* traceSeed(int i) const;
    int traceSeedCount() const { return static_cast<int>(traceSeeds.size()); }
    int selectedTraceSeedIndex() const { return selectedTraceSeed; }
    void setTraceStyle(const FlowfieldTraceStyle& style);
    const FlowfieldTraceStyle& currentTraceStyle() const { return traceStyle; }
    void setTraceAnimationEnabled(bool on);
    bool traceAnimationOn() const { return traceAnimationEnabled; }
    void setTraceAnimationSpeed(double speed);
    void resetTraceAnimation();
    double currentTraceAnimationPhase() const { return traceAnimationPhase; }
    void advanceTraceAnimation();
    void setFreeStreamReference(double pressure, double dynamicPressure);
    void setStreamlineSeedPoints(const std::vector<std::pair<double, double>>& points);
    void setExternalFlow(bool on);
    void setLowerHalfField(std::vector<EulerConservedState> states);
    bool eulerVelocityAt(double x, double r, double& ux, double& ur, int* cell) const;
    void integrateStreamline(double x, double r, FlowfieldTraceDirection direction, int maxSteps, double stepFactor,
                             std::vector<QPointF>& points) const;
    std::vector<QPointF> integrateTrace(double x, double r) const;
    void ensureStreamlineCache(double xStart, double xEnd, double radialExtent) const;
    void ensureTraceCache() const;
    void ensureVectorCache(double referenceSpeed) const;
    // This and the two getters below return the cache as last built, without checking its key;
    // call the matching ensure method first when it must be current.
    const StreamlineCache& streamlines() const { return streamlineCache; }
    const TraceCache& traces() const { return traceCache; }
    const VectorCache& vectors() const { return vectorCache; }

    // Particles.
    void resetParticles();
    void advanceParticles();
    void retireParticle(ParticleTrace& p) const;
    // Works on the particle passed in and not on the list, so resetParticles can use it before the
    // particle is added.
    void reseedParticle(ParticleTrace& p) const;
    const std::vector<ParticleTrace>& particleList() const { return particles; }

    // GL entry points: called by the hosted GL surface, or by the paint event without one.
    void initializeGL();
    void resizeGL(int w, int h);
    // Also works before initializeGL has run: it then reports the CPU fallback in the statistics
    // and paints all the same.
    void paintGL();

    // Empty until someone assigns it. Calling an empty std::function throws, so test this and the
    // next one before use.
    std::function<void()> probesChanged;
    std::function<void()> tracesChanged;

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives the surface access to the protected event handlers and private state, which it could
    // not reach as a child widget alone.
    friend class FlowfieldGlSurface;

    // Shared pieces of the setters.
    void afterEulerFieldChange();
    // Returns false without touching the scalar cache when the values do not fit the displayed
    // field or the expected count.
    bool adoptPrecomputedScalar(FlowfieldField field, const std::vector<double>& values, const QString& note,
                                std::size_t expected);
    void clearProbesSilently();
    void clearTraceSeedsSilently();
    void refreshProbeSelection();
    void refreshSeedSelection();
    void stopParticleAnimation();
    void requestRepaint();
    void notifyTracesChanged();
    bool stationExtent(double& xMin, double& xMax, double& rMax, bool& usable) const;
    bool meshBounds(double& xMin, double& xMax, double& rMax) const;
    // Read cells through this and not from eulerResult, whose own list is empty while a frame is
    // shown. The reference must not be kept across a change of field.
    const std::vector<EulerConservedState>& shownStates() const;
    const EulerConservedState* eulerCellU(std::size_t i) const;
    double respawnDelay(const ParticleTrace& p) const;

    // Scene steps.
    bool prepareCellValues() const;
    void drawOverlayProbes(QPainter& painter, const PlotTransform& t, const QRectF& rect) const;
    void drawMeshLines(QPainter& painter, const PlotTransform& t) const;
    void drawFlowLines(QPainter& painter, const PlotTransform& t) const;
    void drawVectors(QPainter& painter, const PlotTransform& t) const;
    void drawParticles(QPainter& painter, const PlotTransform& t) const;
    void drawLegend(QPainter& painter, const PlotTransform& t, bool usable, double lo, double hi, bool logApplied) const;
    QString hudText(bool compact) const;
    double traceColorQuantity(double x, double r) const;
    QColor traceRampColor(double q) const;
    void drawPolyline(QPainter& painter, const PlotTransform& t, const Polyline& points, bool mirrored,
                      double widthFactor) const;

    // Inputs.
    FlowfieldSolution solution;
    // True after setSolution even if each station was filtered out, so check stationCache before
    // reading a station from it.
    bool hasSolution = false;
    FlowfieldField field = FlowfieldField::Mach;
    bool stale = false;
    FlowfieldMesh mesh;
    FlowfieldViewMode viewMode = FlowfieldViewMode::Quasi1D;
    EulerSolverResult eulerResult;
    FlowfieldMesh eulerMesh;
    // Borrowed, not owned; null means the cells are those in eulerResult.
    const std::vector<EulerConservedState>* frameStates = nullptr;
    std::vector<EulerConservedState> lowerHalfField;
    bool hasFrameContext = false;
    qint64 frameStep = 0;
    double frameTimeS = 0.0, frameDtS = 0.0, frameMaxCfl = 0.0;
    QString frameModelText, frameValidityNote;
    QString titleOverride, subtitleOverride;
    QString emptyText;
    bool externalFlow = false;
    std::vector<std::pair<double, double>> streamlineSeedPoints;
    double freeStreamPressure = 0.0, freeStreamDynamicPressure = 0.0;
    mutable bool sampleLowerHalf = false;

    // Display settings.
    bool showMesh = false, showLegend = true, compactHud = true;
    FlowfieldColormap colormap = FlowfieldColormap::Turbo;
    bool reverseColormap = false, logScale = false;
    bool autoRange = true;
    double manualMin = 0.0, manualMax = 1.0, rangeClipPercent = 0.0;
    ThemeTokens theme;
    bool showStreamlines = false;
    int streamlineSeedCount = 10;
    bool showVectors = false;
    int vectorDensity = 6;
    bool showPlumeGuides = false;
    FlowfieldToolMode toolMode = FlowfieldToolMode::PanZoom;

    // Framing.
    double zoom = 1.0;
    bool customCenter = false;
    double viewCenterX = 0.0, viewCenterR = 0.0;
    bool meshSignatureValid = false;
    // Node count and last node serve as a short signature of the mesh; -1 stands for none
    // recorded.
    int meshSignatureNodes = -1;
    double meshSignatureLastX = 0.0, meshSignatureLastR = 0.0;
    mutable bool meshBoundsValid = false;
    mutable double meshXMin = 0.0, meshXMax = 0.0, meshRMax = 0.0;

    // Pointer.
    bool panning = false;
    QPointF panAnchor;
    bool hasHoverPosition = false;
    QPointF hoverPosition;
    QString hoverText;
    // -1 while no probe is being dragged.
    int draggedProbe = -1;

    // Probes and traces.
    std::vector<PinnedProbe> probes;
    int selectedProbe = -1;
    int nextProbeNumber = 1;
    std::vector<TraceSeed> traceSeeds;
    int selectedTraceSeed = -1;
    FlowfieldTraceStyle traceStyle;
    bool traceAnimationEnabled = false;
    double traceAnimationSpeed = 1.0;
    int traceTimerId = 0;
    mutable double traceAnimationPhase = 0.0;
    mutable bool traceFrameRendering = false;

    // Particles.
    std::vector<ParticleTrace> particles;
    bool particleAnimationEnabled = false;
    double particleSpeed = 1.0;
    int particleTrailLength = 36;
    // 0 means no timer, which is also what startTimer returns when it fails.
    int particleTimerId = 0;

    // Caches and counters.
    mutable quint64 scalarGeneration = 1;
    mutable QImage scalarRaster;
    mutable bool scalarRasterValid = false;
    // Starts at 0 against 1 for scalarGeneration, so the empty raster does not pass for a current
    // one.
    mutable quint64 scalarRasterGeneration = 0;
    // Plain integers and not the enums, so that -1 can stand for no raster yet.
    mutable int scalarRasterField = -1, scalarRasterColormap = -1;
    mutable bool scalarRasterReverse = false, scalarRasterLog = false, scalarRasterIs2D = false;
    mutable double scalarRasterMin = 0.0, scalarRasterMax = 0.0;
    mutable double scalarRasterXMin = 0.0, scalarRasterXMax = 0.0, scalarRasterRMax = 0.0;
    mutable qint64 renderCount = 0, scalarRasterBuilds = 0;
    mutable bool scalarCacheValid = false;
    mutable FlowfieldField scalarCacheField = FlowfieldField::Mach;
    mutable std::vector<double> scalarCache;
    mutable QString scalarCacheNote;
    // False when no value is finite; the minimum and maximum then hold 0 and 1 and say nothing
    // about the data.
    mutable bool scalarCacheHasRange = false;
    mutable double scalarCacheMin = 0.0, scalarCacheMax = 1.0;
    mutable std::vector<double> lowerHalfScalarCache;
    // The valid flag falls both when the clip percentage changes and when the scalars are dropped,
    // since the clipped ends depend on both.
    mutable bool clippedRangeFlag = false, clippedRangeValid = false;
    mutable double clippedMin = 0.0, clippedMax = 0.0;
    mutable bool hasDataRange = false;
    mutable double dataMin = 0.0, dataMax = 1.0;
    // A lowered flag is what marks the cache as out of date; the vector may still hold values of
    // the old field, so test the flag before reading it.
    mutable bool densityGradientCacheValid = false;
    mutable std::vector<double> densityGradientCache;
    struct CellLocator {
        // A grid of 3 axial cells has 4 entries here, and cell i lies between entries i and i + 1.
        std::vector<double> columnX;  // the ni + 1 axial node stations
        // The reversed infinities make an empty interval: no r is both above +inf and below -inf,
        // so such a cell is not matched.
        std::vector<double> rlo, rhi; // each cell's radial extent, +inf/-inf for a cell with a missing node
        bool monotone = false;        // every column climbs in r, so it can be searched
    };
    const CellLocator& cachedCellLocator() const;
    mutable bool cellLocatorValid = false;
    mutable CellLocator cellLocator;
    mutable bool vorticityCacheValid = false;
    mutable std::vector<double> vorticityCache;
    mutable bool traceColorRangeValid = false;
    mutable int traceColorRangeMode = 0;
    mutable double traceColorMin = 0.0, traceColorMax = 1.0;
    mutable double maxCellSpeed = 1e-9;
    // Starts below fieldGeneration, so the placeholder speed above is not taken for that of the
    // first field.
    mutable quint64 maxCellSpeedGeneration = 0;
    // Raised with each new marched field, clear or copy. Caches that store the number they were
    // built for become out of date without being touched.
    quint64 fieldGeneration = 1;
    mutable StreamlineCache streamlineCache;
    mutable TraceCache traceCache;
    mutable VectorCache vectorCache;
    // Sorted by xM, with finite positions and finite radii of zero or more; searches may rely on
    // that order.
    std::vector<FlowfieldStation> stationCache;
    mutable qint64 conservedCopyCount = 0;
    mutable qint64 streamlineBuildCount = 0, traceBuildCount = 0, vectorBuildCount = 0;
    bool glInitialized = false;
    mutable FlowfieldRendererDiagnostics rendererStats;
    mutable bool painting = false;  // a drawing is in progress; guards renderTraceFrame
    // Null when no context can be made, in which case paintEvent draws. It is a child widget, so
    // Qt frees it and the view must not.
    FlowfieldGlSurface* glSurface = nullptr;
};

}  // namespace thlm
