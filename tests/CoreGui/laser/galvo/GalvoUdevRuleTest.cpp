// The udev rule the README tells users to install must let them open every
// galvo board the drivers recognise, and nothing but those.
#include "TestPaths.h"
#include "laser/framework/GalvoBoardUsbIds.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// The (vendor, product) pairs the rule file grants to plugdev, packed as
// GalvoUsbId::packed does; a rule granting anything else fails the test.
QSet<quint32> grantedIds(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    static const char pattern[] = R"re(^SUBSYSTEM=="usb", ATTRS\{idVendor\}=="([0-9a-f]{4})", )re"
                                  R"re(ATTRS\{idProduct\}=="([0-9a-f|]+)", MODE="0660", GROUP="plugdev"$)re";
    const QRegularExpression rule(QString::fromLatin1(pattern));
    QSet<quint32> ids;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch m = rule.match(line);
        EXPECT_TRUE(m.hasMatch()) << "not a plain plugdev rule: " << line.toStdString();
        const quint32 vendor = m.captured(1).toUInt(nullptr, 16);
        for (const QString& product : m.captured(2).split(u'|'))
            ids.insert(vendor << 16 | product.toUInt(nullptr, 16));
    }
    return ids;
}

} // namespace

TEST(GalvoUdevRule, GrantsExactlyTheBoardsTheDriversRecognise)
{
    const QSet<quint32> granted =
        grantedIds(testpaths::testData(QStringLiteral("../../resources/udev/70-corvane-galvo.rules")));
    QSet<quint32> known{ezCad3BoardUsbId.packed()};
    for (const GalvoUsbId& id : jczBoardUsbIds)
        known.insert(id.packed());
    for (const GalvoUsbId& id : kqwCardUsbIds)
        known.insert(id.packed());
    EXPECT_EQ(granted, known);
}
