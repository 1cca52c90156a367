#include "base/Core_Docs.h"

#include "base/Core_Downloader.h"
#include "base/FileContents.h"
#include "base/VersionNumber.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The index is a few kilobytes; anything far larger is not an index.
constexpr qint64 maxIndexBytes = 4 * 1024 * 1024;

Core_Docs*& installedDocs()
{
    static Core_Docs* docs = nullptr;
    return docs;
}

QString valueText(const QJsonValue& value)
{
    return value.toVariant().toString();
}

} // namespace

Core_Docs::Core_Docs(const QString& homeUrl, const QString& indexUrl, const QString& indexFile)
    : m_homeUrl(homeUrl), m_indexUrl(indexUrl), m_indexFile(indexFile), m_downloader(new Core_Downloader),
      m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    // The index comes from the maker's own https site only.
    m_downloader->setOwnSiteOnly(true);
}

Core_Docs::~Core_Docs()
{
    if (installedDocs() == this)
        installedDocs() = nullptr;
    delete m_downloader;
}

QString Core_Docs::indexUrlFor(const QString& resourcesBase, const QString& product, const VersionNumber& version)
{
    return resourcesBase
           + QStringLiteral("/CorvaneSoftware/DocsResources/main/AppDocs/%1/v%2.%3.json")
                 .arg(product)
                 .arg(version.major)
                 .arg(version.minor);
}

QUrl Core_Docs::topicUrl(const QString& key) const
{
    if (key == QLatin1String("Home"))
        return QUrl(m_homeUrl, QUrl::TolerantMode);
    QString base = m_homeUrl;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QUrl topic(base, QUrl::TolerantMode);
    topic.setPath(topic.path() + QStringLiteral("help/") + key);
    return topic;
}

QUrl Core_Docs::pageUrl(const QString& key) const
{
    // Without an index entry a link opens its topic's own page, not the front page.
    if (!m_loaded)
        return topicUrl(key);
    const auto entry = m_index.constFind(key);
    if (entry == m_index.cend()) {
        qInfo().noquote() << "Docs key not found: " + key;
        return topicUrl(key);
    }
    // The index comes from outside: only web pages go to the system opener,
    // never a local file or a program's URL scheme.
    const QUrl page(*entry, QUrl::TolerantMode);
    if (!page.isValid() || (page.scheme() != QLatin1String("https") && page.scheme() != QLatin1String("http"))) {
        qWarning().noquote() << "Docs entry is not a web address:" << key << *entry;
        return topicUrl(key);
    }
    return page;
}

bool Core_Docs::open(const QString& key) const
{
    return m_opener(pageUrl(key));
}

void Core_Docs::loadIndex()
{
    m_loaded = false;
    m_index.clear();
    const QByteArray content = readFileContents(m_indexFile, maxIndexBytes).value_or(QByteArray());
    if (content.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "Docs file parse error:" << error.errorString() << error.offset;
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        m_index.insert(it.key(), valueText(it.value()));
    m_loaded = true;
}

void Core_Docs::download()
{
    connect(m_downloader, &Core_Downloader::complete, this, &Core_Docs::download_complete, Qt::UniqueConnection);
    m_downloader->start(m_indexUrl);
}

void Core_Docs::download_complete()
{
    if (!m_downloader->success()) {
        qWarning().noquote() << "Docs download error: " + m_downloader->error();
        return;
    }
    if (!m_downloader->isJsonObject()) {
        qWarning().noquote() << "Docs download is not an index; the previous one stays";
        return;
    }
    if (replaceFileContents(m_indexFile, m_downloader->data()))
        loadIndex();
}

void Core_Docs::setUrlOpener(UrlOpener opener)
{
    m_opener = std::move(opener);
}

void Core_Docs::install(Core_Docs* docs)
{
    installedDocs() = docs;
}

Core_Docs* Core_Docs::installed()
{
    return installedDocs();
}

bool Core_Docs::openDocs(const QString& key)
{
    if (Core_Docs* docs = installedDocs())
        return docs->open(key);
    qDebug().noquote() << "No documentation service for" << key;
    return false;
}
