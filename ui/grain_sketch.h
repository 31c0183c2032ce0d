#pragma once

#include "project/solid_inputs.h"

#include <QWidget>

namespace thlm::motorui {

// A motor's side section drawn to scale in the theme's colours. Its owner assigns `motor` and
// calls update(); a new sketch holds no grain and draws the empty section.
class GrainSketch : public QWidget {
public:
    explicit GrainSketch(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

    SolidMotorInputs motor;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace thlm::motorui
