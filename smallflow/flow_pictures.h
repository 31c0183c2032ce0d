#pragma once

// Drawing a solved axisymmetric field into an image without a widget: the field coloured by Mach
// number (or by given per-cell positions), mirrored about the axis, optionally only inside the
// jet; its stream lines; and the two-part Mach colour scale. One field per call, so a picture can
// stack several, each shifted along the axis.

#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"
#include "flowfield/mesh/flowfield_colormaps.h"

#include <vector>

class QImage;
class QPainter;
class QPen;

namespace thlm {

// Flow (x, r) in metres to pixels: column (x + xShift − x0)·scale + px0, rows axisY ∓ r·scale.
struct FlowPictureFrame {
    double x0 = 0.0;
    double axisY = 0.0;
    double px0 = 0.0;
    double scale = 1.0;  // pixels per metre
};

// One field to draw; refers to its mesh, cells and values without owning them.
struct FlowPictureLayer {
    const FlowfieldMesh* mesh = nullptr;
    const std::vector<EulerCellState>* cells = nullptr;
    double gamma = 1.4;
    double xShift = 0.0;
    int firstColumn = 0;
    double clipX = -1e300;  // picture x left of which nothing is drawn; at or below -1e299: none
    double massFlow = 0.0;  // normalises the stream function; at or below 0: no jet cut, no stream lines
    std::vector<double> streamLevels;
    bool jetOnly = false;  // only inside the stream surface carrying 97 % of the mass flow
    const std::vector<double>* values = nullptr;  // per-cell colour positions replacing the Mach colouring
};

// Subsonic Mach numbers fill the lower half of the scale (as M^power), supersonic ones up to maxMach the upper.
double flowPictureMachPosition(double mach, double maxMach, double power);
double flowPictureMachMaximum(const std::vector<EulerCellState>& cells, double gamma);
// The node column whose x is nearest; ties go to the lower index.
int flowPictureColumnAt(const FlowfieldMesh& mesh, double x);
// The image must be 32 bits per pixel.
void paintFlowField(QImage& image, const FlowPictureFrame& frame, const FlowPictureLayer& layer, FlowfieldColormap colormap,
                    double maxMach, double power);
void paintStreamLines(QPainter& painter, const FlowPictureFrame& frame, const FlowPictureLayer& layer, const QPen& pen);

} // namespace thlm
