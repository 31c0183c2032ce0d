#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QBoxLayout;
class QButtonGroup;
class QHBoxLayout;
class QObject;
class QPushButton;
class QWidget;

namespace thlm {

// One choice of a row: its label, the key stored in the project (text, number or boolean) and
// its tooltip (empty for none).
struct ChoiceOption {
    QString label;
    QVariant key;
    QString toolTip;
};

// Checkable "segmented" push buttons in `group` (made exclusive), each carrying its key in the
// dynamic property `property`; they are appended to `row` (when given) in order and returned.
QList<QPushButton*> addChoiceButtons(QButtonGroup* group, QHBoxLayout* row, const char* property,
                                     const QList<ChoiceOption>& options);
// A plain widget with a horizontal layout (margins 0, spacing 8) for a row of choice buttons;
// the layout comes back through `layout`.
QWidget* makeChoiceRowWidget(QHBoxLayout*& layout);

// A row widget of choice buttons (named `objectName` when given) ending with a stretch, added to
// `body`; the exclusive group is made with `owner` as its parent.
QList<QPushButton*> addChoiceRow(QBoxLayout* body, QButtonGroup*& group, QObject* owner, const char* property,
                                 const QList<ChoiceOption>& options, const QString& objectName = QString());

// Checks the buttons whose key equals `key` and unchecks the others, with each button's signals
// blocked. Text keys compare with `sensitivity`; other keys compare as values.
void checkChoice(const QList<QPushButton*>& buttons, const char* property, const QVariant& key,
                 Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
// The key of the first checked button in list order; an invalid value when none is checked.
QVariant checkedChoice(const QList<QPushButton*>& buttons, const char* property);

} // namespace thlm
