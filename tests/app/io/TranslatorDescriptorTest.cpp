#include "app/io/ScopedTranslator.h"
#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Registered {
    const char* name;
    QStringList extensions;
    bool canImport;
    bool canExport;
};

class TestTranslator : public Translator
{
public:
    QString GetName() const override { return QStringLiteral("Test"); }
};

Translator* makeTestTranslator()
{
    return new TestTranslator;
}

// A descriptor linked at the tail of the registry for one test, then unlinked.
struct ScopedDescriptor : ScopedTranslator {
    ScopedDescriptor(const QStringList& extensions, bool importable, bool exportable)
        : ScopedTranslator(QStringLiteral("Test"), extensions, importable, exportable, makeTestTranslator)
    {
    }
};

} // namespace

TEST(TranslatorRegistry, ListsTheFormatsInTheirFixedOrder)
{
    const Registered expected[] = {
        {"Illustrator", {"ai"}, true, true},
        {"PDF", {"pdf"}, true, false},
        {"SignCut", {"sc"}, true, false},
        {"AutoCAD Legacy DXF", {"dxf"}, true, true},
        {"AutoCAD Modern DXF", {"dxf"}, true, true},
        {"GCode File", {"gc", "gcode", "nc"}, true, false},
        {"HPGL Plot", {"hpgl", "plt"}, true, false},
        {"Ruida UFile", {"rd"}, true, false},
        {"SignCut Pro", {"scpro2"}, true, false},
        {"SVG", {"svg"}, true, true},
        {"QVPJ", {"qvpj", "qvpj2", "sorv", "qvt"}, true, false},
    };
    const TranslatorDescriptor* entry = firstTranslatorDescriptor();
    for (const Registered& format : expected) {
        ASSERT_NE(entry, nullptr) << format.name;
        EXPECT_EQ(entry->name, QLatin1StringView(format.name));
        EXPECT_EQ(entry->extensions, format.extensions) << format.name;
        EXPECT_EQ(entry->canImport, format.canImport ? 1 : 0) << format.name;
        EXPECT_EQ(entry->canExport, format.canExport ? 1 : 0) << format.name;
        entry = entry->nextDescriptor();
    }
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(translatorRegistry().count, 11u);
    EXPECT_FALSE(translatorRegistry().owns);
}

TEST(TranslatorRegistry, LookupByExtensionAndMode)
{
    struct Case {
        const char* extension;
        int mode;
        const char* found; // entry name, or null
    };
    const Case cases[] = {
        {"dxf", TranslatorImport, "AutoCAD Legacy DXF"}, {"DxF", TranslatorExport, "AutoCAD Legacy DXF"},
        {"dxf", 2, nullptr},                             {"dxf", -1, nullptr},
        {"pdf", TranslatorImport, "PDF"},                {"pdf", TranslatorExport, nullptr},
        {"sc", TranslatorImport, "SignCut"},             {"sc", TranslatorExport, nullptr},
        {"gc", TranslatorImport, "GCode File"},          {"NC", TranslatorImport, "GCode File"},
        {"plt", TranslatorImport, "HPGL Plot"},          {"plt", TranslatorExport, nullptr},
        {"rd", TranslatorImport, "Ruida UFile"},         {"scpro2", TranslatorImport, "SignCut Pro"},
        {"qvt", TranslatorImport, "QVPJ"},               {"qvt", TranslatorExport, nullptr},
        {"ai", TranslatorExport, "Illustrator"},         {"svg", TranslatorExport, "SVG"},
        {"SVG", TranslatorImport, "SVG"},                {"png", TranslatorImport, nullptr},
        {".svg", TranslatorImport, nullptr},             {"", TranslatorImport, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " mode " + std::to_string(c.mode));
        const TranslatorDescriptor* entry = findTranslatorDescriptor(QString::fromLatin1(c.extension), c.mode);
        if (!c.found) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, QLatin1StringView(c.found));
    }
}

TEST(TranslatorRegistry, ImportableAndImageExtensions)
{
    struct Case {
        const char* text;
        bool importable;
        bool image;
    };
    const Case cases[] = {
        {"PNG", true, true},       {"jpeg", true, true},         {"webp", true, true},
        {"SVG", true, false},      {"scpro2", true, false},      {"drawing.svg", false, false},
        {"photo.TIF", true, true}, {"archive.tar.gz", false, false}, {"", false, false},
        {"txt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isImportableExtension(QString::fromLatin1(c.text)), c.importable);
        EXPECT_EQ(isImageExtension(QString::fromLatin1(c.text)), c.image);
    }
    EXPECT_EQ(imageFileExtensions(), (QStringList{"bmp", "jpg", "jpeg", "png", "gif", "tif", "tiff", "tga", "webp"}));
}

TEST(TranslatorRegistry, CreatesFromTheFirstQualifyingEntrysFactory)
{
    // Illustrator, PDF and SignCut files share one translator.
    for (const char* extension : {"ai", "PDF", "sc"}) {
        std::unique_ptr<Translator> made(createTranslatorForExtension(QString::fromLatin1(extension), TranslatorImport));
        ASSERT_NE(made, nullptr) << extension;
        EXPECT_EQ(made->GetName(), QStringLiteral("Illustrator"));
    }
    std::unique_ptr<Translator> dxf(createTranslatorForExtension(QStringLiteral("DXF"), TranslatorImport));
    ASSERT_NE(dxf, nullptr);
    EXPECT_EQ(dxf->GetName(), QStringLiteral("AutoCAD DXF"));
    std::unique_ptr<Translator> svg(createTranslatorForExtension(QStringLiteral("SVG"), TranslatorImport));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->GetName(), QStringLiteral("SVG"));

    const ScopedDescriptor test({QStringLiteral("corvanetest")}, true, false);
    EXPECT_EQ(translatorRegistry().tail, &test);
    std::unique_ptr<Translator> made(createTranslatorForExtension(QStringLiteral("CorvaneTest"), TranslatorImport));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("Test"));
    EXPECT_EQ(createTranslatorForExtension(QStringLiteral("corvanetest"), TranslatorExport), nullptr);
    EXPECT_TRUE(isImportableExtension(QStringLiteral("corvanetest")));
}

TEST(Translator, BaseImportsAndExportsNothing)
{
    TestTranslator translator;
    const char bytes[] = "data";
    EXPECT_EQ(translator.Import(bytes, 4), nullptr);
    EXPECT_FALSE(translator.Export({}, nullptr));
    EXPECT_TRUE(translator.colorMap.entries().isEmpty());
    EXPECT_FALSE(translator.sourceFolder.has_value());
    EXPECT_FALSE(translator.silentErrors);
}

TEST(ImportLimits, ImageSizesAreCheckedWithoutOverflow)
{
    ImportLimits limits;
    limits.maxImagePixels = 1000;
    EXPECT_TRUE(limits.allowsImage(10, 100));
    EXPECT_FALSE(limits.allowsImage(10, 101));
    EXPECT_FALSE(limits.allowsImage(0, 5));
    EXPECT_FALSE(limits.allowsImage(-10, -100));
    EXPECT_FALSE(limits.allowsImage(qint64(1) << 40, qint64(1) << 40));
    const ImportLimits reduced = ImportLimits::reduced();
    const ImportLimits defaults;
    EXPECT_LT(reduced.maxShapes, defaults.maxShapes);
    EXPECT_LT(reduced.maxNestingDepth, defaults.maxNestingDepth);
    EXPECT_LT(reduced.maxDecodedBytes, defaults.maxDecodedBytes);
    EXPECT_LT(reduced.maxImagePixels, defaults.maxImagePixels);
}
