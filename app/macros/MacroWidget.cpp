#include "macros/MacroWidget.h"

#include "macros/MacroManageDialog.h"
#include "context/MachineSession.h"
#include "macros/MacroSend.h"

#include "device/UserDevice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

MacroWidget::MacroWidget(MachineSession& machine, QWidget* parent) : QWidget(parent), machine(machine)
{
    setObjectName(QStringLiteral("MacroWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* contents = new QWidget(scroll);
    auto* column = new QVBoxLayout(contents);
    gridLayout = new QGridLayout;
    for (int c = 0; c < columns; ++c)
        gridLayout->setColumnStretch(c, 1);
    column->addLayout(gridLayout);
    column->addStretch();
    scroll->setWidget(contents);
    outer->addWidget(scroll);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    pbManage = new QPushButton(tr("Manage"), this);
    pbManage->setObjectName(QStringLiteral("pbManage"));
    bottom->addWidget(pbManage);
    outer->addLayout(bottom);
    connect(pbManage, &QPushButton::clicked, this, &MacroWidget::onManageClicked);
    // At its smallest the dock shows one row of buttons, as small as the
    // docks it is tabbed with, so that short screens still fit the window.
    scroll->setMinimumHeight(pbManage->sizeHint().height());
    refreshMacros();
}

void MacroWidget::refreshMacros()
{
    const UserDevice* device = machine.device();
    if (!device)
        return;
    const DeviceMacroList& macros = device->Macros;
    const int n = int(macros.size());
    while (buttons.size() > n) {
        QPushButton* last = buttons.takeLast();
        gridLayout->removeWidget(last);
        last->disconnect();
        last->deleteLater();
    }
    if (n != 0 && placeholder) {
        gridLayout->removeWidget(placeholder);
        placeholder->deleteLater();
        placeholder = nullptr;
    } else if (n == 0 && buttons.isEmpty() && !placeholder) {
        placeholder = new QLabel(tr("Click \"Manage\" to add custom macros."), this);
        gridLayout->addWidget(placeholder, 0, 0);
    }
    for (int i = int(buttons.size()); i < n; ++i) {
        auto* button = new QPushButton(macros.at(i).label, this);
        connect(button, &QPushButton::clicked, this, &MacroWidget::onMacroClicked);
        gridLayout->addWidget(button, i / columns, i % columns);
        buttons.append(button);
    }
    for (int i = 0; i < n; ++i)
        buttons.at(i)->setText(macros.at(i).label);
}

// The grid holds only the buttons, in macro order, whenever there is a macro.
void MacroWidget::onMacroClicked()
{
    auto* button = qobject_cast<QWidget*>(sender());
    sendMacro(machine, button ? gridLayout->indexOf(button) : -1);
}

void MacroWidget::onManageClicked()
{
    const UserDevice* device = machine.device();
    if (!device)
        return;
    auto* dialog = new MacroManageDialog(device->Macros, this);
    connect(dialog, &QDialog::finished, this, &MacroWidget::onManageFinished);
    dialog->open();
}

// Only an accepted dialog changes the record; every dialog is deleted once
// its result is taken, so that Manage clicks do not pile them up.
void MacroWidget::onManageFinished(int result)
{
    auto* dialog = qobject_cast<MacroManageDialog*>(sender());
    if (!dialog)
        return;
    if (UserDevice* device = machine.device(); device && result == QDialog::Accepted) {
        dialog->getMacros(device->Macros);
        refreshMacros();
    }
    dialog->deleteLater();
}
