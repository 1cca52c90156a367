#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Takes the http addresses the program hands to the desktop's browser while
// it lives, so that a test sees them and no browser starts.
class DiscoveryBrowserRecorder : public QObject
{
    Q_OBJECT
public:
    DiscoveryBrowserRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~DiscoveryBrowserRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};
