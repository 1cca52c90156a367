#include "widgets/CornerWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CornerWidget::CornerWidget(QWidget* parent)
    : QWidget(parent)
    , group(new QGroupBox(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    const char* names[2][2] = {{"rbUpperLeft", "rbUpperRight"}, {"rbBottomLeft", "rbBottomRight"}};
    for (int v = 0; v < 2; ++v)
        for (int h = 0; h < 2; ++h) {
            auto* radio = new QRadioButton(group);
            radio->setObjectName(QLatin1StringView(names[v][h]));
            grid->addWidget(radio, v * 2, h * 2, Qt::AlignCenter);
            buttons[v][h] = radio;
            connect(radio, &QRadioButton::clicked, this, [this, h, v] {
                cornerH = h * 2;
                cornerV = v * 2;
            });
        }
    // The empty middle row and column draw the corners apart.
    grid->setRowMinimumHeight(1, 16);
    grid->setColumnMinimumWidth(1, 16);
    setCorner(0, 2);
}

void CornerWidget::setCorner(int horizontal, int vertical)
{
    const auto valid = [](int position) { return position == 0 || position == 2; };
    if (!valid(horizontal) || !valid(vertical))
        return;
    cornerH = horizontal;
    cornerV = vertical;
    buttons[vertical / 2][horizontal / 2]->setChecked(true);
}

void CornerWidget::getCorner(int& horizontal, int& vertical) const
{
    horizontal = cornerH;
    vertical = cornerV;
}

void CornerWidget::setTitle(const QString& title)
{
    group->setTitle(title);
}

QRadioButton* CornerWidget::button(int horizontal, int vertical) const
{
    return buttons[vertical / 2][horizontal / 2];
}
