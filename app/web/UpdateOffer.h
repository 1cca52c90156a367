#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the update check makes of the downloaded version file ({"version":
// "2.2.0", "download": "https://..."}; "version" required, "download", the
// installer's page, optional).
struct UpdateOffer {
    enum class Kind {
        NoVersion,      // the file names no version
        NotLater,       // no later than the running version
        ForeignAddress, // the installer's address is not an https page of the release host
        Skipped,        // the automatic check's skipped version
        Offered,        // a later version, with its address (may be empty)
    };
    Kind kind = Kind::NoVersion;
    QString version;
    QString download;
};

// The file against the running version; an automatic check stays silent
// for the skipped version (empty: none).
UpdateOffer readUpdateOffer(const QByteArray& file, const QString& running, const QUrl& releaseHost,
                            bool automatic, const QString& skipped);

// The address goes to the desktop's opener as it stands: only an https page
// on the release host (its port, no user information) may.
bool isOnReleaseHost(const QUrl& address, const QUrl& releaseHost);
