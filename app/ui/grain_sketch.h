#pragma once

#include "project/solid_inputs.h"

#include <QWidget>

namespace thlm::motorui {

// A side section of a motor drawn to scale: the grain segments with their cores, the case bore
// around them and the nozzle's throat and exit. Callers assign `inputs` and call update().
class GrainSketch : public QWidget {
public:
    explicit GrainSketch(QWidget* parent = nullptr);

    SolidMotorInputs inputs;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace thlm::motorui
