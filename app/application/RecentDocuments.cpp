#include "application/RecentDocuments.h"

#include "theme/BuildVersion.h"

#include "base/FileContents.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Lists of many thousand entries stay far below this; a larger file is not read.
constexpr qint64 maxListBytes = 64 * 1024 * 1024;
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const QString bookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Single quotes for a shell word, as the bookmark's exec field wants it.
QString shellQuoted(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

struct RecentEntry {
    QString href;
    QString mimeType;
    QString added;
    QString now;
    QString exec;
};

void writeEntry(QXmlStreamWriter& xml, const RecentEntry& entry)
{
    xml.writeStartElement(QStringLiteral("bookmark"));
    xml.writeAttribute(QStringLiteral("href"), entry.href);
    xml.writeAttribute(QStringLiteral("added"), entry.added);
    xml.writeAttribute(QStringLiteral("modified"), entry.now);
    xml.writeAttribute(QStringLiteral("visited"), entry.now);
    xml.writeStartElement(QStringLiteral("info"));
    xml.writeStartElement(QStringLiteral("metadata"));
    xml.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    xml.writeEmptyElement(mimeNamespace, QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), entry.mimeType);
    xml.writeStartElement(bookmarkNamespace, QStringLiteral("applications"));
    xml.writeEmptyElement(bookmarkNamespace, QStringLiteral("application"));
    xml.writeAttribute(QStringLiteral("name"), appProductName());
    xml.writeAttribute(QStringLiteral("exec"), entry.exec);
    xml.writeAttribute(QStringLiteral("modified"), entry.now);
    xml.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml.writeEndElement(); // applications
    xml.writeEndElement(); // metadata
    xml.writeEndElement(); // info
    xml.writeEndElement(); // bookmark
}

QByteArray newList(const RecentEntry& entry)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeNamespace(bookmarkNamespace, QStringLiteral("bookmark"));
    xml.writeNamespace(mimeNamespace, QStringLiteral("mime"));
    xml.writeStartElement(QStringLiteral("xbel"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeEntry(xml, entry);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Copies the list token by token, leaving out the entry's earlier bookmark
// (whose "added" time the new one keeps) and adding the new one at the end.
// None when the list is no XBEL document.
std::optional<QByteArray> updatedList(const QByteArray& list, RecentEntry entry)
{
    QByteArray bytes;
    QXmlStreamReader reader(list);
    QXmlStreamWriter xml(&bytes);
    bool sawRoot = false;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth == 0 && (reader.name() != QLatin1String("xbel") || !reader.namespaceUri().isEmpty()))
                return std::nullopt;
            sawRoot = true;
            if (depth == 1 && reader.name() == QLatin1String("bookmark") &&
                reader.attributes().value(QLatin1String("href")) == entry.href) {
                const QString added = reader.attributes().value(QLatin1String("added")).toString();
                if (!added.isEmpty())
                    entry.added = added;
                reader.skipCurrentElement();
                continue;
            }
            ++depth;
        } else if (reader.isEndElement()) {
            if (--depth == 0)
                writeEntry(xml, entry);
        }
        if (!reader.hasError())
            xml.writeCurrentToken(reader);
    }
    if (reader.hasError() || !sawRoot)
        return std::nullopt;
    return bytes;
}

} // namespace

QString recentDocumentsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

bool addToRecentDocuments(const QString& path, const QDateTime& now, const QString& programPath)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    RecentEntry entry;
    entry.href = QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded());
    entry.mimeType = QMimeDatabase().mimeTypeForFile(absolute, QMimeDatabase::MatchExtension).name();
    entry.now = timeText(now);
    entry.added = entry.now;
    entry.exec = shellQuoted(shellQuoted(programPath) + QStringLiteral(" %u"));

    const QString listPath = recentDocumentsFilePath();
    if (!QFileInfo::exists(listPath)) {
        QDir().mkpath(QFileInfo(listPath).absolutePath());
        return replaceFileContents(listPath, newList(entry), ownerOnly);
    }
    const std::optional<QByteArray> list = readFileContents(listPath, maxListBytes);
    const std::optional<QByteArray> updated = list ? updatedList(*list, entry) : std::nullopt;
    if (!updated) {
        qWarning().noquote() << "The list of recent files is unreadable and was left as it is:" << listPath;
        return false;
    }
    return replaceFileContents(listPath, *updated);
}
