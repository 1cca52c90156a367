#include "job/ShapeLinks.h"

void ShapeLinks::clear()
{
    pending.clear();
    filed.clear();
}

void ShapeLinks::reserve(qsizetype more)
{
    pending.reserve(pending.size() + size_t(more));
}

void ShapeLinks::insert(const Shape* path, Shape* shape)
{
    pending.emplace_back(path, shape);
}

Shape* ShapeLinks::value(const Shape* path) const
{
    file();
    return filed.value(path);
}

void ShapeLinks::remove(const Shape* path)
{
    file();
    filed.remove(path);
}

void ShapeLinks::file() const
{
    if (pending.empty())
        return;
    filed.reserve(filed.size() + qsizetype(pending.size()));
    for (const auto& [path, shape] : pending)
        filed.insert(path, shape);
    pending.clear();
}
