#include "widgets/CornerWidget.h"
#include "ui_CornerWidget.h"

CornerWidget::CornerWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::CornerWidget>())
{
    ui->setupUi(this);
    ui->rb_BL->setChecked(true);
}

CornerWidget::~CornerWidget() = default;

void CornerWidget::on_rb_UR_clicked()
{
    store(2, 0);
}

void CornerWidget::on_rb_UL_clicked()
{
    store(0, 0);
}

void CornerWidget::on_rb_BR_clicked()
{
    store(2, 2);
}

void CornerWidget::on_rb_BL_clicked()
{
    store(0, 2);
}

void CornerWidget::store(int newHorizontal, int newVertical)
{
    horizontal = newHorizontal;
    vertical = newVertical;
}

void CornerWidget::setCorner(int newHorizontal, int newVertical)
{
    store(newHorizontal, newVertical);
    if (QRadioButton* corner = button(horizontal, vertical))
        corner->setChecked(true);
}

void CornerWidget::getCorner(int& outHorizontal, int& outVertical) const
{
    outHorizontal = horizontal;
    outVertical = vertical;
}

void CornerWidget::setTitle(const QString& title)
{
    ui->grpCorner->setTitle(title);
}

QRadioButton* CornerWidget::button(int h, int v) const
{
    if (h == 0 && v == 0)
        return ui->rb_UL;
    if (h == 2 && v == 0)
        return ui->rb_UR;
    if (h == 0 && v == 2)
        return ui->rb_BL;
    if (h == 2 && v == 2)
        return ui->rb_BR;
    return nullptr;
}
