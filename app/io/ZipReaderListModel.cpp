#include "io/ZipReaderListModel.h"

#include "io/ZipReader.h"

namespace {

constexpr int rightAligned = int(Qt::AlignRight | Qt::AlignVCenter);
constexpr int leftAligned = int(Qt::AlignLeft | Qt::AlignVCenter);

QVariant alignment(int column)
{
    return column == ZipReaderListModel::SizeColumn ? rightAligned : leftAligned;
}

} // namespace

ZipReaderListModel::ZipReaderListModel(const ZipReader* archive, QObject* parent)
    : QAbstractTableModel(parent), reader(archive)
{
}

int ZipReaderListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !reader ? 0 : reader->entryCount();
}

int ZipReaderListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ZipReaderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !reader)
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return reader->entryName(row);
        case SizeColumn:
            return qulonglong(reader->entrySize(row));
        case TypeColumn:
            return reader->isDirectory(row) ? QStringLiteral("Folder") : QStringLiteral("File");
        case TimeColumn:
            return reader->modificationTime(row);
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        return alignment(index.column());
    case Qt::CheckStateRole:
        if (index.column() == NameColumn)
            return checkedRows.contains(row) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

bool ZipReaderListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != NameColumn || role != Qt::CheckStateRole)
        return false;
    if (value.toInt() == Qt::Checked)
        checkedRows.insert(index.row());
    else
        checkedRows.remove(index.row());
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant ZipReaderListModel::headerData(int section, Qt::Orientation, int role) const
{
    static const char* const titles[ColumnCount] = {"Name", "Size", "Type", "Modified"};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(titles[section]);
    if (role == Qt::TextAlignmentRole)
        return alignment(section);
    return QVariant();
}

Qt::ItemFlags ZipReaderListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == NameColumn ? flags | Qt::ItemIsUserCheckable : flags;
}
