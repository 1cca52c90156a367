#include "shapedialogs/ShapePropertiesWidget.h"
#include "context/ProjectSession.h"
#include "ui_ShapePropertiesWidget.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"

#include "base/DisplayUnits.h"
#include "shapes/GroupShape.h"
#include "undo/UndoChangeShapeProperties.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"
#include "undo/UndoShapeLEEvents.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int EditorMinimumWidth = 50;
// A float row spanning at most this much gets 4 decimals, a wider one 3.
constexpr double FineRangeSpan = 10.0;

bool isFloatKind(int kind)
{
    return kind == PropertyFloat || kind == PropertyLength;
}

// A length row shows display units; the shapes keep millimetres.
double displayFactor(const DisplayUnits& units, int kind)
{
    return kind == PropertyLength ? double(units.distanceFactor) : 1.0;
}

double propertyValue(const Shape& shape, int kind, int index)
{
    if (isFloatKind(kind)) {
        float value = 0.0f;
        shape.GetPropertyFloat(index, value);
        return value;
    }
    int value = 0;
    shape.GetPropertyInt(index, value);
    return value;
}

QVariant typedValue(int kind, double value)
{
    return isFloatKind(kind) ? QVariant(float(value)) : QVariant(int(value));
}

int undoValueType(int kind)
{
    switch (kind) {
    case PropertyBool:
        return UndoChangeShapeProperties::FlagValue;
    case PropertyInt:
        return UndoChangeShapeProperties::IntValue;
    default:
        return UndoChangeShapeProperties::FloatValue;
    }
}

// Whether a shape of the list, or one inside a listed group (as the undo
// step reaches them), fails the test.
template <class Test>
bool anyShapeFails(const QList<Shape*>& list, const Test& test)
{
    for (Shape* shape : list) {
        if (!test(*shape))
            return true;
        if (shape->GetType() == ShapeKind::Group) {
            QList<Shape*> below;
            for (MinNode* node = static_cast<GroupShape*>(shape)->children.head; node; node = node->next)
                below.append(static_cast<Shape*>(node));
            if (anyShapeFails(below, test))
                return true;
        }
    }
    return false;
}

bool sameInfo(const std::optional<ShapePropertyInfo>& a, const std::optional<ShapePropertyInfo>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->index == b->index && a->name == b->name && a->toolTip == b->toolTip && a->kind == b->kind &&
           a->minimum == b->minimum && a->maximum == b->maximum && a->step == b->step && a->flag == b->flag;
}

bool showsMulti(const QAbstractSpinBox* box, double value, double minimum)
{
    return !box->specialValueText().isEmpty() && value == minimum;
}

QString fourDecimals(double value)
{
    return QString::number(value, 'f', 4);
}

} // namespace

ShapePropertiesWidget::ShapePropertiesWidget(AppContext& context, QWidget* parent)
    : QDockWidget(parent), context(context), ui(new Ui::ShapePropertiesWidget)
{
    ui->setupUi(this);
    followSelection();
}

ShapePropertiesWidget::~ShapePropertiesWidget()
{
    delete ui;
}

void ShapePropertiesWidget::updateFromSelection()
{
    shapes = context.selection().list.shapes;
    sameKind = true;
    multi = shapes.size() > 1;
    if (shapes.size() == 1 && shapes.first()->GetType() == ShapeKind::Group) {
        // A group shows the base rows, and its edits reach every shape inside it.
        multi = true;
        sameKind = false;
    }
    for (const Shape* shape : std::as_const(shapes))
        if (shape->GetType() != shapes.first()->GetType())
            sameKind = false;
    rebuildRows();
}

bool ShapePropertiesWidget::shapesStale() const
{
    return shapes != context.selection().list.shapes;
}

void ShapePropertiesWidget::rebuildRows()
{
    // A list taken before a selection change the dock has not seen yet
    // may hold shapes that are gone: read the current one first.
    if (shapesStale()) {
        updateFromSelection();
        return;
    }
    rebuilding = true;
    const int count = shownPropertyCount();
    if (count == descriptions.size() && sameDescriptions(count)) {
        rebuilding = false;
        selectionDirty = false;
        refreshValues();
        return;
    }
    removeRows();
    descriptions.clear();
    descriptions.resize(count);
    for (int i = 0; i < count; ++i) {
        ShapePropertyInfo info;
        if (!shapes.first()->PropertyInfo(i, info))
            continue;
        descriptions[i] = info;
        if (info.kind >= PropertyBool && info.kind <= PropertyLength)
            addRow(info);
    }
    ui->gridLayout->setColumnStretch(0, 3);
    ui->gridLayout->setColumnStretch(1, 1);
    for (const Row& row : std::as_const(rows))
        showValue(row, false);
    rebuilding = false;
    selectionDirty = false;
    valuesDirty = false;
}

