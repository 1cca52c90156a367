#pragma once

#include <QStyledItemDelegate>

class PropertyModel;

// The value editors of a property tree: a check box labelled "True" or
// "False" for bool rows, spin boxes for whole and decimal numbers (range,
// step and decimals from the row's attributes), a combo box of the names of
// an enumeration, and a line edit for text (read-only when the row is). A
// check box or a combo box commits at once; spin boxes commit on Enter or
// when the editor closes.
class PropertyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PropertyDelegate(PropertyModel* model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    void commitNow(QWidget* editor);

    PropertyModel* model;
};
