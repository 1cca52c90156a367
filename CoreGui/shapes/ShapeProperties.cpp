// The base property rows every shape offers: cut-order priority, power scale
// and lock.
#include "shapes/Shape.h"

#include "cutsettings/CutSetting.h"
#include "shapes/ShapePropertyInfo.h"

#include <QCoreApplication>

namespace {

enum BaseRow { RowPriority = 0, RowPowerScale = 1, RowLocked = 2, BaseRowCount = 3 };

bool isToolLayer(const CutSetting* layer)
{
    return layer && layer->IsTool();
}

// Whether one shape (and, for the base rows, every shape below a group) holds the value.
bool shapeHasValue(const Shape& shape, int row, int kind, const QVariant& value);

} // namespace

bool Shape::PropertyInfo(int row, ShapePropertyInfo& info) const
{
    info.index = row;
    info.flag = false;
    info.toolTip.clear();
    switch (row) {
    case RowPriority:
        if (isToolLayer(cutSetting))
            return false;
        info.name = QCoreApplication::translate("Shape", "Cut Order Priority");
        info.toolTip = QCoreApplication::translate(
            "Shape", "Sets the priority of this shape when used with 'Order by Priority'\nin the Cut Optimization "
                     "settings. Lower values are cut first.");
        info.kind = PropertyInt;
        info.minimum = -2000000001;
        info.maximum = 2000000000;
        info.step = 1;
        return true;
    case RowPowerScale:
        if (isToolLayer(cutSetting))
            return false;
        info.name = QCoreApplication::translate("Shape", "Power Scale");
        info.toolTip = QCoreApplication::translate(
            "Shape", "Scales the power used to cut this shape by this\npercentage between Min Power and Max Power");
        info.kind = PropertyFloat;
        info.minimum = -1.0f;
        info.maximum = 100.0f;
        info.step = 1.0f;
        return true;
    case RowLocked:
        info.name = QCoreApplication::translate("Shape", "Locked");
        info.toolTip = QCoreApplication::translate("Shape", "Prevents movement or other changes to this shape.");
        info.kind = PropertyBool;
        info.minimum = 0;
        info.maximum = 1;
        info.step = 1;
        return true;
    default:
        return false;
    }
}

bool Shape::GetPropertyInt(int row, int& value) const
{
    if (row == RowPriority)
        value = cutOrder;
    else if (row == RowLocked)
        value = (stateFlags & Locked) ? 1 : 0;
    return row >= 0 && row < BaseRowCount;
}

bool Shape::GetPropertyFloat(int row, float& value) const
{
    if (row == RowPowerScale)
        value = powerScale * 100.0f;
    return row >= 0 && row < BaseRowCount;
}

bool Shape::SetPropertyInt(int row, int value)
{
    if (row < 0 || row >= BaseRowCount)
        return false;
    if (row == RowPriority)
        cutOrder = value;
    else if (row == RowLocked)
        stateFlags = value ? quint8(stateFlags | Locked) : quint8(stateFlags & ~Locked);
    invalidateProperty();
    return true;
}

bool Shape::SetPropertyFloat(int row, float value)
{
    if (row < 0 || row >= BaseRowCount)
        return false;
    if (row == RowPowerScale)
        powerScale = value / 100.0f;
    invalidateProperty();
    return true;
}

void Shape::invalidateProperty()
{
    cacheFlags |= OwnerInvalidation;
    MarkDirty();
    NotifyDependents();
    cacheFlags |= BoundsStale;
}

namespace {

bool shapeHasValue(const Shape& shape, int row, int kind, const QVariant& value)
{
    switch (row) {
    case RowPriority:
        return shape.cutOrder == value.toInt();
    case RowPowerScale:
        return shape.powerScale == value.toFloat() / 100.0f;
    case RowLocked:
        return bool(shape.stateFlags & Shape::Locked) == (value.toInt() != 0);
    default:
        break;
    }
    ShapePropertyInfo info;
    if (row >= shape.PropertyCount() || !shape.PropertyInfo(row, info) || info.kind != kind)
        return false;
    if (kind == PropertyBool || kind == PropertyInt) {
        int v = 0;
        return shape.GetPropertyInt(row, v) && v == value.toInt();
    }
    float v = 0.0f;
    return shape.GetPropertyFloat(row, v) && v == value.toFloat();
}

} // namespace

bool Shape::ListSharesProperty(int row, int kind, const QVariant& value, const QList<Shape*>& shapes)
{
    for (const Shape* shape : shapes) {
        if (const MinList* children = shape->childShapes()) {
            if (row >= BaseRowCount || !shapeHasValue(*shape, row, kind, value))
                return false;
            QList<Shape*> below;
            for (MinNode* c = children->head; c; c = c->next)
                below.append(static_cast<Shape*>(c));
            if (!ListSharesProperty(row, kind, value, below))
                return false;
            continue;
        }
        if (!shapeHasValue(*shape, row, kind, value))
            return false;
    }
    return true;
}
