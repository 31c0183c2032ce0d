#pragma once

// Two small widgets of the studio page: a row of buttons that stacks into a column when the page
// is too narrow for it, and a one-line label that cuts its text with an ellipsis instead of
// asking for width (the whole text then shows as its tool tip).

#include <QBoxLayout>
#include <QLabel>
#include <QWidget>

namespace thlm::studio {

class ReflowRow : public QWidget {
public:
    ReflowRow();
    ~ReflowRow() override;
    QBoxLayout* rowLayout() const { return layout_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the visible buttons need side by side.
    int neededWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* layout_ = nullptr;
};


}  // namespace thlm::studio
