#include "app/io/TranslatorSetup.h"
#include "ImportFuzz.h"
#include "TestPaths.h"
#include "app/PreferencesFixture.h"

#include "io/Translator.h"
#include "clipboard/TranslatorDescriptor.h"
#include "shapes/GroupShape.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class SmallImportersFuzzTest : public PreferencesFixture
{
protected:
    static QByteArray fixture(const QString& name)
    {
        QFile file(testpaths::testData(QStringLiteral("import/")) + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::unique_ptr<Shape> importLimited(const QString& extension, const QByteArray& bytes)
    {
        std::unique_ptr<Translator> translator(createTranslatorForExtension(extension, TranslatorImport));
        if (translator)
            setUpAsTheProgram(*translator);
        EXPECT_NE(translator, nullptr);
        if (!translator)
            return nullptr;
        translator->limits = ImportLimits::reduced();
        translator->silentErrors = true;
        return std::unique_ptr<Shape>(translator->Import(bytes.constData(), bytes.size()));
    }
};

} // namespace

// Each importer's fixture reads whole, and damaged copies of it never crash
// (the suite runs under the sanitizers) nor make more shapes than the limits allow.
TEST_F(SmallImportersFuzzTest, DamagedFixturesOfEveryFormat)
{
    const QList<std::pair<QString, QString>> fixtures{
        {"gc", "job.gc"}, {"plt", "plot.plt"}, {"rd", "job.rd"}, {"scpro2", "drawing.scpro2"}, {"qvpj", "project.qvpj"}};
    for (const auto& [extension, name] : fixtures) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = fixture(name);
        ASSERT_FALSE(bytes.isEmpty());
        std::unique_ptr<Shape> whole = importLimited(extension, bytes);
        ASSERT_NE(whole, nullptr);
        EXPECT_GE(static_cast<GroupShape*>(whole.get())->TotalShapeCount(), 2);
        forEachImportFuzzCopy(bytes, [&, extension = extension](const QByteArray& copy) {
            std::unique_ptr<Shape> shape = importLimited(extension, copy);
            if (shape) {
                ASSERT_EQ(shape->GetType(), ShapeKind::Group);
                EXPECT_LE(static_cast<GroupShape*>(shape.get())->TotalShapeCount(), ImportLimits::reduced().maxShapes);
                shape->Bounds();
            }
        });
    }
}
