#include "propertybrowser/PropertyDelegate.h"

#include "propertybrowser/PropertyModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <limits>

namespace {

const QString minimumKey = QStringLiteral("minimum");
const QString maximumKey = QStringLiteral("maximum");
const QString stepKey = QStringLiteral("singleStep");

QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

QWidget* intEditor(const PropertyItem& item, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    const QVariant low = item.attribute(minimumKey);
    const QVariant high = item.attribute(maximumKey);
    box->setRange(low.isValid() ? low.toInt() : std::numeric_limits<int>::min(),
                  high.isValid() ? high.toInt() : std::numeric_limits<int>::max());
    box->setSingleStep(item.attribute(stepKey).isValid() ? item.attribute(stepKey).toInt() : 1);
    return box;
}

QWidget* doubleEditor(const PropertyItem& item, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(item.attribute(QStringLiteral("decimals")).toInt());
    const QVariant low = item.attribute(minimumKey);
    const QVariant high = item.attribute(maximumKey);
    box->setRange(low.isValid() ? low.toDouble() : -std::numeric_limits<double>::max(),
                  high.isValid() ? high.toDouble() : std::numeric_limits<double>::max());
    box->setSingleStep(item.attribute(stepKey).isValid() ? item.attribute(stepKey).toDouble() : 1.0);
    return box;
}

} // namespace

PropertyDelegate::PropertyDelegate(PropertyModel* model, QObject* parent) : QStyledItemDelegate(parent), model(model)
{
}

void PropertyDelegate::commitNow(QWidget* editor)
{
    emit commitData(editor);
}

QWidget* PropertyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const PropertyItem* item = model->itemAt(index);
    if (!item || index.column() != PropertyModel::ValueColumn)
        return nullptr;
    auto* self = const_cast<PropertyDelegate*>(this);
    switch (item->type()) {
    case PropertyItem::Type::Group:
        return nullptr;
    case PropertyItem::Type::Bool: {
        auto* box = new QCheckBox(parent);
        box->setAutoFillBackground(true);
        connect(box, &QCheckBox::toggled, self, [self, box](bool on) {
            box->setText(boolText(on));
            self->commitNow(box);
        });
        return box;
    }
    case PropertyItem::Type::Int:
        return intEditor(*item, parent);
    case PropertyItem::Type::Double:
        return doubleEditor(*item, parent);
    case PropertyItem::Type::Enum: {
        auto* box = new QComboBox(parent);
        box->addItems(item->enumNames());
        connect(box, &QComboBox::activated, self, [self, box] { self->commitNow(box); });
        return box;
    }
    case PropertyItem::Type::String: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(item->isReadOnly());
        return edit;
    }
    }
    return nullptr;
}

void PropertyDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const PropertyItem* item = model->itemAt(index);
    if (!item)
        return;
    const QSignalBlocker blocker(editor);
    if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        box->setChecked(item->value().toBool());
        box->setText(boolText(box->isChecked()));
    } else if (auto* box = qobject_cast<QSpinBox*>(editor)) {
        box->setValue(item->value().toInt());
    } else if (auto* box = qobject_cast<QDoubleSpinBox*>(editor)) {
        box->setValue(item->value().toDouble());
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        box->setCurrentIndex(item->value().toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(item->value().toString());
    }
}

void PropertyDelegate::setModelData(QWidget* editor, QAbstractItemModel* target, const QModelIndex& index) const
{
    QVariant value;
    if (auto* box = qobject_cast<QCheckBox*>(editor))
        value = box->isChecked();
    else if (auto* box = qobject_cast<QSpinBox*>(editor))
        value = box->value();
    else if (auto* box = qobject_cast<QDoubleSpinBox*>(editor))
        value = box->value();
    else if (auto* box = qobject_cast<QComboBox*>(editor))
        value = box->currentIndex();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && !edit->isReadOnly())
        value = edit->text();
    if (value.isValid())
        target->setData(index, value, Qt::EditRole);
}
