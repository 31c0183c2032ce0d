#pragma once

#include "project/solid_inputs.h"

#include <QWidget>

namespace thlm::motorui {

// The end view of one grain segment with its burning fronts, in the theme's colours. Its owner
// assigns `segment` and `valid` and calls update(); an invalid segment shows a hint instead.
class PortSketch : public QWidget {
public:
    explicit PortSketch(QWidget* parent = nullptr);
    ~PortSketch() override;

    QSize minimumSizeHint() const override;

    SolidGrainSegment segment;
    bool valid = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace thlm::motorui
