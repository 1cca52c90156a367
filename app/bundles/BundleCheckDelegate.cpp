#include "bundles/BundleCheckDelegate.h"

#include <QEvent>

bool BundleCheckDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && index.column() == 0 &&
        index.flags().testFlag(Qt::ItemIsUserCheckable))
        return true;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
