/*
 * Builds rows of checkable buttons that act as one choice, and sets and reads that choice. Each
 * button carries its option's key in a property named by the caller, so building, checking and
 * reading must be given the same name. No state is kept here: the choice lives in the buttons'
 * checked flags.
 */
#include "ui/choice_buttons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QWidget>

namespace thlm {

namespace {

// The case sensitivity counts only when both keys are strings; any other pair is compared as
// QVariants.
bool sameKey(const QVariant& a, const QVariant& b, Qt::CaseSensitivity sensitivity)
{
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), sensitivity) == 0;
    return a == b;
}

} // namespace

QList<QPushButton*> addChoiceButtons(QButtonGroup* group, QHBoxLayout* row, const char* property,
                                     const QList<ChoiceOption>& options)
{
    QList<QPushButton*> buttons;
    // Both group and row may be null; without a row the buttons are returned with no parent, for
    // the caller to place.
    if (group)
        group->setExclusive(true);
    for (const ChoiceOption& option : options) {
        auto* button = new QPushButton(option.label);
        button->setObjectName(QStringLiteral("segmented"));
        button->setCheckable(true);
        button->setProperty(property, option.key);
        if (!option.toolTip.isEmpty())
            button->setToolTip(option.toolTip);
        if (group)
            group->addButton(button);
        if (row)
            row->addWidget(button);
        buttons.append(button);
    }
    return buttons;
}

QWidget* makeChoiceRowWidget(QHBoxLayout*& layout)
{
    auto* row = new QWidget;
    // The row widget owns the layout; the row itself has no parent until the caller places it.
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return row;
}

QList<QPushButton*> addChoiceRow(QBoxLayout* body, QButtonGroup*& group, QObject* owner, const char* property,
                                 const QList<ChoiceOption>& options, const QString& objectName)
{
    QHBoxLayout* layout = nullptr;
    QWidget* row = makeChoiceRowWidget(layout);
    if (!objectName.isEmpty())
        row->setObjectName(objectName);
    group = new QButtonGroup(owner);
    QList<QPushButton*> buttons = addChoiceButtons(group, layout, property, options);
    // The stretch takes the spare width and keeps the buttons at the left.
    layout->addStretch(1);
    body->addWidget(row);
    return buttons;
}

void checkChoice(const QList<QPushButton*>& buttons, const char* property, const QVariant& key,
                 Qt::CaseSensitivity sensitivity)
{
    // An exclusive group refuses to uncheck its last checked button, so a key that no button
    // carries is shown with the groups made non-exclusive for the moment.
    QSet<QButtonGroup*> exclusive;
    // Only groups found exclusive are collected, so the restoring loop leaves the others as they
    // were.
    for (QPushButton* button : buttons)
        if (button && button->group() && button->group()->exclusive())
            exclusive.insert(button->group());
    for (QButtonGroup* group : exclusive)
        group->setExclusive(false);
    for (QPushButton* button : buttons) {
        if (!button)
            continue;
        // Setting the choice from code must not emit the button's own signals; the earlier
        // blocking state is put back afterwards.
        const bool blocked = button->blockSignals(true);
        button->setChecked(sameKey(button->property(property), key, sensitivity));
        button->blockSignals(blocked);
    }
    for (QButtonGroup* group : exclusive)
        group->setExclusive(true);
}

QVariant checkedChoice(const QList<QPushButton*>& buttons, const char* property)
{
    for (QPushButton* button : buttons)
        if (button && button->isChecked())
            return button->property(property);
    // An invalid QVariant means that no button is checked, as after checkChoice with an unknown
    // key.
    return QVariant();
}

} // namespace thlm
