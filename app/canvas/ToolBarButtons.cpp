#include "canvas/ToolBarButtons.h"
#include "ui_MainWindow.h"

#include "widgets/MultiActionButton.h"
#include "widgets/QNumEntry.h"

#include "base/DisplayUnits.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>

ToolBarButtons::ToolBarButtons(QWidget* window, Ui::MainWindow& form, QObject* parent) : QObject(parent)
{
    createMenuButtons(window, form);
    createRadiusEntry(window, form);
}

void ToolBarButtons::createMenuButtons(QWidget* window, Ui::MainWindow& form)
{
    shapeTools = new MultiActionButton(window);
    for (QAction* shape : {form.actionRectangle, form.actionEllipse, form.actionTriangle, form.actionPentagon,
                           form.actionPolygon, form.actionOctagon, form.actionStar, form.actionDualStar})
        shapeTools->addMenuAction(shape);
    shapeTools->setCurrentAction(form.actionRectangle);
    shapeToolsButtonAction = form.tbTools->insertWidget(form.actionEditNodes, shapeTools);

    boolTools = new MultiActionButton(window);
    for (QAction* boolean :
         {form.actionUnion, form.actionSubtract, form.actionIntersection, form.actionBoolean_Tools})
        boolTools->addMenuAction(boolean);
    boolTools->setCurrentAction(form.actionBoolean_Tools);
    boolToolsButtonAction = form.tbBoolTools->insertWidget(form.actionWeld_Shapes, boolTools);
    // Weld stands in front of the button.
    form.tbBoolTools->removeAction(form.actionWeld_Shapes);
    form.tbBoolTools->insertAction(boolToolsButtonAction, form.actionWeld_Shapes);
}

void ToolBarButtons::createRadiusEntry(QWidget* window, Ui::MainWindow& form)
{
    // The text keeps the window's translation context.
    radiusText = new QLabel(QCoreApplication::translate("MainWindow", "Radius:"), window);
    radiusText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    radius = new QNumEntry(window);
    radius->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    radius->setRange(-990.6f, 990.6f, 1.0f, 2, QNumEntry::Millimetres);
    radius->setRange(-39.0f, 39.0f, 0.125f, 4, QNumEntry::Inches);
    radius->setValue(5.0f);
    if (!designUnits().isMetric())
        radius->setUnits(QNumEntry::Inches);
    // Only the round-corners tool uses them.
    radiusText->setEnabled(false);
    radius->setEnabled(false);
    radiusTextAction = form.tbBoolTools->insertWidget(form.actionEditNodes, radiusText);
    radiusAction = form.tbBoolTools->insertWidget(form.actionEditNodes, radius);
}

float ToolBarButtons::cornerRadius() const
{
    return radius->valueInUnits(QNumEntry::Millimetres, false);
}

void ToolBarButtons::showCornerRadiusControls(bool shown)
{
    for (QAction* action : {radiusTextAction, radiusAction})
        action->setVisible(shown);
}

void ToolBarButtons::setRadiusEnabled(bool labelEnabled, bool entryEnabled)
{
    radiusText->setEnabled(labelEnabled);
    radius->setEnabled(entryEnabled);
}
