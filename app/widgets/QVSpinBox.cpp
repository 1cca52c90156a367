#include "widgets/QVSpinBox.h"

#include <QEvent>

bool QVSpinBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
        return true; // answered here; not accepted, so the shortcut runs
    return QDoubleSpinBox::event(event);
}
