#include "io/Translator.h"

#include <QBuffer>

#include <limits>

Shape* Translator::Import(const char*, qint64)
{
    return nullptr;
}

bool Translator::Export(const QList<Shape*>&, QIODevice*)
{
    return false;
}

bool Translator::openInput(QBuffer& buffer, const char* data, qint64 size)
{
    if (!data || size <= 0)
        return false;
    buffer.setData(data, int(qMin<qint64>(size, std::numeric_limits<int>::max())));
    return buffer.open(QIODevice::ReadOnly);
}
