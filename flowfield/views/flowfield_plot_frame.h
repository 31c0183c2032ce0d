#pragma once

#include <QPainter>
#include <QString>
#include <QWidget>

namespace thlm {

// The frame every flowfield chart draws first: the Base fill, a rounded Mid outline and the title.
void drawFlowfieldPlotFrame(QPainter& painter, const QWidget& widget, const QString& title);
// A sentence centred in the widget, in "Helvetica Neue" of the given size and the WindowText colour.
void drawFlowfieldPlotMessage(QPainter& painter, const QWidget& widget, const QString& text, int points, int weight = 400);
QFont flowfieldPlotFont(const QString& family, int points, int weight = 400);

}  // namespace thlm
