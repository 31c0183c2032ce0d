#include "pages/flowfield/flowfield_page_builders.h"

#include "flowfield/views/flowfield_view.h"
#include "flowfield/views/flowfield_view_vocabulary.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace thlm {

FlowfieldPageBuilder::FlowfieldPageBuilder(const ThemeTokens& t)
    : tokens(t), dark(t.appearance == EffectiveAppearance::Dark)
{
}

QString FlowfieldPageBuilder::colour(int token) const
{
    switch (token) {
    case 2: return tokens.surfaceAlt.name();
    case 3: return tokens.textPrimary.name();
    case 4: return tokens.textSecondary.name();
    case 6: return tokens.border.name();
    case 7: return tokens.accent.name();
    default: return tokens.textPrimary.name();
    }
}

QVBoxLayout* FlowfieldPageBuilder::addWorkflowSection(const QString& title, bool open)
{
    auto* button = new QToolButton;
    QString shown = title;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    button->setText(shown);
    button->setCheckable(true);
    button->setChecked(open);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString hover = dark ? QStringLiteral("#262b33") : QStringLiteral("#ececf1");
    const QString openBackground = dark ? QStringLiteral("#17304d") : QStringLiteral("#eaf2ff");
    const QString openText = dark ? QStringLiteral("#d8ebff") : QStringLiteral("#0a3a82");
    button->setStyleSheet(
        QStringLiteral("QToolButton{ text-align:left; padding:8px 8px; border:1px solid %1; border-radius:8px; "
                       "background:%2; font-weight:700; color:%3; margin-top:4px; }QToolButton:hover{ background:%4; "
                       "}QToolButton:checked{ background:%5; border-color:%6; color:%7; }")
            .arg(colour(6), colour(2), colour(3), hover, openBackground, colour(7), openText));
    auto* body = new QWidget;
    body->setStyleSheet(QStringLiteral("background:transparent;"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(8, 6, 4, 8);
    layout->setSpacing(8);
    body->setVisible(open);
    QObject::connect(button, &QToolButton::toggled, body, [button, body](bool shownNow) {
        body->setVisible(shownNow);
        button->setArrowType(shownNow ? Qt::DownArrow : Qt::RightArrow);
    });
    accordionLayout->addWidget(button);
    accordionLayout->addWidget(body);
    current = layout;
    return layout;
}

QLabel* FlowfieldPageBuilder::addSectionHeader(const QString& title)
{
    auto* label = new QLabel(title.toUpper());
    label->setStyleSheet(QStringLiteral("color:%1; font-size:11px; font-weight:700; letter-spacing:0.6px; padding:10px 0 "
                                        "4px 0; border-bottom:1px solid %2; margin-bottom:2px;")
                             .arg(colour(4), colour(6)));
    current->addWidget(label);
    return label;
}

QHBoxLayout* FlowfieldPageBuilder::addLabeledRow(const QString& caption)
{
    auto* label = new QLabel(caption);
    label->setStyleSheet(QStringLiteral("color:%1; font-weight:600; font-size:11px;").arg(colour(4)));
    current->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    current->addLayout(row);
    return row;
}

void FlowfieldPageBuilder::addToolSectionIntro(QVBoxLayout* section, const QString& title, const QString& description,
                                               bool withButton, int toolMode, const QString& buttonText,
                                               FlowfieldView** view)
{
    current = section;
    addSectionHeader(title);
    if (withButton) {
        auto* button = new QPushButton(buttonText);
        button->setToolTip(QStringLiteral("Activate this tool in the viewer, then interact with the canvas."));
        QObject::connect(button, &QPushButton::clicked, button, [view, toolMode]() {
            if (view && *view)
                (*view)->setToolMode(static_cast<FlowfieldToolMode>(toolMode));
        });
        section->addWidget(button);
    }
    auto* label = new QLabel(description);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:#6e6e73; font-size:12px;"));
    section->addWidget(label);
}

QLabel* makeFlowfieldToolbarCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color:#5f6368; font-weight:700; font-size:11px;"));
    return label;
}

QToolButton* addFlowfieldToolModeButton(QButtonGroup* group, QBoxLayout* layout, const QString& text, int mode)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton{padding:4px 10px;border:1px solid #d2d2d7;border-radius:8px;}"
                                         "QToolButton:checked{background:#0a84ff;color:#ffffff;border-color:#0a84ff;}"));
    button->setProperty("toolMode", mode);
    button->setToolTip(mode == 0 ? QStringLiteral("Pan with left-drag; zoom with the wheel.")
                                 : flowfieldToolModeName(static_cast<FlowfieldToolMode>(mode)) +
                                       QStringLiteral(" tool. Use the matching inspection panel below the viewer."));
    group->addButton(button, -1);
    layout->addWidget(button);
    return button;
}

QToolButton* makeFlowfieldToolbarButton(const QString& text, const QString& toolTip)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setStyleSheet(QStringLiteral("QToolButton{padding:4px 9px;border:1px solid #d2d2d7;border-radius:8px;}"));
    return button;
}

FlowfieldScrollToTopOnShow::FlowfieldScrollToTopOnShow(QScrollArea* area) : QObject(area), area(area) {}

bool FlowfieldScrollToTopOnShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area && event->type() == QEvent::Show && !done) {
        done = true;
        // After the pending layout passes, which may still move the bar.
        QTimer::singleShot(0, area, [area = area]() { area->verticalScrollBar()->setValue(0); });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace thlm
