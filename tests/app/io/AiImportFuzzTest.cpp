#include "app/io/TranslatorSetup.h"
#include "AiImportFixture.h"
#include "TestPaths.h"
#include "ImportFuzz.h"

#include "clipboard/TranslatorDescriptor.h"

#include <gtest/gtest.h>

// Damaged copies of the Illustrator and PDF fixtures (the seeds of the fuzz
// harness, TranslatorImportFuzzer --ext=ai or --ext=pdf) never crash, hang
// or decode beyond the import's budget; the fixtures themselves draw.
TEST_F(AiImportTest, DamagedIllustratorAndPdfFixtures)
{
    const ImportLimits limits = ImportLimits::reduced();
    QList<std::pair<QString, QByteArray>> fixtures{{"drawing.ai", importFixture(QStringLiteral("drawing.ai"))},
                                                   {"drawing.pdf", importFixture(QStringLiteral("drawing.pdf"))}};
    // The content fixtures: paths, fills, transforms, every image kind, and
    // text in embedded fonts (damaged programs go to FreeType).
    for (const char* name : {"strokes.pdf", "fills.pdf", "transforms.pdf", "alpha.pdf", "dct.pdf", "gray.pdf",
                             "indexed.pdf", "inline.pdf", "g4.pdf", "text.pdf"}) {
        QFile file(testpaths::testData(QStringLiteral("pdf/")) + QLatin1String(name));
        fixtures.append({QLatin1String(name), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
    }
    for (const auto& [name, bytes] : fixtures) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_NE(import(bytes, limits), nullptr);
        forEachImportFuzzCopy(bytes, [&](const QByteArray& copy) {
            std::unique_ptr<Translator> translator(
                createTranslatorForExtension(QStringLiteral("pdf"), TranslatorImport));
            setUpAsTheProgram(*translator);
            translator->limits = limits;
            translator->silentErrors = true;
            auto* ai = static_cast<AITranslator*>(translator.get());
            ai->pageChooser.ctrlHeld = [] { return true; };
            std::unique_ptr<Shape> shape(translator->Import(copy.constData(), copy.size()));
            EXPECT_GE(ai->decoding.bytesLeft, 0);
            EXPECT_LE(ai->shapesCreated, limits.maxShapes);
        });
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
