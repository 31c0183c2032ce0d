// The software renderer: polygons projected with the view's camera, filled triangle by triangle
// with edge functions under the top-left rule into a float inverse-depth buffer, solid faces lit by
// a head-light and translucent sheets blended back to front, with a pick buffer of the polygon
// seen at each sample pixel. Only reads the scene, so several threads may render it at once.

#include "aero3d/render_buffers.h"
#include "aero3d/scene.h"
#include "aero3d/scene_blocks.h"
#include "aero3d/scene_legend.h"

#include "flowfield/mesh/flowfield_colormaps.h"
#include "platform/drawing_picture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>

namespace thlm::aero3d {

namespace {

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

using Projected = ProjectedPolygon;

struct Corner {
    double x, y, s, t, shade;
};

struct Target {
    int width = 0;
    int height = 0;
    std::uint32_t* pixels = nullptr;
    int stride = 0;  // in pixels
    std::vector<float>* depth = nullptr;
    PickBuffer* pick = nullptr;
    int step = 1;
    int rowBegin = 0;  // the band of rows this fill may write
    int rowEnd = 0;
};

struct Paint {
    bool sheet = false;
    bool smooth = false;
    double alpha = 1.0;
    int r = 0, g = 0, b = 0;  // flat colour, shaded
    const std::vector<QRgb>* table = nullptr;
    int id = 0;
};

// Where a pixel centre exactly on an edge belongs to the triangle: adjacent triangles never both fill it.
bool topLeft(const Corner& p, const Corner& q) { return q.y < p.y || (q.y == p.y && q.x < p.x); }

void fillTriangle(const Target& t, Corner c0, Corner c1, Corner c2, const Paint& paint)
{
    double area = (c1.x - c0.x) * (c2.y - c0.y) - (c2.x - c0.x) * (c1.y - c0.y);
    if (!(std::abs(area) >= 1e-12))
        return;
    if (area < 0.0) {
        std::swap(c1, c2);
        area = -area;
    }
    const double minY = std::min({c0.y, c1.y, c2.y});
    const double maxY = std::max({c0.y, c1.y, c2.y});
    const double minX = std::min({c0.x, c1.x, c2.x});
    const double maxX = std::max({c0.x, c1.x, c2.x});
    const int rowFirst = static_cast<int>(std::max<double>(t.rowBegin, std::floor(minY)));
    const int rowLast = static_cast<int>(std::min<double>(t.rowEnd - 1.0, std::ceil(maxY)));
    const int colFirst = static_cast<int>(std::max(0.0, std::floor(minX)));
    const int colLast = static_cast<int>(std::min(t.width - 1.0, std::ceil(maxX)));
    if (rowFirst > rowLast || colFirst > colLast)
        return;
    // Edge e runs P -> Q: w = (Q.x - P.x)(C.y - P.y) - (Q.y - P.y)(C.x - P.x). Each edge is
    // evaluated from its canonical end (the lower in y, then x) and negated when it runs the other
    // way, so the two triangles of a shared edge get exactly opposite values and never both fill
    // a pixel on it, whatever the rounding.
    const Corner* from[3] = {&c1, &c2, &c0};
    const Corner* to[3] = {&c2, &c0, &c1};
    double bx[3], by[3], dx[3], dy[3], sign[3];
    bool tl[3];
    for (int e = 0; e < 3; ++e) {
        const Corner* p = from[e];
        const Corner* q = to[e];
        tl[e] = topLeft(*p, *q);
        const bool canonical = p->y < q->y || (p->y == q->y && p->x <= q->x);
        if (!canonical)
            std::swap(p, q);
        bx[e] = p->x;
        by[e] = p->y;
        dx[e] = q->x - p->x;
        dy[e] = q->y - p->y;
        sign[e] = canonical ? 1.0 : -1.0;
    }
    const double inverseArea = 1.0 / area;
    const int half = t.step / 2;
    PickBuffer* pick = t.pick;
    float* depth = t.depth->data();
    const double alpha = paint.alpha;
    const double beta = 1.0 - alpha;
    for (int row = rowFirst; row <= rowLast; ++row) {
        const double cy = row + 0.5;
        const double r0 = dx[0] * (cy - by[0]);
        const double r1 = dx[1] * (cy - by[1]);
        const double r2 = dx[2] * (cy - by[2]);
        std::uint32_t* line = t.pixels + static_cast<size_t>(row) * t.stride;
        float* depthLine = depth + static_cast<size_t>(row) * t.width;
        const bool pickRow = pick && row % t.step == half && row / t.step < pick->rows;
        // The columns this row can cover: each edge function is linear along the row, so its sign
        // changes once. The span is widened by a column each way and every pixel in it is still
        // tested exactly below, so the pixels filled are those of the whole bounding box.
        double spanFirst = colFirst, spanLast = colLast;
        bool empty = false;
        const double rows[3] = {r0, r1, r2};
        for (int e = 0; e < 3; ++e) {
            const double slope = -sign[e] * dy[e];  // dw/dcx
            const double offset = sign[e] * (rows[e] + dy[e] * bx[e]);
            if (slope > 0.0)
                spanFirst = std::max(spanFirst, std::floor(-offset / slope - 0.5) - 1.0);
            else if (slope < 0.0)
                spanLast = std::min(spanLast, std::ceil(-offset / slope - 0.5) + 1.0);
            else if (sign[e] * rows[e] < 0.0)
                empty = true;
        }
        if (empty || !(spanFirst <= spanLast))
            continue;
        const int first = static_cast<int>(spanFirst);
        const int last = static_cast<int>(spanLast);
        for (int col = first; col <= last; ++col) {
            const double cx = col + 0.5;
            const double w0 = sign[0] * (r0 - dy[0] * (cx - bx[0]));
            const double w1 = sign[1] * (r1 - dy[1] * (cx - bx[1]));
            const double w2 = sign[2] * (r2 - dy[2] * (cx - bx[2]));
            if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0)
                continue;
            if ((w0 == 0.0 && !tl[0]) || (w1 == 0.0 && !tl[1]) || (w2 == 0.0 && !tl[2]))
                continue;
            const float s = static_cast<float>((w0 * c0.s + w1 * c1.s + w2 * c2.s) * inverseArea);
            if (!(s > depthLine[col]))
                continue;
            if (pickRow && col % t.step == half && col / t.step < pick->columns) {
                const size_t cell = static_cast<size_t>(row / t.step) * pick->columns + col / t.step;
                if (!paint.sheet || s > pick->inverseDepths[cell]) {
                    pick->inverseDepths[cell] = s;
                    pick->ids[cell] = paint.id;
                }
            }
            int r = paint.r, g = paint.g, b = paint.b;
            if (paint.smooth) {
                const double u0 = w0 * c0.s, u1 = w1 * c1.s, u2 = w2 * c2.s;
                const double inverse = 1.0 / (u0 + u1 + u2);
                double position = (u0 * c0.t + u1 * c1.t + u2 * c2.t) * inverse;
                const double shade = (u0 * c0.shade + u1 * c1.shade + u2 * c2.shade) * inverse;
                // A NaN position takes the start of the palette, as a NaN value does.
                position = position > 0.0 ? std::min(position, 1.0) : 0.0;
                // Both are non-negative here, so adding one half rounds halves away from zero.
                const QRgb c = (*paint.table)[static_cast<size_t>(position * 1023.0 + 0.5)];
                r = static_cast<int>(shade * qRed(c) + 0.5);
                g = static_cast<int>(shade * qGreen(c) + 0.5);
                b = static_cast<int>(shade * qBlue(c) + 0.5);
            }
            if (paint.sheet) {
                const std::uint32_t old = line[col];
                r = static_cast<int>(alpha * r + beta * ((old >> 16) & 0xff));
                g = static_cast<int>(alpha * g + beta * ((old >> 8) & 0xff));
                b = static_cast<int>(alpha * b + beta * (old & 0xff));
            } else {
                depthLine[col] = s;
            }
            line[col] = 0xff000000u | (static_cast<std::uint32_t>(std::clamp(r, 0, 255)) << 16) |
                        (static_cast<std::uint32_t>(std::clamp(g, 0, 255)) << 8) | static_cast<std::uint32_t>(std::clamp(b, 0, 255));
        }
    }
}

double colourPosition(double value, double lo, double hi)
{
    const double t = (value - lo) / (hi - lo);
    return t > 0.0 ? std::min(t, 1.0) : 0.0;  // NaN to 0
}

}  // namespace

