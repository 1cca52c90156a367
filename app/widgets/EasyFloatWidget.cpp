#include "widgets/EasyFloatWidget.h"

#include "theme/ThemeStyleSheets.h"
#include "widgets/UnitSpinBoxes.h"

#include <QAction>
#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

EasyFloatWidget::EasyFloatWidget(const QString& text, const QList<float>& presets, Qt::Orientation orientation,
                                 QWidget* parent)
    : QWidget(parent)
    , box(new QDoubleSpinBox(this))
    , caption(new QLabel(text, this))
    , presetValues(presets)
    , button(new QPushButton(this))
    , menu(new QMenu(this))
{
    const bool horizontal = orientation == Qt::Horizontal;
    caption->setAlignment(horizontal ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    auto* layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    button->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("EasyFloatWidgetMnuButton")));

    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(button);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->addWidget(caption);
    layout->addLayout(row);

    button->setMenu(menu);
    for (float value : presetValues) {
        auto* action = new QAction(QString::number(value, 'g', 6), this);
        connect(action, &QAction::triggered, this, &EasyFloatWidget::_onActionTriggered);
        presetActions.append(action);
        menu->addAction(action);
    }
    if (!horizontal)
        layout->addStretch();
    // The box's own range (to 99.99) would cut the preset 100 short.
    EasyFloatWidget::setupSpinBox();
    connect(box, &QDoubleSpinBox::valueChanged, this, [this](double value) { emit valueChanged(float(value)); });
}

EasyFloatWidget::~EasyFloatWidget() = default;

void EasyFloatWidget::setupSpinBox()
{
    setSpinBoxRange(box, 0.0, 1000.0, 5.0, 1);
}

void EasyFloatWidget::_onActionTriggered()
{
    const qsizetype index = presetActions.indexOf(qobject_cast<QAction*>(sender()));
    if (index >= 0)
        box->setValue(presetValues.at(index));
}

void EasyFloatWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A square as tall as the box.
    const int side = box->height();
    button->setMinimumSize(side, side);
    button->setMaximumSize(side, side);
}
