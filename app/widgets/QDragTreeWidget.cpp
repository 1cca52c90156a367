#include "widgets/QDragTreeWidget.h"

#include <QDropEvent>

QDragTreeWidget::QDragTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

QDragTreeWidget::~QDragTreeWidget() = default;

void QDragTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    draggedItem = currentItem();
    QTreeWidget::dragEnterEvent(event);
}

void QDragTreeWidget::dropEvent(QDropEvent* event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.row() < 0 || target.column() < 0 || !target.model()) {
        draggedItem = nullptr; // below the last row: nothing to move onto
        return;
    }
    if (draggedItem && !draggedItem->parent()) {
        const int from = indexOfTopLevelItem(draggedItem);
        const int to = target.row();
        if (from >= 0 && from != to) {
            takeTopLevelItem(from);
            insertTopLevelItem(to, draggedItem);
            emit itemMoved(from, to);
        }
    }
    draggedItem = nullptr;
}
