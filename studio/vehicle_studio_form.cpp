// The studio's property form: one editor per value of the selected part, reused while its rows
// stay the same, typed values parsed in the current locale and then the C locale, refusals shown
// with a red border, and the fin outline hand-off.
#include "studio/vehicle_studio.h"

#include "studio/fin_outline_editor.h"
#include "studio/reflow_row.h"
#include "ui/line_edit_width.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm::studio {

namespace {

const QString kRefusedStyle = QStringLiteral("QLineEdit { border: 1px solid #c42b1c; }");

bool isLineKind(PropertyKind kind)
{
    return kind == PropertyKind::Length || kind == PropertyKind::Mass || kind == PropertyKind::Text
           || kind == PropertyKind::Modulus;
}

QString valueText(const Property& p)
{
    if (p.kind == PropertyKind::Text)
        return p.text;
    const double shown = toDisplay(p.kind, p.value);
    QString text = shown == 0.0 ? QString() : QLocale().toString(shown, 'g', 7);
    if (p.value == 0.0 && p.emptyText.isEmpty())
        text = QStringLiteral("0");
    return text;
}

// A number field is at least as wide as its text, so it never shows a number cut at the left; a
// row whose label leaves too little room then puts the field under its label (the form wraps long
// rows) instead of squeezing it to its 48 px.
void fitToText(QLineEdit* edit)
{
    edit->setMinimumWidth(std::max(48, uiLineEditWidthForText(edit, edit->text())));
}

QString issuesHtml(const std::vector<PartIssue>& issues, const PartId* only)
{
    QStringList lines;
    for (const PartIssue& issue : issues) {
        if (only && !(issue.part == *only))
            continue;
        lines << QStringLiteral("<span style='color:%1'>%2</span>")
                     .arg(issue.error ? QStringLiteral("#c42b1c") : QStringLiteral("#8a4b00"),
                          issue.message.toHtmlEscaped());
    }
    return lines.join(QStringLiteral("<br><br>"));
}

}  // namespace

