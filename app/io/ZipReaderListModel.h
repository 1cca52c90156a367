#pragma once

#include <QAbstractTableModel>
#include <QSet>

class ZipReader;

// The entries of an archive as a flat list in four columns: name (with a
// check box), size, "Folder" or "File", and modification time.
class ZipReaderListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, TimeColumn = 3, ColumnCount = 4 };

    // The reader is not owned and must outlive the model; none shows no rows.
    explicit ZipReaderListModel(const ZipReader* reader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the check box of column 0.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const ZipReader* reader = nullptr;
    QSet<int> checkedRows;
};
