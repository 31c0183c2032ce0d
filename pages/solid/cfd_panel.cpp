/*
 * Shows a flow as text only: a button row for the host, a stale line that is hidden until needed,
 * and a message that fills the rest. Setting or clearing a flow replaces the message and resets
 * the stale mark, so a mark has to be set after the flow it belongs to. The wall helpers work as a
 * pair: one extracts sorted wall points from a mesh, the other places seed points just inside that
 * wall.
 */
#include "pages/solid/cfd_panel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {

CfdPanel::CfdPanel(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    layout->addLayout(buttons_);
    staleLabel_ = new QLabel;
    staleLabel_->setWordWrap(true);
    staleLabel_->setTextFormat(Qt::PlainText);
    staleLabel_->setObjectName(QStringLiteral("cardSubtitle"));
    staleLabel_->hide();
    layout->addWidget(staleLabel_);
    messageLabel_ = new QLabel;
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setMinimumHeight(120);
    layout->addWidget(messageLabel_, 1);
}

// The seeds go together with the flow, and the message takes the place of the title and detail.
void CfdPanel::clearFlow(const QString& message)
{
    hasFlow_ = false;
    title_.clear();
    detail_.clear();
    seeds_.clear();
    setStale(false, QString());
    messageLabel_->setText(message);
}

// Only the title and detail are used; the unnamed parameters, among them the mesh and the cell
// states, are neither read nor kept.
void CfdPanel::setFlow(const FlowfieldMesh&, const std::vector<EulerCellState>&, double, double, bool,
                       const QString& title, const QString& detail, const std::vector<std::pair<double, double>>&,
                       double, double)
{
    hasFlow_ = true;
    title_ = title;
    detail_ = detail;
    setStale(false, QString());
    messageLabel_->setText(title + QStringLiteral("\n\n") + detail);
}

void CfdPanel::setStale(bool stale, const QString& reason)
{
    stale_ = stale;
    // The reason is dropped when the mark is lifted, so a fresh panel never reports an old reason.
    staleReason_ = stale ? reason : QString();
    staleLabel_->setText(stale ? QStringLiteral("OUT OF DATE \u2014 ") + reason : QString());
    staleLabel_->setVisible(stale);
}

std::vector<std::pair<double, double>> CfdPanel::outerWall(const FlowfieldMesh& mesh)
{
    std::vector<std::pair<double, double>> wall;
    for (const FlowfieldBoundaryEdge& edge : mesh.boundaryEdges) {
        if (edge.label != FlowfieldBoundaryLabel::Wall)
            continue;
        for (int n : {edge.node0, edge.node1})
            if (n >= 0 && size_t(n) < mesh.nodes.size())
                wall.emplace_back(mesh.nodes[size_t(n)].x, mesh.nodes[size_t(n)].r);
    }
    // Neighbouring edges share a node, which is therefore collected twice; sorting by x, then
    // radius, brings the copies together for unique to remove. The sorted order is also what
    // setWallSeeds needs for its search.
    std::sort(wall.begin(), wall.end());
    wall.erase(std::unique(wall.begin(), wall.end()), wall.end());
    return wall;
}

// Spreads the seeds evenly from the first wall point to upToX or the wall's end, whichever comes
// first, at 97 % of the wall radius. For a wall through (0, 1) and (2, 2), upToX 2 and count 3, x
// is 0, 1 and 2, the radii are 1, 1.5 and 2, and the seeds lie at 0.97, 1.455 and 1.94. The wall
// must be sorted by x.
void CfdPanel::setWallSeeds(const std::vector<std::pair<double, double>>& wall, double upToX, int count)
{
    seeds_.clear();
    if (wall.empty() || count < 1)
        return;
    const double x0 = wall.front().first;
    const double x1 = std::min(upToX, wall.back().first);
    for (int k = 0; k < count; ++k) {
        // A single seed sits at the start of the wall, which also avoids dividing by zero.
        const double x = count == 1 ? x0 : x0 + (x1 - x0) * k / (count - 1);
        // The wall radius at x, by linear interpolation between its points.
        auto it = std::lower_bound(wall.begin(), wall.end(), std::make_pair(x, -std::numeric_limits<double>::infinity()));
        // Kept when x lies beyond the last wall point; before or at the first one, that point's
        // radius is taken, so nothing is extrapolated.
        double r = wall.back().second;
        if (it == wall.begin())
            r = it->second;
        else if (it != wall.end()) {
            const auto& [xa, ra] = *(it - 1);
            const auto& [xb, rb] = *it;
            r = xb > xa ? ra + (rb - ra) * (x - xa) / (xb - xa) : rb;
        }
        seeds_.emplace_back(x, 0.97 * r);
    }
}

QImage CfdPanel::grabWithView() { return grab().toImage(); }

QString CfdPanel::message() const { return messageLabel_->text(); }


} // namespace thlm
