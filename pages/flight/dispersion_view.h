#pragma once

// The landing map's widget: a thin view over the one drawing (flight/pictures), which image
// exports and the reports share.

#include "flight/pictures/dispersion_drawing.h"

#include <QImage>
#include <QList>
#include <QWidget>

class QPainter;
class QPalette;
class QRectF;

namespace thlm {

class DispersionView : public QWidget {
public:
    explicit DispersionView(QWidget* parent = nullptr);
    ~DispersionView() override;

    void setPicture(const DispersionPicture& picture);
    bool hasPicture() const { return hasPicture_; }
    // Null where the picture could not have its memory.
    QImage renderToImage(const QSize& size) const;

    // `picture` may be null; saves and restores the painter.
    static void paint(QPainter& painter, const QRectF& rect, const DispersionPicture* picture, const QPalette& palette,
                      const QString& emptyText);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DispersionPicture picture_;
    bool hasPicture_ = false;
};

}  // namespace thlm
