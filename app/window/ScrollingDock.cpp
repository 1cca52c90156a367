#include "window/ScrollingDock.h"

#include "widgets/WheelNeedsFocus.h"

#include <QDockWidget>
#include <QScrollArea>

void scrollDockContents(QDockWidget& dock)
{
    QWidget* contents = dock.widget();
    if (!contents || qobject_cast<QScrollArea*>(contents))
        return;
    auto* scroll = new QScrollArea(&dock);
    scroll->setObjectName(dock.objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dock is as wide as its contents need; only its height may give.
    scroll->setMinimumWidth(contents->minimumSizeHint().width());
    dock.setWidget(scroll);
    scroll->setWidget(contents);
    takeWheelOnlyWhenFocused(*contents);
}
