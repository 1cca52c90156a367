#include "io/Translator.h"

Shape* Translator::Import(const char*, qint64)
{
    return nullptr;
}

bool Translator::Export(const QList<Shape*>&, QIODevice*)
{
    return false;
}