int ShapePropertiesWidget::shownPropertyCount() const
{
    if (shapes.isEmpty())
        return 0;
    // A shape that cannot say how many properties it has shows none.
    try {
        return !multi || sameKind ? shapes.first()->PropertyCount() : shapes.first()->Shape::PropertyCount();
    } catch (const std::runtime_error& error) {
        qDebug().noquote() << "Shape Properties exception: " + QString::fromLocal8Bit(error.what());
        return 0;
    }
}

bool ShapePropertiesWidget::sameDescriptions(int count) const
{
    for (int i = 0; i < count; ++i) {
        ShapePropertyInfo info;
        std::optional<ShapePropertyInfo> now;
        if (shapes.first()->PropertyInfo(i, info))
            now = info;
        if (!sameInfo(now, descriptions.at(i)))
            return false;
    }
    return true;
}

void ShapePropertiesWidget::removeRows()
{
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        // Later: an editor's own change may have led here.
        for (QWidget* widget : {static_cast<QWidget*>(row->label), row->editor}) {
            ui->gridLayout->removeWidget(widget);
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    }
    rows.clear();
}

void ShapePropertiesWidget::addRow(const ShapePropertyInfo& info)
{
    Row row{info.kind, info.index, new QLabel(info.name, ui->dwContents), nullptr};
    row.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (info.kind == PropertyInt) {
        auto* box = new QSpinBox(ui->dwContents);
        box->setKeyboardTracking(false);
        box->setRange(info.minimum.toInt(), info.maximum.toInt());
        box->setSingleStep(info.step.toInt());
        connect(box, &QSpinBox::valueChanged, this, &ShapePropertiesWidget::spinBox_valueChanged);
        row.editor = box;
    } else if (isFloatKind(info.kind)) {
        auto* box = new QDoubleSpinBox(ui->dwContents);
        const double minimum = info.minimum.toFloat();
        const double maximum = info.maximum.toFloat();
        box->setDecimals(std::abs(maximum - minimum) <= FineRangeSpan ? 4 : 3);
        box->setKeyboardTracking(false);
        box->setRange(minimum, maximum);
        box->setSingleStep(info.step.toFloat());
        connect(box, &QDoubleSpinBox::valueChanged, this, &ShapePropertiesWidget::doubleSpinBox_valueChanged);
        row.editor = box;
    } else {
        auto* box = new QCheckBox(ui->dwContents);
        connect(box, &QCheckBox::clicked, this, &ShapePropertiesWidget::boolCheckbox_valueChanged);
        row.editor = box;
    }
    for (QWidget* widget : {static_cast<QWidget*>(row.label), row.editor}) {
        widget->setMinimumWidth(EditorMinimumWidth);
        if (!info.toolTip.isEmpty())
            widget->setToolTip(info.toolTip);
    }
    ui->gridLayout->addWidget(row.label, info.index, 0);
    ui->gridLayout->addWidget(row.editor, info.index, 1);
    rows.append(row);
}

void ShapePropertiesWidget::refreshValues()
{
    if (shapesStale()) {
        updateFromSelection();
        return;
    }
    valuesDirty = false;
    rebuilding = true;
    for (const Row& row : std::as_const(rows))
        showValue(row, true);
    rebuilding = false;
}

