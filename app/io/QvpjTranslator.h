#pragma once

#include "io/Translator.h"

// Imports the shapes of another project file into the open project: the
// program's own project files and templates and the sibling product's
// project files. The file is read into a temporary document; its top-level
// shapes come back as one group, in file order, with the layers and other
// properties the project reader gave them. The open project and its layer
// settings stay as they are. Null when the file holds no shape.
class QVPJTranslator : public Translator
{
public:
    QString GetName() const override { return QStringLiteral("QVPJ"); }
    Shape* Import(const char* data, qint64 size) override;
};
