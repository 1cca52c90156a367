#include "clipboard/PasteFormats.h"

#include <QDataStream>
#include <QImage>
#include <QMap>
#include <QMimeData>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(PasteFormats, TextIsSvgOnlyWithTheNamespaceInDoubleQuotes)
{
    const struct {
        const char* text;
        bool svg;
    } cases[] = {
        {R"(  <svg xmlns="http://www.w3.org/2000/svg"></svg>  )", true},
        {R"(<?xml version="1.0"?><svg width="1" xmlns="http://www.w3.org/2000/svg"/>)", true},
        {R"(<svg xmlns='http://www.w3.org/2000/svg'></svg>)", false},
        {R"(<SVG xmlns="http://www.w3.org/2000/svg"></SVG>)", false},
        {R"(text <svg xmlns="http://www.w3.org/2000/svg">)", false},
        {R"(<svg>xmlns="http://www.w3.org/2000/svg"</svg>)", false},
        {"<svg >", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeSvgDocument(QString::fromUtf8(c.text)), c.svg) << c.text;
}

TEST(PasteFormats, PastedAddressesKeepOnlyLocalProjectsBundlesCameraFilesAndArt)
{
    const QList<QUrl> urls = {
        QUrl::fromLocalFile("/tmp/a.svg"),     QUrl::fromLocalFile("/tmp/b.QVPJ2"),
        QUrl::fromLocalFile("/tmp/c.qvdev"),   QUrl::fromLocalFile("/tmp/d.qvzip"),
        QUrl::fromLocalFile("/tmp/e.qvvendor"), QUrl::fromLocalFile("/tmp/f.qvcm"),
        QUrl::fromLocalFile("/tmp/g.png"),     QUrl::fromLocalFile("/tmp/h.exe"),
        QUrl("https://example.com/i.svg"),
    };
    EXPECT_EQ(pastableFiles(urls),
              QStringList({"/tmp/a.svg", "/tmp/b.QVPJ2", "/tmp/d.qvzip", "/tmp/e.qvvendor", "/tmp/f.qvcm", "/tmp/g.png"}));
}

TEST(PasteFormats, SizeCapsRefuseWhatTheGuiThreadCannotLayOut)
{
    EXPECT_TRUE(pastedTextAllowed(QString(maxPastedTextLength, QLatin1Char('x'))));
    EXPECT_FALSE(pastedTextAllowed(QString(maxPastedTextLength + 1, QLatin1Char('x'))));
    EXPECT_TRUE(pastedImageAllowed(QImage(100, 100, QImage::Format_RGB32)));
    EXPECT_FALSE(pastedImageAllowed(QImage(70000, 1, QImage::Format_RGB32)));
    EXPECT_FALSE(pastedImageAllowed(QImage()));
}

} // namespace

// Another program's item view writes the drag format; its roles' values are
// never read: a role's list claiming two billion entries would have the
// list's reader reserve room for all of them.
TEST(PasteFormats, DraggedItemsGiveTheFirstRowAndTheirRolesAreNotRead)
{
    const auto itemData = [](const std::function<void(QDataStream&)>& write) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        write(out);
        auto data = std::make_unique<QMimeData>();
        data->setData(artLibraryItemsMimeType, bytes);
        return data;
    };
    const auto claimsHugeList = itemData([](QDataStream& out) {
        out << qint32(3) << qint32(0) << quint32(1) << qint32(Qt::DisplayRole) << quint32(QMetaType::QVariantList)
            << qint8(0) << quint32(0x7fffffff);
    });
    EXPECT_EQ(draggedItemRow(claimsHugeList.get()), 3);
    const auto twoItems = itemData([](QDataStream& out) {
        out << qint32(5) << qint32(0) << QMap<int, QVariant>{{Qt::DisplayRole, QStringLiteral("Sun")}} << qint32(1)
            << qint32(0) << QMap<int, QVariant>{};
    });
    EXPECT_EQ(draggedItemRow(twoItems.get()), 5);
    EXPECT_EQ(draggedItemRow(itemData([](QDataStream& out) { out << qint16(1); }).get()), std::nullopt);
    EXPECT_EQ(draggedItemRow(nullptr), std::nullopt);
}
