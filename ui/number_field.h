#pragma once

#include <QList>
#include <QString>

class QLineEdit;

namespace thlm {

// How a number without a unit kind is written into its field.
enum class NumberText {
    General6,  // six significant digits
    Shortest,  // the shortest text that reads back to the same double
};

// Writing and reading number fields. A field holds only its text: what it shows is what every
// reader takes, so a value is solved, saved and compared exactly as the user sees it.

// The field shows `text`, except that a text reading as a number that is not finite ("nan",
// "inf", a value a file could not give) leaves the field empty, so reading it back asks for a
// number. A page's own text for a value not set ("0", "auto") stays as the page chose it.
void uiShowText(QLineEdit* edit, const QString& text);
// An SI value of a quantity kind ("pressure", "length", ...), shown in the current unit system
// with uiInputText. A field without a kind shows the number in General6.
void uiShowInput(QLineEdit* edit, double siValue, const QString& kind);
// A plain number; the field shows value × displayScale (a fraction shown in percent has 100).
void uiShowNumber(QLineEdit* edit, double value, NumberText form = NumberText::General6, double displayScale = 1.0);
// A whole number, written in decimal.
void uiShowCount(QLineEdit* edit, qint64 count);

// A field's value for a page's own live update: the typed finite number converted to SI by its
// kind (or divided by displayScale without one); `fallback` when the text does not read. Notes
// nothing.
double uiFieldValue(const QLineEdit* edit, const QString& kind, double fallback, double displayScale = 1.0);

// A plain number read back: the typed number divided by displayScale. Unreadable text ("nan" and
// "inf" included) returns `fallback` and is noted in `bad` and `messages`.
double uiReadNumber(QLineEdit* edit, double fallback, const char* label, QList<QLineEdit*>& bad,
                    QList<QString>& messages, double displayScale = 1.0);
// A count field: the trimmed text as a base-10 integer that fits in an int; blank text, a
// fraction or an exponent ("12.0", "1e3") is unreadable and returns `fallback`.
int readCountField(QLineEdit* edit, int fallback, const char* label, QList<QLineEdit*>& bad, QList<QString>& messages);

// Reads a page's number fields into the members they show, each keeping its value when its text
// does not read; the unreadable fields are collected in `bad` and `messages`. A field that is not
// built (null) is skipped.
struct FieldReader {
    QList<QLineEdit*>& bad;
    QList<QString>& messages;

    // A plain number (uiReadNumber).
    void number(QLineEdit* edit, double& value, const char* label, double displayScale = 1.0) const;
    // An SI value of a quantity kind (uiReadInput).
    void input(QLineEdit* edit, const QString& kind, double& value, const char* label) const;
    // A whole number (readCountField).
    void count(QLineEdit* edit, qint32& value, const char* label) const;
};

} // namespace thlm
