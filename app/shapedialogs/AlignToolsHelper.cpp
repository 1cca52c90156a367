#include "shapedialogs/AlignToolsHelper.h"

#include "ui_AlignToolsHelper.h"

AlignToolsHelper::AlignToolsHelper(UndoHistory& history, AlignCommand align, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AlignToolsHelper>()), align(std::move(align)), preview(history)
{
    ui->setupUi(this);
    const auto connectBoth = [this](HoverPushButton* button, void (AlignToolsHelper::*slot)()) {
        connect(button, &QPushButton::pressed, this, slot);
        connect(button, &HoverPushButton::HoverTrigger, this, slot);
    };
    connectBoth(ui->pbAlignTop, &AlignToolsHelper::doAlignTop);
    connectBoth(ui->pbAlignBottom, &AlignToolsHelper::doAlignBottom);
    connectBoth(ui->pbAlignLeft, &AlignToolsHelper::doAlignLeft);
    connectBoth(ui->pbAlignRight, &AlignToolsHelper::doAlignRight);
    connectBoth(ui->pbAlignCenter, &AlignToolsHelper::doAlignCenter);
    connectBoth(ui->pbAlignHCenter, &AlignToolsHelper::doAlignHCenter);
    connectBoth(ui->pbAlignVCenter, &AlignToolsHelper::doAlignVCenter);
}

AlignToolsHelper::~AlignToolsHelper() = default;

void AlignToolsHelper::doAlignTop() { apply(Alignment::Top); }
void AlignToolsHelper::doAlignBottom() { apply(Alignment::Bottom); }
void AlignToolsHelper::doAlignLeft() { apply(Alignment::Left); }
void AlignToolsHelper::doAlignRight() { apply(Alignment::Right); }
void AlignToolsHelper::doAlignCenter() { apply(Alignment::Centres); }
void AlignToolsHelper::doAlignHCenter() { apply(Alignment::HorizontalCentres); }
void AlignToolsHelper::doAlignVCenter() { apply(Alignment::VerticalCentres); }

void AlignToolsHelper::on_AlignToolsHelper_rejected()
{
    preview.takeBack();
}

void AlignToolsHelper::apply(Alignment alignment)
{
    if (alignment == current)
        return;
    preview.takeBack();
    // An alignment that moved nothing pushed nothing: there is no step of
    // ours to take back, and the newest entry is the user's own.
    preview.record([this, alignment] {
        align(alignment);
        return true;
    });
    current = alignment;
}
