#include "move/ArrowKeyHandler.h"

#include <QKeyEvent>
#include <QWidget>

namespace {
bool isArrowKey(int key) { return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down; }

// The target's own key handling: its event handler (public through QObject)
// calls its key-press handler, without the target's event filters.
void forward(QWidget* target, QKeyEvent* event) { static_cast<QObject*>(target)->event(event); }
} // namespace

ArrowKeyHandler::ArrowKeyHandler(QWidget* targetWidget, QObject* parent) : QObject(parent), target(targetWidget) {}

bool ArrowKeyHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && target) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isArrowKey(key->key())) {
            forward(target, key);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
