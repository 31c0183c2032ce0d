#pragma once

// The least of the flow panel that the port-flow card needs while the 3-D flow viewer is not part
// of this build: a message, a stale mark, the host's button row, the flow's title and detail
// texts, and a picture of itself. It draws no field.

#include "flowfield/euler/euler_state.h"
#include "flowfield/mesh/flowfield_mesh.h"

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace thlm {

class CfdPanel : public QWidget {
public:
    enum Kind { NozzleKind = 0, PortKind = 1 };

    explicit CfdPanel(Kind kind, QWidget* parent = nullptr);

    void clearFlow(const QString& message);
    void setFlow(const FlowfieldMesh& mesh, const std::vector<EulerCellState>& cells, double gamma, double gasConstant,
                 bool converged, const QString& title, const QString& detail,
                 const std::vector<std::pair<double, double>>& wall, double freeStreamA, double freeStreamB);
    void setStale(bool stale, const QString& reason);
    static std::vector<std::pair<double, double>> outerWall(const FlowfieldMesh& mesh);
    void setWallSeeds(const std::vector<std::pair<double, double>>& wall, double upToX, int count);

    // The panel has no resolution fields: the port mesh of 120 × 30 cells, and the solver's own defaults.
    int portAxialCells() const { return 120; }
    int portRadialCells() const { return 30; }
    int maxIterations() const { return 20000; }
    double tolerance() const { return 2e-7; }
    double cfl() const { return 20.0; }

    QImage grabWithView();
    QHBoxLayout* buttonRow() const { return buttons_; }

    // Read access for tests and the capture.
    Kind kind() const { return kind_; }
    bool hasFlow() const { return hasFlow_; }
    QString message() const;
    QString staleReason() const { return staleReason_; }
    bool stale() const { return stale_; }
    QString flowTitle() const { return title_; }
    QString flowDetail() const { return detail_; }
    const std::vector<std::pair<double, double>>& seeds() const { return seeds_; }

private:
    Kind kind_;
    QLabel* messageLabel_ = nullptr;
    QLabel* staleLabel_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    bool hasFlow_ = false;
    bool stale_ = false;
    QString staleReason_;
    QString title_;
    QString detail_;
    std::vector<std::pair<double, double>> seeds_;
};

} // namespace thlm
