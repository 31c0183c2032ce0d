/*
 * Turns a finished drawing into R12 DXF text and writes it to disk in one step. The text is built
 * completely in memory, as header, then line type and layer tables, then entities, so that names
 * are defined before they are used. Polylines are broken into separate LINE entities, and metres
 * become millimetres as coordinates are written.
 */
#include "vehicle/build_drawing.h"

#include "platform/atomic_file.h"

#include <QByteArray>
#include <QTextStream>

namespace thlm {

namespace {

struct Layer {
    const char* name;
    int colour;
};

// The layer names must match those the drawing puts on its polylines. TEXT is extra and takes the
// captions.
constexpr Layer kLayers[] = {{"FIN", 5}, {"NOSE", 3}, {"WRAP", 1}, {"RING", 4}, {"TEXT", 7}};

// Group code and value pairs, one per line each.
class DxfText {
public:
    DxfText() : stream_(&text_)
    {
        // Ten significant digits, so a coordinate of a few thousand millimetres keeps far more
        // than drawing accuracy.
        stream_.setRealNumberPrecision(10);
    }
    void pair(int code, const QString& value) { stream_ << code << '\n' << value << '\n'; }
    void pair(int code, const char* value) { stream_ << code << '\n' << value << '\n'; }
    void pair(int code, int value) { stream_ << code << '\n' << value << '\n'; }
    // Measurements go through here because a double handed to pair would convert to int and lose
    // its fraction.
    void number(int code, double value) { stream_ << code << '\n' << value << '\n'; }
    QByteArray bytes()
    {
        stream_.flush();
        // Captions can hold characters outside ASCII, such as the ² in mm², which take more than
        // one byte here.
        return text_.toUtf8();
    }

private:
    // Must stay declared before stream_: members are destroyed in reverse order, so the stream
    // goes first, while the string it writes to still exists.
    QString text_;
    QTextStream stream_;
};

QByteArray dxfOf(const BuildDrawing& drawing)
{
    DxfText out;
    out.pair(999, "Build drawings at full size, millimetres");
    out.pair(0, "SECTION");
    out.pair(2, "HEADER");
    out.pair(9, "$ACADVER");
    out.pair(1, "AC1009");
    out.pair(9, "$INSUNITS");
    // DXF unit code 4 is millimetres, in step with the factor of 1000 on the coordinates.
    out.pair(70, 4);
    out.pair(0, "ENDSEC");
    out.pair(0, "SECTION");
    out.pair(2, "TABLES");
    // The line type table precedes the layers because they refer to CONTINUOUS by name.
    out.pair(0, "TABLE");
    out.pair(2, "LTYPE");
    out.pair(70, 1);
    out.pair(0, "LTYPE");
    out.pair(2, "CONTINUOUS");
    out.pair(70, 0);
    out.pair(3, "Solid line");
    out.pair(72, 65);
    out.pair(73, 0);
    out.pair(40, "0.0");
    out.pair(0, "ENDTAB");
    out.pair(0, "TABLE");
    out.pair(2, "LAYER");
    // The number of entries in kLayers. Change it together with that array.
    out.pair(70, 5);
    for (const Layer& layer : kLayers) {
        out.pair(0, "LAYER");
        out.pair(2, layer.name);
        out.pair(70, 0);
        out.pair(62, layer.colour);
        out.pair(6, "CONTINUOUS");
    }
    out.pair(0, "ENDTAB");
    out.pair(0, "ENDSEC");
    out.pair(0, "SECTION");
    out.pair(2, "ENTITIES");
    for (const BuildDrawingPolyline& line : drawing.polylines) {
        const size_t n = line.points.size();
        // Four closed points give four segments, four open ones three. The empty case is tested
        // first because n − 1 is unsigned and would wrap to a huge count.
        const size_t segments = n == 0 ? 0 : (line.closed ? n : n - 1);
        for (size_t k = 0; k < segments; ++k) {
            const QPointF& a = line.points[k];
            // The modulo leads the last segment of a closed line back to point 0. Open lines stop
            // before it matters.
            const QPointF& b = line.points[(k + 1) % n];
            out.pair(0, "LINE");
            out.pair(8, line.layer);
            out.number(10, a.x() * 1000.0);
            out.number(20, a.y() * 1000.0);
            out.pair(30, "0.0");
            out.number(11, b.x() * 1000.0);
            out.number(21, b.y() * 1000.0);
            out.pair(31, "0.0");
        }
    }
    for (const BuildDrawingText& text : drawing.texts) {
        out.pair(0, "TEXT");
        // Captions all go on the TEXT layer, whatever layer the text itself carries, so they can
        // be hidden apart from the outlines.
        out.pair(8, "TEXT");
        out.number(10, text.xM * 1000.0);
        out.number(20, text.yM * 1000.0);
        out.pair(30, "0.0");
        out.number(40, text.heightM * 1000.0);
        out.pair(1, text.text);
    }
    out.pair(0, "ENDSEC");
    out.pair(0, "EOF");
    return out.bytes();
}

}  // namespace

bool writeBuildDrawingDxf(const QString& path, const BuildDrawing& drawing, QString& error)
{
    // A drawing that was refused passes its own reason on, and the file at path is left alone. On
    // success error keeps whatever it held.
    if (!drawing.error.isEmpty()) {
        error = drawing.error;
        return false;
    }
    const QByteArray bytes = dxfOf(drawing);
    // Written whole or not at all: a failure keeps the earlier drawing (platform/atomic_file.h).
    QString reason;
    if (!writeFileAtomically(path, bytes, reason)) {
        error = QStringLiteral("Could not write ") + path;
        return false;
    }
    return true;
}

}  // namespace thlm
