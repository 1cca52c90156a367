#include "widgets/WheelNeedsFocus.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWheelEvent>
#include <QWidget>

namespace {

// The scroll area the box sits in, if any.
QAbstractScrollArea* enclosingScrollArea(QWidget* box)
{
    for (QWidget* parent = box->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            return area;
    return nullptr;
}

// One filter for all boxes of the program: it holds no state.
class WheelNeedsFocusFilter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* box = static_cast<QWidget*>(watched);
        QAbstractScrollArea* area = enclosingScrollArea(box);
        if (box->hasFocus() || !area)
            return false;
        // The panel scrolls as if the box were not there.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QWheelEvent forwarded(area->viewport()->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                              wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                              wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(area->viewport(), &forwarded);
        return true;
    }
};

QObject& wheelFilter()
{
    static WheelNeedsFocusFilter filter;
    return filter;
}

void guard(QWidget* box)
{
    // Wheel focus would let the wheel itself give the focus.
    if (box->focusPolicy() == Qt::WheelFocus)
        box->setFocusPolicy(Qt::StrongFocus);
    box->removeEventFilter(&wheelFilter());
    box->installEventFilter(&wheelFilter());
}

} // namespace

void takeWheelOnlyWhenFocused(QWidget& panel)
{
    for (QAbstractSpinBox* box : panel.findChildren<QAbstractSpinBox*>())
        guard(box);
    for (QComboBox* box : panel.findChildren<QComboBox*>())
        guard(box);
}