bool Scene::cameraInsideBody(const Camera& camera) const
{
    if (!ok)
        return false;
    const SceneBlocks b(*mesh);
    const Vec3& e = camera.eye;
    const double r = std::sqrt(e.y * e.y + e.z * e.z);
    // Row 0 of the main block is the wall (or the support) along the body, the axis elsewhere.
    for (int i = 0; i < b.nx; ++i) {
        const Vec3& p0 = b.point(0, i, 0, 0);
        const Vec3& p1 = b.point(0, i + 1, 0, 0);
        if (e.x < p0.x || e.x > p1.x || !(p1.x > p0.x))
            continue;
        const double f = (e.x - p0.x) / (p1.x - p0.x);
        const double wall = std::hypot(p0.y, p0.z) + f * (std::hypot(p1.y, p1.z) - std::hypot(p0.y, p0.z));
        return r < wall;
    }
    return false;
}

QImage Scene::render(QSize size, const ViewOptions& options, double* lo, double* hi, QColor* textColor, PickBuffer* pick,
                     int step) const
{
    std::vector<Polygon> list;
    if (ok && size.width() >= 1 && size.height() >= 1)
        polygons(options, list);
    return renderPolygons(list, size, options, lo, hi, textColor, pick, step);
}

QImage Scene::renderPolygons(const std::vector<Polygon>& list, QSize size, const ViewOptions& options, double* loOut,
                             double* hiOut, QColor* textColorOut, PickBuffer* pick, int step) const
{
    RenderBuffers buffers;
    renderPolygonsInto(*this, list, size, options, loOut, hiOut, textColorOut, pick, step, buffers);
    return std::move(buffers.image);
}

