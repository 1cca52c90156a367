// The kit's list-command library as the program's Kqw driver finds it: the file beside the
// program, loaded by its full path, with every name of the kit's export list resolving and the
// answers it gives before any start.
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

QStringList exportNames()
{
    QFile file(testpaths::testData(QStringLiteral("galvo_sdk/orv2dllx64-exports.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(KqwKitLibrary, EveryExportResolvesAndAnswersNotStarted)
{
    const QString path = QFileInfo(testpaths::program()).absoluteDir().filePath(QStringLiteral("liborv2dllx64.so"));
    QLibrary library(path);
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();

    const QStringList names = exportNames();
    ASSERT_EQ(names.size(), 249) << "the export list is read whole";
    QStringList missing;
    for (const QString& name : names)
        if (!library.resolve(name.toLatin1().constData()))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();

    using Byte = int32_t (*)(uint8_t);
    using Nullary = int32_t (*)();
    using Word = uint32_t (*)();
    using Character = int32_t (*)(int32_t);
    const auto power = reinterpret_cast<Byte>(library.resolve("set_laser_power"));
    const auto count = reinterpret_cast<Nullary>(library.resolve("count_cards"));
    const auto inputs = reinterpret_cast<Word>(library.resolve("read_io_port"));
    const auto outputs = reinterpret_cast<Word>(library.resolve("get_io_status"));
    const auto character = reinterpret_cast<Character>(library.resolve("mark_char"));
    ASSERT_TRUE(power && count && inputs && outputs && character);
    EXPECT_EQ(power(50), 0x230000);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(inputs(), 0xFFFFu);
    EXPECT_EQ(outputs(), 0u);
    EXPECT_EQ(character('A'), 0x230000);
}
