// The vendor information rows come from a "vendor.json" that may come from
// outside: shown texts stay literal, and links open only as web pages.
#include "bundles/BundleImages.h"
#include "bundles/VendorRows.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Takes what the rows hand to the desktop, for every scheme they could use.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    DesktopRecorder()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopRecorder() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    const QStringList schemes{"http", "https", "file", "javascript", "mailto"};
};

// The link's target as the label holds it, activated as a click would.
QString activateVendorLink(QLabel& label)
{
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    const QString target = href.match(label.text()).captured(1).replace("&amp;", "&");
    emit label.linkActivated(target);
    return target;
}

} // namespace

TEST(VendorRows, LinksShowTheirAddressAndOpenOnlyWebPages)
{
    struct Case {
        QString address;
        QString shown;
        QString opened; // empty: nothing opens
    };
    const Case cases[] = {
        {"example.org", "example.org", "https://example.org"},
        {"https://example.org/x", "example.org/x", "https://example.org/x"},
        {"http://example.org/help?a=1&b=2", "example.org/help?a=1&b=2", "http://example.org/help?a=1&b=2"},
        {"file:///etc/passwd", "/etc/passwd", ""},
        {"javascript:alert(1)", "alert(1)", ""},
    };
    for (const Case& c : cases) {
        QWidget page;
        auto* grid = new QGridLayout(&page);
        DesktopRecorder desktop;
        QLabel* label = addVendorLinkRow(grid, 500, "WebSite", c.address, "<no website url>");
        ASSERT_TRUE(label) << c.address.toStdString();
        EXPECT_FALSE(label->openExternalLinks());
        EXPECT_EQ(label->maximumWidth(), 500);
        QTextDocument shown;
        shown.setHtml(label->text());
        EXPECT_EQ(shown.toPlainText(), c.shown) << c.address.toStdString();
        activateVendorLink(*label);
        EXPECT_EQ(desktop.opened, c.opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.opened)})
            << c.address.toStdString();
    }
}

TEST(VendorRows, OutsideTextWithMarkupIsShownAsItStands)
{
    QWidget page;
    auto* grid = new QGridLayout(&page);
    const QString markup = "<img src=\"http://tracker.example/p.png\"><b>Acme</b>";
    QLabel* text = addVendorTextRow(grid, 500, "Vendor", markup, "<no vendor name>");
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), markup);
    QLabel* link = addVendorLinkRow(grid, 500, "WebSite", "example.org/<b>x</b>", QString());
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->text().contains("<b>")) << link->text().toStdString();
    QTextDocument shown;
    shown.setHtml(link->text());
    EXPECT_TRUE(shown.toPlainText().startsWith("example.org/")) << shown.toPlainText().toStdString();
    EXPECT_EQ(grid->rowCount(), 2);

    EXPECT_EQ(addVendorTextRow(grid, 500, "About", "", "<no vendor about>")->text(), "<no vendor about>");
    QLabel* fallback = addVendorLinkRow(grid, 500, "Support Page", "", "<no resources url>");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->textFormat(), Qt::PlainText);
    EXPECT_EQ(fallback->text(), "<no resources url>");
    EXPECT_FALSE(addVendorLinkRow(grid, 500, "Community Page", "", "")) << "no address, no fallback: no row";
    EXPECT_EQ(grid->rowCount(), 4);
}

TEST(VendorRows, OnlyOnePlainAddressBecomesAMailLink)
{
    struct Case {
        QString address;
        bool link;
    };
    const Case cases[] = {
        {"support@example.org", true},
        {"support@example.org, boss@example.org", false},
        {"first.last+laser_2@mail.example-shop.org", true},
        {"support@example.org?bcc=all@example.org", false},
        {"x?attach=/home/user/.ssh/id_rsa&to=boss@example.org", false},
        {"a=b@example.org", false},
        {"a&cc=b@example.org", false},
        {"a%3Fattach@example.org", false},
        {"a#b@example.org", false},
        {"<support@example.org>", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        QWidget page;
        auto* grid = new QGridLayout(&page);
        DesktopRecorder desktop;
        QLabel* label = addVendorMailRow(grid, 500, "Support EMail", c.address, "<no email address>");
        EXPECT_EQ(label->textFormat() == Qt::RichText, c.link) << c.address.toStdString();
        if (c.link) {
            activateVendorLink(*label);
            EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl("mailto:" + c.address)});
        } else {
            EXPECT_EQ(label->text(), c.address);
        }
    }
}

TEST(BundleImages, SizeTextAndRescaledIcons)
{
    QImage square(64, 64, QImage::Format_ARGB32);
    square.fill(Qt::red);
    EXPECT_EQ(imageSizeText(square, QString(1000, 'A')), "64 x 64 pixels,  1000 bytes");
    EXPECT_EQ(imageSizeText(square, QString()),
              QString("64 x 64 pixels,  %1 bytes").arg(imageToBase64Png(square).size()));
    EXPECT_EQ(imageSizeText(QImage(), "AAAA"), QString());
    EXPECT_EQ(imageToBase64Png(QImage()), QString());

    QImage wide(256, 128, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    QImage icon;
    ASSERT_TRUE(icon.loadFromData(QByteArray::fromBase64(rescaleBase64Png(imageToBase64Png(wide), {64, 64}).toLatin1())));
    EXPECT_EQ(icon.size(), QSize(64, 32));
    EXPECT_EQ(rescaleBase64Png("bm90IGEgcG5n", {64, 64}), QString()) << "Base64 of no picture";
}

#include "VendorRowsTest.moc"
