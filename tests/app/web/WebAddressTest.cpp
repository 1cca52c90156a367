#include "MessageCapture.h"

#include "web/WebAddress.h"

#include <QDesktopServices>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Takes the URLs the desktop services would hand to the system browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const char* scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "take");
    }
    ~UrlRecorder() override
    {
        for (const char* scheme : {"http", "https", "file", "javascript", "mailto", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void take(const QUrl& url) { opened.append(url); }
};

TEST(WebAddress, OnlyWebPagesReachTheBrowser)
{
    UrlRecorder browser;
    const struct {
        const char* text;
        const char* opened; // empty: refused
    } cases[] = {
        {"example.org/x", "https://example.org/x"},
        {"https://example.org/docs?a=1", "https://example.org/docs?a=1"},
        {"http://example.org", "http://example.org"},
        {"  example.org/padded ", "https://example.org/padded"},
        {"file:///etc/passwd", ""},
        {"javascript:x", ""},
        {"mailto:someone@example.org", ""},
        {"ftp://example.org/file", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        browser.opened.clear();
        const bool expected = *c.opened != '\0';
        EXPECT_EQ(openWebAddress(QString::fromLatin1(c.text)), expected);
        if (expected)
            EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))});
        else
            EXPECT_TRUE(browser.opened.isEmpty());
    }
}

TEST(WebAddress, RefusalIsLogged)
{
    UrlRecorder browser;
    MessageCapture log;
    EXPECT_FALSE(openWebAddress(QStringLiteral("file:///etc/passwd")));
    bool logged = false;
    for (const QString& message : log.messages())
        logged = logged || message.contains(QStringLiteral("Not a web address"));
    EXPECT_TRUE(logged);
}

} // namespace

#include "WebAddressTest.moc"
