#include "ui/number_field.h"

#include "ui/field_reading.h"
#include "ui/page_building.h"
#include "project/units.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace thlm {

void uiShowText(QLineEdit* edit, const QString& text)
{
    if (!edit)
        return;
    bool parsed = false;
    const double number = text.toDouble(&parsed);
    if (parsed && !std::isfinite(number)) {
        edit->clear();
        return;
    }
    edit->setText(text);
}

void uiShowInput(QLineEdit* edit, double siValue, const QString& kind) { uiShowText(edit, uiInputText(siValue, kind)); }

void uiShowNumber(QLineEdit* edit, double value, NumberText form, double displayScale)
{
    const double shown = value * displayScale;
    uiShowText(edit, form == NumberText::Shortest ? QString::number(shown, 'g', QLocale::FloatingPointShortest)
                                                  : QString::number(shown, 'g', 6));
}

void uiShowCount(QLineEdit* edit, qint64 count)
{
    if (edit)
        edit->setText(QString::number(count));
}

double uiFieldValue(const QLineEdit* edit, const QString& kind, double fallback, double displayScale)
{
    if (!edit)
        return fallback;
    bool ok = false;
    const double typed = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(typed))
        return fallback;
    return isUnitKind(kind) ? toSiValue(kind, typed) : typed / displayScale;
}

double uiReadNumber(QLineEdit* edit, double fallback, const char* label, QList<QLineEdit*>& bad,
                    QList<QString>& messages, double displayScale)
{
    bool ok = false;
    const double typed = edit ? edit->text().trimmed().toDouble(&ok) : 0.0;
    // "nan" and "inf" parse, but no field holds them as a number.
    if (!ok || !std::isfinite(typed)) {
        noteUnreadableNumber(edit, label, bad, messages);
        return fallback;
    }
    return typed / displayScale;
}

int readCountField(QLineEdit* edit, int fallback, const char* label, QList<QLineEdit*>& bad, QList<QString>& messages)
{
    bool ok = false;
    const int value = edit ? edit->text().trimmed().toInt(&ok, 10) : 0;
    if (!ok) {
        noteUnreadableNumber(edit, label, bad, messages);
        return fallback;
    }
    return value;
}

void FieldReader::number(QLineEdit* edit, double& value, const char* label, double displayScale) const
{
    if (edit)
        value = uiReadNumber(edit, value, label, bad, messages, displayScale);
}

void FieldReader::input(QLineEdit* edit, const QString& kind, double& value, const char* label) const
{
    if (edit)
        value = uiReadInput(edit, kind, value, label, bad, messages);
}

void FieldReader::count(QLineEdit* edit, qint32& value, const char* label) const
{
    if (edit)
        value = readCountField(edit, value, label, bad, messages);
}

} // namespace thlm
