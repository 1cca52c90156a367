#include "document/LegacyLinkTable.h"

#include <QHash>

namespace {

struct Table {
    QList<LegacyLinkTable::Entry> entries;
    QHash<qint32, qsizetype> firstById; // old files may carry thousands of links

    void reindex()
    {
        firstById.clear();
        for (qsizetype i = 0; i < entries.size(); ++i)
            firstById.insert(entries.at(i).id, std::min(i, firstById.value(entries.at(i).id, i)));
    }
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

bool LegacyLinkTable::findPendingLink(qint32 id, Entry& entry)
{
    const auto it = table().firstById.constFind(id);
    if (it == table().firstById.cend())
        return false;
    entry = table().entries.at(*it);
    return true;
}

void LegacyLinkTable::add(Shape* shape, qint32 id)
{
    Table& t = table();
    if (!t.firstById.contains(id))
        t.firstById.insert(id, t.entries.size());
    t.entries.append({shape, id});
}

void LegacyLinkTable::remove(const Shape* shape)
{
    Table& t = table();
    if (t.entries.removeIf([shape](const Entry& e) { return e.shape == shape; }) > 0)
        t.reindex();
}

void LegacyLinkTable::clear()
{
    table().entries.clear();
    table().firstById.clear();
}

qsizetype LegacyLinkTable::size()
{
    return table().entries.size();
}
