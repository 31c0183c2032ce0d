#pragma once

// The liquid Review page: a list of eight sections beside a stack of their pages, the stale banner
// above, and the definition diagram widget of its Geometry section.

#include <QPixmap>
#include <QWidget>

class QTableWidget;

namespace thlm {

struct LiquidReviewPages;
struct ThemeTokens;

// The definition diagram: a copy of one picture, scaled into the widget with its aspect ratio and
// a margin of at least 4 px on white.
class AspectRatioPixmapWidget : public QWidget {
public:
    explicit AspectRatioPixmapWidget(const QPixmap& pixmap);
    ~AspectRatioPixmapWidget() override;

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmap_;
};

// Builds the page into `pages` with the banner in the theme's warning colours; the three export
// buttons are left unconnected.
QWidget* buildReviewPage(LiquidReviewPages& pages, const ThemeTokens& tokens, const QString& diagramPath);

// A read-only result table: stretched columns, no vertical header, no selection.
QTableWidget* makeResultTable(int rows, const QStringList& headers, int minimumHeight);

} // namespace thlm
