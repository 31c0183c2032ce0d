#pragma once

#include <QLabel>

namespace thlm {

// A one-line label that ends its text with "…" where it is narrower than the text, and shows the
// whole text as its tooltip then. It asks for no width of its own, so a long sentence never
// widens the window it sits in.
class ElidingLabel : public QLabel {
public:
    ElidingLabel();
    ~ElidingLabel() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace thlm
