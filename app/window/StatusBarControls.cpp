#include "window/StatusBarControls.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "context/WindowTr.h"
#include "prefs/Preferences.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

namespace {

QString handleName(const char* text, const char* padding)
{
    return QCoreApplication::translate("Status Bar", text) + QLatin1String(padding);
}

void storeHandleSwitch(AppContext& context, bool Preferences::*field, bool checked)
{
    if (Preferences* prefs = context.preferences())
        prefs->*field = checked;
    emit context.project().transformsChanged();
}

} // namespace

StatusBarControls::StatusBarControls(QStatusBar* bar, AppContext& context, QObject* parent) : QObject(parent)
{
    move = addHandleSwitch(bar, handleName("Move", "  "), windowTr("Allow drag-movement of selected objects"), 1);
    size = addHandleSwitch(bar, handleName("Size", "  "), windowTr("Allow drag-scaling of selected objects"), 2);
    rotate =
        addHandleSwitch(bar, handleName("Rotate", "  "), windowTr("Allow drag-rotation of selected objects"), 3);
    shear =
        addHandleSwitch(bar, handleName("Shear", "     "), windowTr("Allow drag-shearing of selected objects"), 4);
    const std::pair<QCheckBox*, bool Preferences::*> fields[] = {{move, &Preferences::ShowMoveHandles},
                                                                 {size, &Preferences::ShowScaleHandles},
                                                                 {rotate, &Preferences::ShowRotateHandles},
                                                                 {shear, &Preferences::ShowShearHandles}};
    for (const auto& [box, field] : fields)
        connect(box, &QCheckBox::clicked, this,
                [c = &context, f = field](bool checked) { storeHandleSwitch(*c, f, checked); });
    info = new QLabel(bar);
    info->setMinimumWidth(300);
    message = new QLabel(bar);
    right = new QLabel(bar);
    bar->addWidget(info, 5);
    bar->addWidget(message, 6);
    bar->addWidget(right, 2);
}

QCheckBox* StatusBarControls::addHandleSwitch(QStatusBar* bar, const QString& text, const QString& toolTip,
                                              int stretch)
{
    auto* box = new QCheckBox(text, bar);
    box->setChecked(true);
    box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    box->setToolTip(toolTip);
    bar->addWidget(box, stretch);
    return box;
}
