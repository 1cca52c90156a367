#include "AiImportFixture.h"
#include "ImportFuzz.h"

#include "io/TranslatorDescriptor.h"

#include <gtest/gtest.h>

// Damaged copies of the Illustrator and PDF fixtures (the seeds of the fuzz
// harness, TranslatorImportFuzzer --ext=ai or --ext=pdf) never crash, hang
// or decode beyond the import's budget; the fixtures themselves reach the
// interpreter whole.
TEST_F(AiImportTest, DamagedIllustratorAndPdfFixtures)
{
    const ImportLimits limits = ImportLimits::reduced();
    for (const char* name : {"drawing.ai", "drawing.pdf"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = importFixture(QString::fromLatin1(name));
        ASSERT_FALSE(bytes.isEmpty());
        seam.clear();
        import(bytes, limits);
        EXPECT_FALSE(seam.isEmpty());
        forEachImportFuzzCopy(bytes, [&](const QByteArray& copy) {
            std::unique_ptr<Translator> translator(
                createTranslatorForExtension(QStringLiteral("pdf"), TranslatorImport));
            translator->limits = limits;
            translator->silentErrors = true;
            auto* ai = static_cast<AITranslator*>(translator.get());
            ai->pageChooser.ctrlHeld = [] { return true; };
            std::unique_ptr<Shape> shape(translator->Import(copy.constData(), copy.size()));
            EXPECT_GE(ai->decoding.bytesLeft, 0);
        });
    }
    EXPECT_TRUE(messages.isEmpty());
}
