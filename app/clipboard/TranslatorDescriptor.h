#pragma once

#include "base/MinList.h"

#include <QString>
#include <QStringList>

class Translator;

// Makes a new translator; the caller owns it.
using TranslatorFactory = Translator* (*)();

// The modes of a lookup by extension.
enum TranslatorMode : int {
    TranslatorExport = 0,
    TranslatorImport = 1,
};

// One entry of the art format registry: display name (the label of its
// export filter), extensions without the dot, whether files can be imported
// and shapes exported, and the factory. Entries are static objects built
// before main, in a fixed order that lookups depend on; the registry links
// them without owning them. A format whose translator is not built yet has
// no factory: the file dialogs list it, but no translator is made for it.
class TranslatorDescriptor : public MinNode
{
public:
    TranslatorDescriptor(const QString& entryName, const QStringList& entryExtensions, bool importable,
                         bool exportable, TranslatorFactory entryFactory);
    ~TranslatorDescriptor() override;

    const TranslatorDescriptor* nextDescriptor() const { return static_cast<const TranslatorDescriptor*>(next); }
    // Lists the extension (without regard to case) and passes the mode test.
    bool serves(const QString& extension, int mode) const;

    QString name;
    QStringList extensions;
    quint8 canImport = 0;
    quint8 canExport = 0;
    TranslatorFactory factory = nullptr;
};

// The registry list (non-owning), filled before main.
MinList& translatorRegistry();
const TranslatorDescriptor* firstTranslatorDescriptor();
// The first entry that lists the extension and allows the mode
// (TranslatorImport needs canImport, TranslatorExport canExport, any other
// mode no entry); null when none does.
const TranslatorDescriptor* findTranslatorDescriptor(const QString& extension, int mode);
// A new translator from that entry's factory (owned by the caller), or null.
Translator* createTranslatorForExtension(const QString& extension, int mode);

// The image extensions imported as bitmaps rather than through a translator.
const QStringList& imageFileExtensions();
// Whether the text is an importable extension of the registry (without
// regard to case) or names an image file: the lower-cased part after its
// last "." (all of it when there is none) is an image extension.
bool isImportableExtension(const QString& text);
// The image half of isImportableExtension alone.
bool isImageExtension(const QString& text);
