#include "app/application/DesktopFolders.h"

#include "application/RecentDocuments.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <sys/stat.h>

// The desktop's list of recently used files.

namespace {

using RecentDocuments = DesktopFolders;

const QByteArray otherProgramsList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/user/Notes%20%26%20Ideas.txt" added="2024-01-01T10:00:00.000000Z" modified="2024-01-01T10:00:00.000000Z" visited="2024-01-01T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="Text Editor" exec="&apos;gnome-text-editor %u&apos;" modified="2024-01-01T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

struct Bookmark {
    QString href;
    QString added;
    QString modified;
    QString application;
    QString count;
};

QList<Bookmark> bookmarks(const QByteArray& list)
{
    QList<Bookmark> result;
    QXmlStreamReader xml(list);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("bookmark")) {
            result.append({xml.attributes().value("href").toString(), xml.attributes().value("added").toString(),
                           xml.attributes().value("modified").toString(), {}, {}});
        } else if (xml.name() == QLatin1String("application") && !result.isEmpty()) {
            result.last().application = xml.attributes().value("name").toString();
            result.last().count = xml.attributes().value("count").toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return result;
}

int modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

const QDateTime firstUse(QDate(2025, 1, 31), QTime(17, 45, 2), Qt::UTC);

} // namespace

TEST_F(RecentDocuments, OurFilesJoinTheListAndOtherEntriesStay)
{
    writeTestFile(recentDocumentsFilePath(), otherProgramsList);
    const QString drawing = path("Jobs & Plates/Schild ü.qvpj2");
    const QString other = path("other.qvpj2");

    ASSERT_TRUE(addToRecentDocuments(drawing, firstUse));
    ASSERT_TRUE(addToRecentDocuments(other, firstUse.addSecs(60)));
    ASSERT_TRUE(addToRecentDocuments(drawing, firstUse.addSecs(120)));

    const QByteArray list = readTestFile(recentDocumentsFilePath());
    const Run lint = run("xmllint", {"--noout", recentDocumentsFilePath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const QList<Bookmark> entries = bookmarks(list);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].href, "file:///home/user/Notes%20%26%20Ideas.txt");
    EXPECT_EQ(entries[0].application, "Text Editor");
    EXPECT_EQ(entries[0].count, "3");
    EXPECT_TRUE(list.contains("exec=\"&apos;gnome-text-editor %u&apos;\"") ||
                list.contains("exec=\"'gnome-text-editor %u'\""));
    EXPECT_EQ(QUrl(entries[1].href).toLocalFile(), other);
    EXPECT_EQ(QUrl(entries[2].href).toLocalFile(), drawing) << "a file used again moves to the end, once";
    EXPECT_EQ(entries[2].added, "2025-01-31T17:45:02.000Z");
    EXPECT_EQ(entries[2].modified, "2025-01-31T17:47:02.000Z");
    EXPECT_EQ(entries[2].application, "Corvane");
}

TEST_F(RecentDocuments, AMissingListIsCreatedForTheUserOnly)
{
    ASSERT_TRUE(addToRecentDocuments(path("a.qvpj2"), firstUse));
    const Run lint = run("xmllint", {"--noout", recentDocumentsFilePath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    EXPECT_EQ(modeOf(recentDocumentsFilePath()), 0600);
    ASSERT_EQ(bookmarks(readTestFile(recentDocumentsFilePath())).size(), 1);
}

TEST_F(RecentDocuments, AListThatDoesNotParseIsLeftAlone)
{
    for (const QByteArray& broken : {QByteArray("<xbel version=\"1.0\"><bookmark href=\"x\">"),
                                     QByteArray("<?xml version=\"1.0\"?><other/>"), QByteArray("not xml at all")}) {
        writeTestFile(recentDocumentsFilePath(), broken);
        EXPECT_FALSE(addToRecentDocuments(path("a.qvpj2"), firstUse)) << broken.constData();
        EXPECT_EQ(readTestFile(recentDocumentsFilePath()), broken);
    }
}
