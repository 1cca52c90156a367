#include "io/CheckedWrite.h"

#include <QIODevice>

bool writeAllBytes(QIODevice* device, QByteArrayView bytes)
{
    if (!device)
        return false;
    if (bytes.isEmpty())
        return true;
    return device->write(bytes.data(), bytes.size()) == bytes.size();
}