// The first shape's value, or "multi" when a multiple selection holds
// several; with onlyWhenChanged the editor keeps a value that shows the same.
void ShapePropertiesWidget::showValue(const Row& row, bool onlyWhenChanged)
{
    const double value = propertyValue(*shapes.first(), row.kind, row.index);
    const bool mixed = multi && !Shape::ListSharesProperty(row.index, row.kind, typedValue(row.kind, value), shapes);
    if (auto* box = qobject_cast<QSpinBox*>(row.editor)) {
        box->setSpecialValueText(mixed ? tr("multi") : QString());
        const int shown = mixed ? box->minimum() : int(value);
        if (!onlyWhenChanged || box->value() != shown)
            box->setValue(shown);
    } else if (auto* box = qobject_cast<QDoubleSpinBox*>(row.editor)) {
        box->setSpecialValueText(mixed ? tr("multi") : QString());
        const double shown = mixed ? box->minimum() : value * displayFactor(context.project().designUnits(), row.kind);
        if (!onlyWhenChanged || QString::number(box->value(), 'f', 2) != QString::number(shown, 'f', 2))
            box->setValue(shown);
    } else if (auto* box = qobject_cast<QCheckBox*>(row.editor)) {
        box->setTristate(mixed);
        const Qt::CheckState state = mixed ? Qt::PartiallyChecked : value != 0.0 ? Qt::Checked : Qt::Unchecked;
        if (!onlyWhenChanged || box->checkState() != state)
            box->setCheckState(state);
    }
}

void ShapePropertiesWidget::spinBox_valueChanged(int)
{
    if (rebuilding)
        return;
    for (const Row& row : std::as_const(rows)) {
        auto* box = qobject_cast<QSpinBox*>(row.editor);
        if (!box || showsMulti(box, box->value(), box->minimum()))
            continue;
        if (!Shape::ListSharesProperty(row.index, PropertyInt, box->value(), shapes))
            applyProperty(row.index, PropertyInt, box->value());
    }
}

void ShapePropertiesWidget::doubleSpinBox_valueChanged(double)
{
    if (rebuilding)
        return;
    for (const Row& row : std::as_const(rows)) {
        auto* box = qobject_cast<QDoubleSpinBox*>(row.editor);
        if (!box || showsMulti(box, box->value(), box->minimum()))
            continue;
        const double value = box->value() / displayFactor(context.project().designUnits(), row.kind);
        const QString text = fourDecimals(value);
        const bool differs = anyShapeFails(shapes, [&](const Shape& shape) {
            return fourDecimals(propertyValue(shape, row.kind, row.index)) == text;
        });
        if (differs)
            applyProperty(row.index, row.kind, value);
    }
}

void ShapePropertiesWidget::boolCheckbox_valueChanged(bool)
{
    if (rebuilding)
        return;
    for (const Row& row : std::as_const(rows)) {
        auto* box = qobject_cast<QCheckBox*>(row.editor);
        if (!box || box->checkState() == Qt::PartiallyChecked)
            continue;
        const int state = box->isChecked() ? 1 : 0;
        if (Shape::ListSharesProperty(row.index, PropertyBool, state, shapes))
            continue;
        box->setTristate(false);
        applyProperty(row.index, PropertyBool, state);
    }
}

void ShapePropertiesWidget::applyProperty(int index, int kind, double value)
{
    UndoHistory& history = context.undo();
    const int valueType = undoValueType(kind);
    if (!multi) {
        history.push(new UndoChangeShapeProperties(shapes.first(), index, valueType, value, true));
        return;
    }
    // Each shape's step walks into groups itself. The refresh is announced on
    // both sides of the changes, so the window and the dock read the values
    // as they are after them whether the group is undone or redone.
    history.beginGroup();
    history.setGroupName(tr("Edit Shape Properties"));
    history.push(new UndoShapeLEEvents);
    const QList<Shape*> targets = shapes;
    for (Shape* shape : targets)
        history.push(new UndoChangeShapeProperties(shape, index, valueType, value, false));
    history.push(new UndoShapeLEEvents);
    history.endGroup();
}

void ShapePropertiesWidget::followSelection()
{
    // While hidden the dock only marks what to redo when it is next painted.
    connect(&context.project(), &ProjectSession::selectionChanged, this, [this] {
        if (visibleRegion().isEmpty())
            selectionDirty = true;
        else
            updateFromSelection();
    });
    connect(&context.project(), &ProjectSession::shapePropertiesChanged, this, [this] {
        if (visibleRegion().isEmpty())
            valuesDirty = true;
        else if (selectionDirty)
            updateFromSelection();
        else
            refreshValues();
    });
}

void ShapePropertiesWidget::paintEvent(QPaintEvent* event)
{
    if (selectionDirty)
        updateFromSelection();
    else if (valuesDirty)
        refreshValues();
    QDockWidget::paintEvent(event);
}

void ShapePropertiesWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDockWidget::changeEvent(event);
}
