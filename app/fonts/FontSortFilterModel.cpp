#include "fonts/FontSortFilterModel.h"

#include "fonts/FontStandardItemModel.h"

FontSortFilterModel::FontSortFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(true);
}

void FontSortFilterModel::setSearchText(const QString& text)
{
    if (text == searchText)
        return;
    searchText = text;
    invalidateFilter();
}

void FontSortFilterModel::setCategory(int number)
{
    if (number == shownCategory)
        return;
    shownCategory = number;
    invalidateFilter();
}

bool FontSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!row.isValid())
        return false;
    if (!searchText.isEmpty() && !row.data(Qt::DisplayRole).toString().contains(searchText, Qt::CaseInsensitive))
        return false;
    return FontStandardItemModel::inCategory(shownCategory, row.data(FontStandardItemModel::FlagsRole).value<quint32>());
}
