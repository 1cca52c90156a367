#include "messages/DialogParent.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& registered()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget* defaultDialogParent()
{
    return registered();
}

void setDefaultDialogParent(QWidget* window)
{
    registered() = window;
}