void VehicleStudio::refreshProperties()
{
    // A count or a choice stored as it changes; a refused value is shown, not kept.
    const auto storeIndex = [this](const QString& key) {
        return [this, key](int value) {
            if (updatingTree_)
                return;
            QString message;
            if (document_.setProperty(selected_, key, QVariant(value), &message))
                edited(true, QString());
            else
                showRefusal(message);
        };
    };
    updatingTree_ = true;
    QString key;
    QStringList rows;
    std::vector<Property> sheet;
    if (hasSelection_) {
        sheet = document_.properties(selected_);
        key = partKey(selected_) + QLatin1Char('|') + unitLabel(PropertyKind::Length);
        for (const Property& p : sheet) {
            if (p.advanced && !moreValuesShown_)
                continue;
            QString signature = p.key;
            if (p.kind == PropertyKind::WholeNumber || p.kind == PropertyKind::Choice)
                signature += QLatin1Char('#');
            if (p.readOnly)
                signature += QLatin1Char('!');
            rows << signature;
        }
    }
    const bool reuse = hasSelection_ && key == formKey_ && rows == formRows_;
    if (!reuse) {
        while (propertyForm_->rowCount() > 0) {
            const QFormLayout::TakeRowResult taken = propertyForm_->takeRow(0);
            for (QLayoutItem* item : {taken.labelItem, taken.fieldItem}) {
                if (item && item->widget()) {
                    item->widget()->hide();
                    item->widget()->deleteLater();
                }
                delete item;
            }
        }
        fieldEditors_.clear();
        formKey_ = key;
        formRows_ = rows;
    }
    if (!hasSelection_) {
        propertiesTitle_->setText(QStringLiteral("Nothing selected"));
        moreValuesToggle_->hide();
        derivedLabel_->setText(QStringLiteral("Click a part in the tree or in the view."));
        derivedLabel_->show();
        const QString problems = issuesHtml(document_.issues, nullptr);
        problemsLabel_->setText(problems);
        problemsLabel_->setVisible(!problems.isEmpty());
        finOutline_->hide();
        updatingTree_ = false;
        return;
    }
    QString title;
    for (const PartRow& row : document_.parts())
        if (row.id == selected_)
            title = row.label;
    propertiesTitle_->setText(title);
    QList<QWidget*> created;
    bool anyAdvanced = false;
    for (const Property& p : sheet) {
        anyAdvanced = anyAdvanced || p.advanced;
        if (p.advanced && !moreValuesShown_)
            continue;
        if (reuse) {
            QWidget* editor = fieldEditors_.value(p.key);
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                if (!(edit->hasFocus() && edit->isModified())) {
                    const QString text = valueText(p);
                    if (text != edit->text()) {
                        edit->setText(text);
                        edit->setStyleSheet(QString());
                        edit->setToolTip(p.help);
                    }
                }
            } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
                spin->setValue(static_cast<int>(p.value));
            } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                combo->setCurrentIndex(p.choice);
            }
            continue;
        }
        QWidget* field = nullptr;
        QWidget* editor = nullptr;
        const QString objectName = QStringLiteral("studioField_") + p.key;
        if (isLineKind(p.kind)) {
            auto* edit = new QLineEdit;
            edit->setObjectName(objectName);
            edit->setMinimumWidth(48);
            edit->setText(valueText(p));
            if (!p.emptyText.isEmpty())
                edit->setPlaceholderText(QStringLiteral("empty = ") + p.emptyText);
            edit->setReadOnly(p.readOnly);
            edit->setEnabled(!p.readOnly);
            if (p.kind != PropertyKind::Text)
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            const Property copy = p;
            QObject::connect(edit, &QLineEdit::editingFinished, this, [this, edit, copy] {
                if (updatingTree_ || !edit->isModified())
                    return;
                edit->setModified(false);
                QString message;
                if (commitField(copy, edit->text(), &message)) {
                    edit->setStyleSheet(QString());
                    edit->setToolTip(copy.help);
                } else if (!message.isEmpty()) {
                    edit->setStyleSheet(kRefusedStyle);
                    edit->setToolTip(message);
                    showRefusal(message);
                }
            });
            editor = edit;
            if (p.kind == PropertyKind::Text) {
                field = edit;
            } else {
                field = new QWidget;
                auto* row = new QHBoxLayout(field);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(6);
                row->addWidget(edit, 1);
                auto* unit = new QLabel(unitLabel(p.kind));
                unit->setMinimumWidth(26);
                row->addWidget(unit);
            }
        } else if (p.kind == PropertyKind::WholeNumber) {
            auto* spin = new QSpinBox;
            spin->setObjectName(objectName);
            spin->setRange(0, 100);
            spin->setValue(static_cast<int>(p.value));
            spin->setEnabled(!p.readOnly);
            const QString valueKey = p.key;
            QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, storeIndex(valueKey));
            field = editor = spin;
        } else if (p.kind == PropertyKind::Choice) {
            auto* combo = new QComboBox;
            combo->setObjectName(objectName);
            combo->addItems(p.choices);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(6);
            combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            combo->setCurrentIndex(p.choice);
            combo->setEnabled(!p.readOnly);
            const QString valueKey = p.key;
            QObject::connect(combo, qOverload<int>(&QComboBox::activated), this, storeIndex(valueKey));
            field = editor = combo;
        }
        auto* label = new QLabel(p.label);
        label->setWordWrap(true);
        if (!p.help.isEmpty()) {
            label->setToolTip(p.help);
            if (field)
                field->setToolTip(p.help);
        }
        if (field) {
            propertyForm_->addRow(label, field);
            fieldEditors_.insert(p.key, editor);
            created << editor;
        } else {
            propertyForm_->addRow(label);
        }
    }
    for (const Property& p : sheet) {
        auto* edit = qobject_cast<QLineEdit*>(fieldEditors_.value(p.key));
        if (!edit || (edit->hasFocus() && edit->isModified()))
            continue;
        // A number shows whole; a name too long for its field shows from its start.
        if (p.kind == PropertyKind::Text)
            edit->setCursorPosition(0);
        else
            fitToText(edit);
    }
    moreValuesToggle_->setVisible(anyAdvanced);
    if (!created.isEmpty()) {
        QList<QWidget*> chain;
        chain << tree_ << created << moreValuesToggle_ << machSpin_ << alphaSpin_ << flowModelCombo_
              << checkMeshButton_ << solveButton_;
        for (int i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
    const QStringList derived = document_.derived(selected_);
    derivedLabel_->setText(derived.join(QLatin1Char('\n')));
    derivedLabel_->setVisible(!derived.isEmpty());
    const QString problems = issuesHtml(document_.issues, &selected_);
    problemsLabel_->setText(problems);
    problemsLabel_->setVisible(!problems.isEmpty());
    updatingTree_ = false;
    refreshFinOutline();
}

void VehicleStudio::refreshFinOutline()
{
    const bool finSet = hasSelection_ && selected_.kind == static_cast<int>(PartKind::FinSet) && selected_.index >= 0
                        && selected_.index < document_.vehicle().fins.size();
    finOutline_->setVisible(finSet);
    if (finSet)
        finOutline_->setFinSet(document_.vehicle().fins[selected_.index]);
}

bool VehicleStudio::commitField(const Property& property, const QString& text, QString* error)
{
    QVariant value;
    if (property.kind == PropertyKind::Text) {
        value = text;
    } else {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            if (property.emptyText.isEmpty()) {
                if (error)
                    *error = QStringLiteral("%1 needs a number.").arg(property.label);
                return false;
            }
            value = 0.0;
        } else {
            bool ok = false;
            double number = QLocale().toDouble(trimmed, &ok);
            if (!ok)
                number = QLocale::c().toDouble(trimmed, &ok);
            if (!ok || !std::isfinite(number)) {
                if (error)
                    *error = QStringLiteral("%1: \"%2\" is not a number.").arg(property.label, trimmed);
                return false;
            }
            value = fromDisplay(property.kind, number);
        }
    }
    QString message;
    const bool ok = document_.setProperty(selected_, property.key, value, &message);
    if (error)
        *error = message;
    if (ok) {
        edited(true, QString());
        return true;
    }
    showRefusal(message);
    return false;
}

