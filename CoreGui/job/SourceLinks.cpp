#include "job/SourceLinks.h"

void SourceLinks::clear()
{
    pending.clear();
    filed.clear();
}

void SourceLinks::reserve(qsizetype more)
{
    pending.reserve(pending.size() + size_t(more));
}

void SourceLinks::insert(const Shape* path, Shape* source)
{
    pending.emplace_back(path, source);
}

Shape* SourceLinks::value(const Shape* path) const
{
    file();
    return filed.value(path);
}

void SourceLinks::remove(const Shape* path)
{
    file();
    filed.remove(path);
}

void SourceLinks::file() const
{
    if (pending.empty())
        return;
    filed.reserve(filed.size() + qsizetype(pending.size()));
    for (const auto& [path, source] : pending)
        filed.insert(path, source);
    pending.clear();
}
