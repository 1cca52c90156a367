#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class Core_Downloader;
class VersionNumber;

// The documentation service: maps documentation keys ("CutSettings",
// "ConnLost", "Home") to page URLs from a small JSON index ("docs.json" in the
// settings folder), downloaded from the documentation resources server so the
// last copy works offline, and falls back to the topic's page on the site.
// The program creates one and installs it; help links anywhere call the static
// openDocs. GUI thread only.
class Core_Docs : public QObject
{
    Q_OBJECT
public:
    // Hands a URL to the system's opener; true when a handler took it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // homeUrl: the documentation site's root ("https://host/"); indexUrl: the
    // index of this version (indexUrlFor); indexFile: where the index is kept.
    Core_Docs(const QString& homeUrl, const QString& indexUrl, const QString& indexFile);
    ~Core_Docs() override;

    // The index address of a version on the resources server (its base URL,
    // without a closing "/"): "/CorvaneSoftware/DocsResources/main/AppDocs/
    // <product>/v<major>.<minor>.json".
    static QString indexUrlFor(const QString& resourcesBase, const QString& product, const VersionNumber& version);

    QString homeUrl() const { return m_homeUrl; }
    QString indexUrl() const { return m_indexUrl; }
    bool isLoaded() const { return m_loaded; }

    // The page of key: its index entry when that is an http or https URL,
    // else the topic's own page (a missing key or a refused entry is logged).
    QUrl pageUrl(const QString& key) const;
    // The page the site keeps for every key, "<home>help/<key>" (the home
    // page itself for "Home"): where a link goes without an index, or when
    // the index lacks its key.
    QUrl topicUrl(const QString& key) const;
    // Opens pageUrl(key); what the URL opener returns.
    bool open(const QString& key) const;
    // Reads the index file; a missing, empty or broken file leaves no index.
    void loadIndex();
    // Starts downloading the index; download_complete stores it.
    void download();
    Core_Downloader* downloader() const { return m_downloader; }
    // Replaces the system's URL opener (tests).
    void setUrlOpener(UrlOpener opener);

    // The installed service (none until the program installs one; not owned).
    static void install(Core_Docs* docs);
    static Core_Docs* installed();
    // Opens the page of key through the installed service; false without one.
    static bool openDocs(const QString& key);

public slots:
    // Keeps a finished download that is a JSON object and reloads the index;
    // anything else leaves the previous file and index.
    void download_complete();

private:
    QString m_homeUrl;
    QString m_indexUrl;
    QString m_indexFile;
    QMap<QString, QString> m_index;
    bool m_loaded = false;
    Core_Downloader* m_downloader;
    // hook-default: the desktop's browser
    UrlOpener m_opener;
};
