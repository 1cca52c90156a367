#pragma once

#include <QStyledItemDelegate>

// The delegate of the import tree: a click's release on a check box of
// column 0 is swallowed, so the delegate never toggles a check itself (the
// import dialog decides what a click checks).
class BundleCheckDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
