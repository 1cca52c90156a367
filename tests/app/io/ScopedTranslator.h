#pragma once

#include "clipboard/TranslatorDescriptor.h"

// A format for one test, linked at the end of the art format registry, then
// unlinked.
struct ScopedTranslator : TranslatorDescriptor {
    ScopedTranslator(const QString& name, const QStringList& extensions, bool importable, bool exportable,
                     TranslatorFactory factory)
        : TranslatorDescriptor(name, extensions, importable, exportable, factory)
    {
    }
    ~ScopedTranslator() override { translatorRegistry().remove(this); }
};
