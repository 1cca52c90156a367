#include "dialogs/FormControlRemover.h"

#include <QDebug>
#include <QLayout>
#include <QWidget>

FormControlRemover::FormControlRemover(QWidget* dialog)
    : dialog(dialog)
{
}

void FormControlRemover::collectLayouts()
{
    if (collected)
        return;
    collected = true;
    layouts = dialog->findChildren<QLayout*>();
}

void FormControlRemover::remove(QWidget* widget)
{
    if (!widget || removed.contains(widget))
        return;
    collectLayouts();
    removed.insert(widget);
    for (QLayout* layout : std::as_const(layouts)) {
        if (layout->indexOf(widget) < 0)
            continue;
        layout->removeWidget(widget);
        dropEmptyLayout(layout);
        break;
    }
    widget->hide();
}

void FormControlRemover::remove(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* widget : widgets)
        remove(widget);
}

void FormControlRemover::dropEmptyLayout(QLayout* layout)
{
    while (layout && layout->count() == 0) {
        auto* parentLayout = qobject_cast<QLayout*>(layout->parent());
        if (!parentLayout)
            return;
        parentLayout->removeItem(layout);
        layouts.removeAll(layout);
        layout->deleteLater();
        layout = parentLayout;
    }
}

void FormControlRemover::keep(QWidget* widget, bool visible)
{
    if (removed.contains(widget)) {
        if (visible)
            qDebug() << "removed child being re-added" << widget->objectName();
        return;
    }
    widget->setVisible(visible);
}
