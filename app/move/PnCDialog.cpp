#include "move/PnCDialog.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "move/Core_MachineControl.h"

#include "geometry/Rect2.h"
#include "job/PrintAndCutTargets.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

PnCDialog::PnCDialog(AppContext& context, Core_MachineControl& control, const Commands& commands, QWidget* parent)
    : QDialog(parent), context(context), control(control), commands(commands), pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("PnCDialog"));
    setWindowTitle(tr("Print and Cut Wizard"));
    setWindowIcon(QIcon(QStringLiteral(":/res/icons/print_and_cut.png")));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(303, 265);
    pages->setObjectName(QStringLiteral("stackedWidget"));

    setFirst = makeButton("pbSetFirst", tr("Set"));
    setFirst->setIconSize(QSize(45, 45));
    setSecond = makeButton("pbSetSecond", tr("Set"));
    QPushButton* jog = makeButton("pbJogToSel", tr("Jog"));
    QPushButton* scaled = makeButton("pbAlignOutput", tr("Scaled"));
    QPushButton* unscaled = makeButton("pbAlignOutputNoSC", tr("No Scaling"));
    pages->addWidget(makePage(
        "page", {makeColumn(":/res/icons/pnc-target-1.png", tr("Press to Set\nFirst Target Position"), setFirst)}));
    pages->addWidget(makePage(
        "page_2", {makeColumn(":/res/icons/pnc-target-2.png", tr("Press to Set\nSecond Target Position"), setSecond),
                   makeColumn(":/res/icons/arrow-up-6-128.png", tr("Jog To Selection"), jog)}));
    pages->addWidget(
        makePage("page_3", {makeColumn(":/res/icons/pnc_scaled.png", tr("Align Outputs\nScaled"), scaled),
                            makeColumn(":/res/icons/center-both-icon-128.png", tr("Align Outputs\nNo Scaling"),
                                       unscaled)}));
    QPushButton* reset = makeButton("pbReset", tr("Reset Print and Cut"));
    reset->setMaximumHeight(35);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // The page chooses the default button; none while only the second target is valid.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button))
            push->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* targets = new QHBoxLayout;
    targets->setObjectName(QStringLiteral("layTargets"));
    targets->setContentsMargins(0, 0, 0, 0);
    targets->addWidget(pages);
    layout->addLayout(targets);
    layout->addWidget(reset);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(setFirst, &QPushButton::clicked, this, &PnCDialog::on_pbSetFirst_clicked);
    connect(setSecond, &QPushButton::clicked, this, &PnCDialog::on_pbSetSecond_clicked);
    connect(scaled, &QPushButton::clicked, this, &PnCDialog::on_pbAlignOutput_clicked);
    connect(unscaled, &QPushButton::clicked, this, &PnCDialog::on_pbAlignOutputNoSC_clicked);
    connect(reset, &QPushButton::clicked, this, &PnCDialog::on_pbReset_clicked);
    connect(jog, &QPushButton::clicked, this, &PnCDialog::on_pbJogToSel_clicked);
    updatePage();
}

QPushButton* PnCDialog::makeButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QWidget* PnCDialog::makeColumn(const QString& picture, const QString& text, QPushButton* button)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    auto* image = new QLabel(column);
    image->setMaximumSize(60, 60);
    image->setScaledContents(true);
    image->setPixmap(QPixmap(picture));
    auto* label = new QLabel(text, column);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addWidget(label);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    return column;
}

QWidget* PnCDialog::makePage(const char* name, const QList<QWidget*>& columns)
{
    auto* made = new QWidget;
    made->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(made);
    for (QWidget* column : columns)
        layout->addWidget(column);
    return made;
}

int PnCDialog::page() const
{
    return pages->currentIndex();
}

void PnCDialog::updatePage()
{
    const PrintAndCutTargets& targets = printAndCutTargets();
    if (targets.valid1 && targets.valid2) {
        pages->setCurrentIndex(2);
    } else if (targets.valid1) {
        pages->setCurrentIndex(1);
        setSecond->setDefault(true);
    } else if (!targets.valid2) {
        pages->setCurrentIndex(0);
        setFirst->setDefault(true);
    }
}

void PnCDialog::trigger(QAction* action)
{
    if (action)
        action->trigger();
}

void PnCDialog::on_pbSetFirst_clicked()
{
    trigger(commands.setFirst);
    updatePage();
}

void PnCDialog::on_pbSetSecond_clicked()
{
    trigger(commands.setSecond);
    updatePage();
}

void PnCDialog::on_pbAlignOutput_clicked(bool)
{
    trigger(commands.alignScaled);
    accept();
}

void PnCDialog::on_pbAlignOutputNoSC_clicked(bool)
{
    trigger(commands.alignUnscaled);
    accept();
}

void PnCDialog::on_pbReset_clicked()
{
    trigger(commands.reset);
    if (EditWindow* view = context.canvas())
        view->update();
    updatePage();
}

// Near the printed mark of the shape about to become the second target: the
// selection's centre shifted as the first target was (its turn and scale are
// not known yet).
void PnCDialog::on_pbJogToSel_clicked()
{
    const QList<Shape*>& selected = context.selection().list.shapes;
    if (selected.isEmpty())
        return;
    Rect2 bounds = selected.first()->Bounds();
    for (Shape* shape : selected)
        bounds.unite(shape->Bounds());
    const PrintAndCutTargets& targets = printAndCutTargets();
    Point2 point(bounds.x + bounds.w / 2 + targets.actual1.x - targets.target1.x,
                 bounds.y + bounds.h / 2 + targets.actual1.y - targets.target1.y);
    control.SetLaserPosition(point);
}