void renderPolygonsInto(const Scene& scene, const std::vector<Scene::Polygon>& list, QSize size, const ViewOptions& options,
                        double* loOut, double* hiOut, QColor* textColorOut, PickBuffer* pick, int step, RenderBuffers& buffers)
{
    using Polygon = Scene::Polygon;
    if (textColorOut)
        *textColorOut = options.textColor;
    QImage& image = buffers.image;
    if (image.size() != size || image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = QImage();  // the old picture's memory is given back first
        image = drawingPicture(size, QImage::Format_ARGB32_Premultiplied);
    } else {
        image.setDevicePixelRatio(1.0);
    }
    // A picture whose memory ran out stays null, with nothing picked in it.
    if (image.isNull() && !size.isEmpty()) {
        if (pick)
            *pick = PickBuffer{};
        return;
    }
    image.fill(options.background);
    step = std::max(1, step);
    if (pick) {
        // Reset member by member, so that the cell arrays keep their storage from the last picture.
        pick->imageSize = size;
        pick->step = step;
        pick->columns = size.width() / step;
        pick->rows = size.height() / step;
        const long long cells = pick->rows < 0 || pick->columns < 0 ? 0 : static_cast<long long>(pick->columns) * pick->rows;
        pick->ids.assign(static_cast<size_t>(cells), -1);
        pick->inverseDepths.assign(static_cast<size_t>(cells), 0.0f);
        pick->items.clear();
        pick->items.reserve(list.size());
        for (const Polygon& p : list)
            pick->items.push_back(p.item);
        pick->camera = Camera::make(scene.bodyLength, options, size);
    }
    if (!scene.ok || size.width() < 1 || size.height() < 1)
        return;

    const Camera camera = Camera::make(scene.bodyLength, options, size);
    Vec3 light{0.35 * camera.right.x + 0.6 * camera.up.x - camera.forward.x,
               0.35 * camera.right.y + 0.6 * camera.up.y - camera.forward.y,
               0.35 * camera.right.z + 0.6 * camera.up.z - camera.forward.z};
    const double lightLength = std::sqrt(dot(light, light));
    if (lightLength > 0.0)
        light = {light.x / lightLength, light.y / lightLength, light.z / lightLength};

    std::vector<Projected>& solids = buffers.solids;
    std::vector<Projected>& sheets = buffers.sheets;
    std::vector<float>& drawn = buffers.drawn;
    solids.clear();
    sheets.clear();
    drawn.clear();
    drawn.reserve(list.size());
    const double nearest = 0.001 * camera.scale;
    for (size_t i = 0; i < list.size(); ++i) {
        const Polygon& p = list[i];
        if (p.count < 3)
            continue;
        Projected q;
        q.index = static_cast<int>(i);
        bool visible = true;
        Vec3 centroid;
        for (int c = 0; c < p.count && visible; ++c) {
            const Vec3& v = p.points[static_cast<size_t>(c)];
            double depth = 0.0;
            visible = camera.project(v, q.x[static_cast<size_t>(c)], q.y[static_cast<size_t>(c)], &depth) && depth >= nearest;
            q.s[static_cast<size_t>(c)] = 1.0 / depth;
            q.meanDepth += depth / p.count;
            centroid = {centroid.x + v.x / p.count, centroid.y + v.y / p.count, centroid.z + v.z / p.count};
        }
        if (!visible)
            continue;
        if (!p.sheet) {
            // Normals point from the fluid into the wall: a face whose fluid side looks away is culled.
            const Vec3 toEye{camera.eye.x - centroid.x, camera.eye.y - centroid.y, camera.eye.z - centroid.z};
            if (dot(toEye, p.normal) > 0.0)
                continue;
        }
        if (!p.noValue && std::isfinite(p.value))
            drawn.push_back(static_cast<float>(p.value));
        (p.sheet ? sheets : solids).push_back(q);
    }

    // The colour range. A fixed bound that is not finite (a restored setting, a held range) falls
    // back to the automatic range, so that no colour index is ever formed from NaN.
    double lo = options.rangeMin;
    double hi = options.rangeMax;
    const bool fixedUsable = std::isfinite(lo) && std::isfinite(hi);
    if ((options.autoRange || !fixedUsable) && !drawn.empty())
        colourRangeOf(drawn, options.field, lo, hi);
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0.0;
        hi = 1.0;
    }
    if (!(lo < hi))
        hi = lo + 1.0;
    if (loOut)
        *loOut = lo;
    if (hiOut)
        *hiOut = hi;

    QColor text = options.textColor;
    if (options.freeStreamBackground) {
        const double v = scene.freeStreamValue(options.field);
        if (std::isfinite(v)) {
            const QRgb fill = static_cast<QRgb>(flowfieldColormapSampleRgb(options.palette, colourPosition(v, lo, hi), false));
            image.fill(QColor::fromRgb(fill));
            const double luminance = (0.2126 * qRed(fill) + 0.7152 * qGreen(fill) + 0.0722 * qBlue(fill)) / 255.0;
            text = luminance > 0.5 ? QColor(29, 29, 31) : QColor(240, 240, 236);
        }
    }
    if (textColorOut)
        *textColorOut = text;

    std::vector<float>& depth = buffers.depth;
    depth.assign(static_cast<size_t>(size.width()) * size.height(), 0.0f);
    std::vector<QRgb>& table = buffers.table;
    table.clear();
    if (options.smoothShown) {
        table.resize(1024);
        for (int j = 0; j < 1024; ++j)
            table[static_cast<size_t>(j)] = static_cast<QRgb>(flowfieldColormapSampleRgb(options.palette, j / 1023.0, false));
    }
    Target target;
    target.width = size.width();
    target.height = size.height();
    target.pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    target.stride = static_cast<int>(image.bytesPerLine() / 4);
    target.depth = &depth;
    target.pick = pick;
    target.step = step;
    target.rowBegin = 0;
    target.rowEnd = size.height();
    const double opacity = std::clamp(std::isfinite(options.sheetOpacity) ? options.sheetOpacity : 0.88, 0.0, 1.0);

    // Each polygon's palette colour, once, before the bands are filled.
    std::vector<QRgb>& colours = buffers.colours;
    colours.assign(list.size(), qRgb(205, 205, 200));
    for (const std::vector<Projected>* group : {&solids, &sheets})
        for (const Projected& q : *group) {
            const Polygon& p = list[static_cast<size_t>(q.index)];
            if (!p.noValue && std::isfinite(p.value))
                colours[static_cast<size_t>(q.index)] =
                    static_cast<QRgb>(flowfieldColormapSampleRgb(options.palette, colourPosition(p.value, lo, hi), false));
        }

    auto draw = [&](const Projected& q, const Target& band) {
        const Polygon& p = list[static_cast<size_t>(q.index)];
        Paint paint;
        paint.sheet = p.sheet;
        paint.alpha = p.sheet ? opacity : 1.0;
        paint.id = q.index;
        const double shade = p.sheet ? 1.0 : 0.42 + 0.58 * std::abs(dot(p.normal, light));
        const QRgb c = colours[static_cast<size_t>(q.index)];
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        paint.r = static_cast<int>(std::lround(r * shade));
        paint.g = static_cast<int>(std::lround(g * shade));
        paint.b = static_cast<int>(std::lround(b * shade));
        paint.smooth = options.smoothShown && p.smooth && !p.noValue;
        paint.table = &table;
        std::array<Corner, 4> corners;
        for (int c = 0; c < p.count; ++c) {
            const size_t k = static_cast<size_t>(c);
            corners[k] = {q.x[k], q.y[k], q.s[k], 0.0, shade};
            if (paint.smooth) {
                corners[k].t = (p.cornerValues[k] - lo) / (hi - lo);
                corners[k].shade = p.sheet ? 1.0 : 0.42 + 0.58 * std::abs(dot(p.cornerNormals[k], light));
            }
        }
        for (int k = 2; k < p.count; ++k)
            fillTriangle(band, corners[0], corners[static_cast<size_t>(k) - 1], corners[static_cast<size_t>(k)], paint);
    };
    std::sort(sheets.begin(), sheets.end(), [](const Projected& a, const Projected& b) { return a.meanDepth > b.meanDepth; });
    // One pass over the whole picture: the solids in list order, then the sheets far to near.
    const auto fillBand = [&](const Target& band) {
        for (const Projected& q : solids)
            draw(q, band);
        for (const Projected& q : sheets)
            draw(q, band);
    };
    // Bands of rows, each drawn with the polygons that reach it, in drawing order, over its own
    // rows: the picture, the depth and the pick buffer are those of one pass, whatever the number of
    // bands or threads. The bands are many and short, each polygon is listed only in the bands its
    // rows reach, and the threads take the bands one by one, so that the band across the body costs
    // no more than the others and a thread held up elsewhere on the machine leaves its share to the rest.
    const int bandRows = std::max(step, (32 + step - 1) / step * step);  // on pick rows: no pick cell is in two bands
    const int bands = (size.height() + bandRows - 1) / bandRows;
    const int threads = std::clamp(buffers.threads, 1, std::min(64, bands));
    if (threads == 1) {
        fillBand(target);
    } else {
        const size_t entries = solids.size() + sheets.size();
        const auto entry = [&](size_t e) -> const Projected& { return e < solids.size() ? solids[e] : sheets[e - solids.size()]; };
        // The bands a polygon reaches: the rows fillTriangle may scan for it, from its finite
        // corners (a triangle with a corner that is not finite draws nothing).
        const auto reach = [&](const Projected& q, int& first, int& last) {
            const int count = list[static_cast<size_t>(q.index)].count;
            double minY = 0.0, maxY = 0.0;
            bool any = false;
            for (int c = 0; c < count; ++c) {
                const double y = q.y[static_cast<size_t>(c)];
                if (!std::isfinite(y))
                    continue;
                minY = any ? std::min(minY, y) : y;
                maxY = any ? std::max(maxY, y) : y;
                any = true;
            }
            if (!any || maxY < -1.0 || minY > size.height() + 1.0)
                return false;
            first = std::clamp(static_cast<int>(std::floor(std::max(minY, 0.0))) / bandRows, 0, bands - 1);
            last = std::clamp(static_cast<int>(std::ceil(std::min(maxY, size.height() + 1.0))) / bandRows, 0, bands - 1);
            return true;
        };
        // Band b draws binned[starts[b] .. starts[b + 1]), entries in drawing order.
        std::vector<int>& starts = buffers.bandStarts;
        std::vector<int>& binned = buffers.bandEntries;
        starts.assign(static_cast<size_t>(bands) + 1, 0);
        for (size_t e = 0; e < entries; ++e) {
            int first = 0, last = 0;
            if (reach(entry(e), first, last))
                for (int b = first; b <= last; ++b)
                    ++starts[static_cast<size_t>(b) + 1];
        }
        for (int b = 0; b < bands; ++b)
            starts[static_cast<size_t>(b) + 1] += starts[static_cast<size_t>(b)];
        binned.resize(static_cast<size_t>(starts.back()));
        std::vector<int> at(starts.begin(), starts.end() - 1);
        for (size_t e = 0; e < entries; ++e) {
            int first = 0, last = 0;
            if (reach(entry(e), first, last))
                for (int b = first; b <= last; ++b)
                    binned[static_cast<size_t>(at[static_cast<size_t>(b)]++)] = static_cast<int>(e);
        }
        std::atomic<int> next{0};
        const auto work = [&] {
            for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1)) {
                Target band = target;
                band.rowBegin = b * bandRows;
                band.rowEnd = std::min(size.height(), band.rowBegin + bandRows);
                for (int k = starts[static_cast<size_t>(b)]; k < starts[static_cast<size_t>(b) + 1]; ++k)
                    draw(entry(static_cast<size_t>(binned[static_cast<size_t>(k)])), band);
            }
        };
        std::vector<std::thread> workers;
        workers.reserve(static_cast<size_t>(threads) - 1);
        try {
            for (int n = 1; n < threads; ++n)
                workers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer threads draw the same picture: the bands left over are taken by this one.
        } catch (const std::bad_alloc&) {
            // The same where a thread's own record could not have its memory; the started ones
            // are joined below, never left running.
        }
        work();
        for (std::thread& w : workers)
            w.join();
    }

    if (options.legendShown) {
        LegendInput legend;
        legend.lo = lo;
        legend.hi = hi;
        legend.hasValues = !drawn.empty() || (!options.autoRange && fixedUsable);
        legend.cameraInside = options.surfaceOn && scene.cameraInsideBody(camera);
        legend.text = text;
        paintSceneLegend(image, scene, options, legend, pick);
    }
}

}  // namespace thlm::aero3d
