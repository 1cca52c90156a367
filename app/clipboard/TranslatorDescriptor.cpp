#include "clipboard/TranslatorDescriptor.h"

#include "io/AITranslator.h"
#include "io/DxfTranslator.h"
#include "io/GCodeTranslator.h"
#include "io/HpglTranslator.h"
#include "io/QvpjTranslator.h"
#include "io/RdTranslator.h"
#include "io/ScProTranslator.h"
#include "io/SvgTranslator.h"
#include "io/Translator.h"

MinList& translatorRegistry()
{
    // Created on first use, so it exists whichever descriptor is built first.
    static MinList list(false);
    return list;
}

TranslatorDescriptor::TranslatorDescriptor(const QString& entryName, const QStringList& entryExtensions,
                                           bool importable, bool exportable, TranslatorFactory entryFactory)
    : name(entryName), extensions(entryExtensions), canImport(importable ? 1 : 0), canExport(exportable ? 1 : 0),
      factory(entryFactory)
{
    MinList& list = translatorRegistry();
    list.insertAfter(list.tail, this);
}

// Descriptors live until exit and are never unlinked.
TranslatorDescriptor::~TranslatorDescriptor() = default;

bool TranslatorDescriptor::serves(const QString& extension, int mode) const
{
    const bool modeAllowed = (mode == TranslatorImport && canImport) || (mode == TranslatorExport && canExport);
    return modeAllowed && extensions.contains(extension, Qt::CaseInsensitive);
}

namespace {

// Defined beside the lookups, so that every program using the registry links
// them in; objects of one file are constructed in definition order, which is
// the registration order. The two DXF entries differ only in the name of
// their export filter; a lookup by "dxf" always meets the legacy one first.
// PDF and SignCut files are read by the Illustrator translator.
Translator* makeAiTranslator()
{
    return new AITranslator;
}
TranslatorDescriptor illustratorDescriptor(QStringLiteral("Illustrator"), {QStringLiteral("ai")}, true, true,
                                           makeAiTranslator);
TranslatorDescriptor pdfDescriptor(QStringLiteral("PDF"), {QStringLiteral("pdf")}, true, false, makeAiTranslator);
TranslatorDescriptor signCutDescriptor(QStringLiteral("SignCut"), {QStringLiteral("sc")}, true, false,
                                       makeAiTranslator);
Translator* makeDxfTranslator()
{
    return new DXFTranslator;
}
TranslatorDescriptor legacyDxfDescriptor(QStringLiteral("AutoCAD Legacy DXF"), {QStringLiteral("dxf")}, true, true,
                                         makeDxfTranslator);
TranslatorDescriptor modernDxfDescriptor(QStringLiteral("AutoCAD Modern DXF"), {QStringLiteral("dxf")}, true, true,
                                         makeDxfTranslator);
TranslatorDescriptor gcodeDescriptor(QStringLiteral("GCode File"),
                                     {QStringLiteral("gc"), QStringLiteral("gcode"), QStringLiteral("nc")}, true,
                                     false, [] () -> Translator* { return new GCodeTranslator; });
TranslatorDescriptor hpglDescriptor(QStringLiteral("HPGL Plot"), {QStringLiteral("hpgl"), QStringLiteral("plt")}, true,
                                    false, [] () -> Translator* { return new HPGLTranslator; });
TranslatorDescriptor ruidaDescriptor(QStringLiteral("Ruida UFile"), {QStringLiteral("rd")}, true, false,
                                     [] () -> Translator* { return new RDTranslator; });
TranslatorDescriptor signCutProDescriptor(QStringLiteral("SignCut Pro"), {QStringLiteral("scpro2")}, true, false,
                                          [] () -> Translator* { return new SCProTranslator; });
TranslatorDescriptor svgDescriptor(QStringLiteral("SVG"), {QStringLiteral("svg")}, true, true,
                                   [] () -> Translator* { return new SVGTranslator; });
TranslatorDescriptor projectDescriptor(QStringLiteral("QVPJ"),
                                       {QStringLiteral("qvpj"), QStringLiteral("qvpj2"), QStringLiteral("sorv"),
                                        QStringLiteral("qvt")},
                                       true, false, [] () -> Translator* { return new QVPJTranslator; });

// The part after the last "." (all of it without one), lower-cased.
QString lowerSuffix(const QString& text)
{
    return text.mid(text.lastIndexOf(QLatin1Char('.')) + 1).toLower();
}

} // namespace

const TranslatorDescriptor* firstTranslatorDescriptor()
{
    return static_cast<const TranslatorDescriptor*>(translatorRegistry().head);
}

const TranslatorDescriptor* findTranslatorDescriptor(const QString& extension, int mode)
{
    for (const TranslatorDescriptor* entry = firstTranslatorDescriptor(); entry; entry = entry->nextDescriptor()) {
        if (entry->serves(extension, mode))
            return entry;
    }
    return nullptr;
}

Translator* createTranslatorForExtension(const QString& extension, int mode)
{
    const TranslatorDescriptor* entry = findTranslatorDescriptor(extension, mode);
    return entry && entry->factory ? entry->factory() : nullptr;
}

const QStringList& imageFileExtensions()
{
    static const QStringList extensions{
        QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("tga"), QStringLiteral("webp"),
    };
    return extensions;
}

bool isImportableExtension(const QString& text)
{
    return findTranslatorDescriptor(text, TranslatorImport) || isImageExtension(text);
}

bool isImageExtension(const QString& text)
{
    return imageFileExtensions().contains(lowerSuffix(text));
}
