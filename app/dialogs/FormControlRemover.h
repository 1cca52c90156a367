#pragma once

#include <QList>
#include <QSet>

class QLayout;
class QWidget;

// Takes controls that the device cannot use out of a dialog's layouts, so that
// no gap stays where they were: a layout left empty leaves its parent layout
// too. A removed control never returns while the dialog lives.
class FormControlRemover
{
public:
    explicit FormControlRemover(QWidget* dialog);

    void remove(QWidget* widget);
    void remove(std::initializer_list<QWidget*> widgets);
    bool isRemoved(const QWidget* widget) const { return removed.contains(widget); }
    // Shows a widget unless it was removed; a removed one stays hidden (logged).
    void keep(QWidget* widget, bool visible);

private:
    void collectLayouts();
    void dropEmptyLayout(QLayout* layout);

    QWidget* dialog;
    QSet<const QWidget*> removed;
    QList<QLayout*> layouts;
    bool collected = false;
};
