#include "messages/DialogParent.h"

#include "base/SeamRegistry.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& registered()
{
    static QPointer<QWidget> window;
    return window;
}

const SeamRegistration dialogParentSeam("setDefaultDialogParent", [] { return !registered().isNull(); });
} // namespace

QWidget* defaultDialogParent()
{
    return registered();
}

void setDefaultDialogParent(QWidget* window)
{
    registered() = window;
}
