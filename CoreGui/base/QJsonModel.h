#pragma once

#include "base/JsonTreeItem.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <memory>

// Any JSON document as a two-column tree model (key, value) for a tree view;
// scalar values are editable in place (the text only: the document the model
// was loaded from is not changed). The support-data viewer shows decoded
// support data through it.
class QJsonModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit QJsonModel(QObject* parent = nullptr);
    ~QJsonModel() override;

    // Replaces the tree with the document in bytes (an object or an array);
    // false, the tree unchanged and a debug line, when they do not parse.
    bool loadJson(const QByteArray& bytes);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The node of an index; the top node for an invalid one.
    JsonTreeItem* itemAt(const QModelIndex& index) const;

    std::unique_ptr<JsonTreeItem> root;
    QStringList headers;
};
