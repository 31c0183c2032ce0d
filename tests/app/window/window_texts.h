#pragma once

// What a window shows, read from its whole widget tree without naming a widget: the texts,
// values, checked, enabled and hidden states of every widget and action, the cells of every
// table and list, and the series of every chart. Two windows built by the same code give the
// same keys, so comparing them finds any widget that says something different.

#include <QString>

#include <map>
#include <vector>

class QWidget;

namespace thlm::test {

// One entry per readable property: the widget's place in the tree, then the property.
struct WindowTexts {
    std::map<QString, QString> values;
    // For the reader of a difference: the card, form label or tab a widget sits under.
    std::map<QString, QString> places;
    // Classes of painted widgets whose picture is not read, for the reader to judge.
    std::vector<QString> unreadPictures;
};

WindowTexts readWindowTexts(QWidget* window);

// The key under which readWindowTexts keeps `property` of `widget`, a widget inside `window`.
QString textKey(QWidget* window, QWidget* widget, const QString& property);

struct TextDifference {
    QString key;
    QString place;
    QString before;  // in the first window; "(absent)" when it has no such key
    QString after;
};

std::vector<TextDifference> differences(const WindowTexts& first, const WindowTexts& second);

}  // namespace thlm::test
