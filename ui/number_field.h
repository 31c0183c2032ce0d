#pragma once

#include <QList>
#include <QString>

#include <optional>

class QLineEdit;

namespace thlm {

// How a number without a unit kind is written into its field.
enum class NumberText {
    General6,  // six significant digits
    Shortest,  // the shortest text that reads back to the same double
};

// Number fields that read back exactly what they showed. Each writer remembers the value with
// the text it put into the field; while the text is unchanged, the readers return that value
// instead of parsing the (rounded) text, so a value nobody edited never moves through a solve,
// a unit switch or a round trip through the pages. Every page group writes its number fields
// with these and reads them with uiReadInput, uiReadNumber and readCountField.

// An SI value of a quantity kind ("pressure", "length", ...), shown in the current unit system
// with uiInputText. A field without a kind shows the number in General6.
void uiShowInput(QLineEdit* edit, double siValue, const QString& kind);
// A plain number; the field shows value × displayScale (a fraction shown in percent has 100).
void uiShowNumber(QLineEdit* edit, double value, NumberText form = NumberText::General6, double displayScale = 1.0);
// A field that shows its own text for a value (such as "0" for a size not given).
void uiShowValueAs(QLineEdit* edit, const QString& text, double value);
// A whole number, written in decimal.
void uiShowCount(QLineEdit* edit, qint64 count);

// The value written with the field's text while that text is unchanged; nothing once edited.
std::optional<double> uiShownValue(const QLineEdit* edit);

// A field's value for a page's own live update: the remembered value while the text is unchanged,
// else the typed finite number converted to SI by its kind (or divided by displayScale without
// one); `fallback` when the text does not read. Notes nothing.
double uiFieldValue(const QLineEdit* edit, const QString& kind, double fallback, double displayScale = 1.0);

// A plain number read back: the remembered value while unchanged, else the typed number divided
// by displayScale. Unreadable text ("nan" and "inf" included) returns `fallback` and is noted
// in `bad` and `messages`.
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
