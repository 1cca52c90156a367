#pragma once

#include <QSortFilterProxyModel>

// The font manager's view of the shared font model: one category
// (FontStandardItemModel::Category) and a search text, ignoring case.
class FontSortFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit FontSortFilterModel(QObject* parent = nullptr);

    void setSearchText(const QString& text);
    void setCategory(int number);
    int category() const { return shownCategory; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int shownCategory = 4; // Active
    QString searchText;
};