bool VehicleStudio::editSelected(const QString& key, const QString& text, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (solving_)
        return fail(QStringLiteral("A flow is being solved: the vehicle cannot be edited until it ends."));
    if (!hasSelection_)
        return fail(QStringLiteral("Nothing is selected."));
    const std::vector<Property> sheet = document_.properties(selected_);
    const Property* found = nullptr;
    for (const Property& p : sheet)
        if (p.key == key)
            found = &p;
    if (!found)
        return fail(QStringLiteral("The selected part has no value named %1.").arg(key));
    if (found->kind == PropertyKind::WholeNumber || found->kind == PropertyKind::Choice) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok, 10);
        if (!ok)
            return fail(QStringLiteral("%1 needs a whole number.").arg(found->label));
        QString message;
        const bool stored = document_.setProperty(selected_, key, QVariant(n), &message);
        if (error)
            *error = message;
        if (stored)
            edited(true, QString());
        else
            showRefusal(message);
        return stored;
    }
    const Property copy = *found;
    return commitField(copy, text, error);
}

void VehicleStudio::editFinOutline(const std::vector<QPointF>& points, const QString& /*text*/)
{
    if (solving_ || !hasSelection_ || selected_.kind != static_cast<int>(PartKind::FinSet))
        return;
    QString message;
    if (document_.setFinOutline(selected_, points, &message))
        edited(true, QString());
    else
        showRefusal(message);
}

QStringList VehicleStudio::propertyLabels() const
{
    QStringList labels;
    for (int row = 0; row < propertyForm_->rowCount(); ++row) {
        QLayoutItem* item = propertyForm_->itemAt(row, QFormLayout::LabelRole);
        if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
            labels << label->text();
    }
    return labels;
}

QString VehicleStudio::propertiesTitleText() const
{
    return propertiesTitle_->text();
}

}  // namespace thlm::studio
