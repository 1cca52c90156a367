#include "laser/framework/ProjectHeader.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {
void peek(const QByteArray& xml, QString& version, QString& device)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    peekProjectHeader(&buffer, version, device);
}
} // namespace

TEST(ProjectHeader, ReadsTheRootAttributes)
{
    struct Case {
        const char* xml;
        const char* version;
        const char* device;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<CorvaneProject AppVersion=\"1.4.02\" DeviceName=\"Shop K40\"><Shape/>",
         "1.4.02", "Shop K40"},
        {"<CorvaneProject>", "0.8.06", ""},
        {"<CorvaneProject AppVersion=\"\" DeviceName=\"x\"/>", "0.8.06", "x"},
        {"<CorvaneShapes AppVersion=\"1.0\"/>", "", ""},
    };
    for (const auto& c : cases) {
        QString version = QStringLiteral("before"), device = QStringLiteral("before");
        peek(c.xml, version, device);
        EXPECT_EQ(version, QString::fromLatin1(c.version)) << c.xml;
        EXPECT_EQ(device, QString::fromLatin1(c.device)) << c.xml;
    }
}

TEST(ProjectHeader, LeavesOutputsWithoutAnyElement)
{
    for (const char* xml : {"", "<?xml version=\"1.0\"?>", "not xml at all"}) {
        QString version = QStringLiteral("v"), device = QStringLiteral("d");
        peek(xml, version, device);
        EXPECT_EQ(version, QStringLiteral("v")) << xml;
        EXPECT_EQ(device, QStringLiteral("d")) << xml;
    }
}
