#pragma once

// The small builders the Flowfield Studio page is made with: accordion sections, section headers,
// captioned rows, tool intros and toolbar buttons, in the theme colours of the moment the page is
// built.

#include "ui/theme.h"

#include <QObject>
#include <QString>

class QBoxLayout;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace thlm {

class FlowfieldView;

struct FlowfieldPageBuilder {
    explicit FlowfieldPageBuilder(const ThemeTokens& tokens);

    ThemeTokens tokens;
    bool dark = false;
    QVBoxLayout* accordionLayout = nullptr;
    QVBoxLayout* current = nullptr;  // the section the row builders add to

    // A section of the accordion: its header button (title with every "&" doubled) and a body
    // shown while the button is checked. Makes the body the current section and returns its layout.
    QVBoxLayout* addWorkflowSection(const QString& title, bool open);
    // An upper-case header with an underline in the current section.
    QLabel* addSectionHeader(const QString& title);
    // A caption above a row; the caller adds the control to the returned row with stretch 1.
    QHBoxLayout* addLabeledRow(const QString& caption);
    // A section's intro: header, an optional button that picks a viewer tool, and a description.
    void addToolSectionIntro(QVBoxLayout* section, const QString& title, const QString& description, bool withButton,
                             int toolMode, const QString& buttonText, FlowfieldView** view);
    QString colour(int token) const;
};

// A grey caption of the viewer toolbar ("Tool", "View", "Zoom").
QLabel* makeFlowfieldToolbarCaption(const QString& text);
// A checkable tool-mode button in `group` carrying its mode in the "toolMode" property.
QToolButton* addFlowfieldToolModeButton(QButtonGroup* group, QBoxLayout* layout, const QString& text, int mode);
// A plain toolbar button in the toolbar's style.
QToolButton* makeFlowfieldToolbarButton(const QString& text, const QString& toolTip);

// Puts a scroll area back at its top the first time it is shown.
class FlowfieldScrollToTopOnShow : public QObject {
public:
    explicit FlowfieldScrollToTopOnShow(QScrollArea* area);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* area;
    bool done = false;
};

}  // namespace thlm
