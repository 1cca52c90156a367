#include "image/Base64Png.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {
QByteArray encoded(const char* format)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toBase64();
}
} // namespace

TEST(Base64Png, DecodesLenientlyAndOnlyPng)
{
    const QString png = QString::fromLatin1(encoded("PNG"));
    QString broken = png;
    for (int i = broken.size() - 8; i > 0; i -= 9)
        broken.insert(i, i % 2 ? QStringLiteral("\r\n") : QStringLiteral(" "));
    struct Case {
        const char* name;
        QString text;
        bool decodes;
    };
    const Case cases[] = {
        {"plain", png, true},
        {"line breaks and blanks", broken, true},
        {"no padding", QString(png).remove('='), true},
        {"empty", QString(), false},
        {"not Base64 of an image", QStringLiteral("!!!!"), false},
        {"a BMP", QString::fromLatin1(encoded("BMP")), false},
        {"data URL header decoded as data", QStringLiteral("data:image/png;base64,") + png, false},
    };
    for (const Case& c : cases) {
        const QImage image = imageFromBase64Png(c.text);
        EXPECT_EQ(!image.isNull(), c.decodes) << c.name;
        if (c.decodes) {
            EXPECT_EQ(image.size(), QSize(3, 2)) << c.name;
        }
    }
}
