#include "ui/number_field.h"

#include "ui/field_reading.h"
#include "ui/page_building.h"
#include "project/units.h"

#include <QLineEdit>
#include <QLocale>
#include <QVariant>

#include <cmath>

namespace thlm {

namespace {

constexpr const char* kShownText = "thlmShownText";
constexpr const char* kShownValue = "thlmShownValue";

void showRemembered(QLineEdit* edit, const QString& text, double value)
{
    if (!edit)
        return;
    bool parsed = false;
    if (!std::isfinite(value) && !std::isfinite(text.toDouble(&parsed)) && parsed) {
        // A value a file could not give (read as not a number) is shown as an empty field, never
        // as "nan"; reading it back then asks for a number in the page's words. A page's own text
        // for a value that is not set ("0", "auto") stays as the page chose it.
        edit->clear();
        edit->setProperty(kShownText, QVariant());
        edit->setProperty(kShownValue, QVariant());
        return;
    }
    edit->setText(text);
    edit->setProperty(kShownText, text);
    edit->setProperty(kShownValue, value);
}

} // namespace

void uiShowInput(QLineEdit* edit, double siValue, const QString& kind)
{
    showRemembered(edit, uiInputText(siValue, kind), siValue);
}

void uiShowNumber(QLineEdit* edit, double value, NumberText form, double displayScale)
{
    const double shown = value * displayScale;
    const QString text = form == NumberText::Shortest ? QString::number(shown, 'g', QLocale::FloatingPointShortest)
                                                      : QString::number(shown, 'g', 6);
    showRemembered(edit, text, value);
}

void uiShowValueAs(QLineEdit* edit, const QString& text, double value) { showRemembered(edit, text, value); }

void uiShowCount(QLineEdit* edit, qint64 count)
{
    if (!edit)
        return;
    // Whole numbers read back exactly; nothing to remember.
    edit->setText(QString::number(count));
    edit->setProperty(kShownText, QVariant());
    edit->setProperty(kShownValue, QVariant());
}

std::optional<double> uiShownValue(const QLineEdit* edit)
{
    if (!edit)
        return std::nullopt;
    const QVariant text = edit->property(kShownText);
    const QVariant value = edit->property(kShownValue);
    if (!text.isValid() || !value.isValid() || edit->text() != text.toString())
        return std::nullopt;
    return value.toDouble();
}

double uiFieldValue(const QLineEdit* edit, const QString& kind, double fallback, double displayScale)
{
    if (!edit)
        return fallback;
    if (const std::optional<double> shown = uiShownValue(edit))
        return *shown;
    bool ok = false;
    const double typed = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(typed))
        return fallback;
    return isUnitKind(kind) ? toSiValue(kind, typed) : typed / displayScale;
}

double uiReadNumber(QLineEdit* edit, double fallback, const char* label, QList<QLineEdit*>& bad,
                    QList<QString>& messages, double displayScale)
{
    if (const std::optional<double> shown = uiShownValue(edit))
        return *shown;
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
