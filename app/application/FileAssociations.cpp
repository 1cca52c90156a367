#include "application/FileAssociations.h"

#include "theme/BuildVersion.h"

#include "base/FileContents.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Our own files are small; anything larger is not ours and gets replaced.
constexpr qint64 maxOwnFileBytes = 1024 * 1024;
constexpr int cacheToolTimeoutMs = 30000;

const QString desktopFileName = QStringLiteral("corvane.desktop");
const QString mimePackageName = QStringLiteral("corvane.xml");

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Writes the file only when its content differs; true when it wrote.
bool writeIfDifferent(const QString& path, const QByteArray& content)
{
    if (readFileContents(path, maxOwnFileBytes) == content)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return replaceFileContents(path, content);
}

void runCacheTool(const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (!process.waitForFinished(cacheToolTimeoutMs)) {
        qWarning().noquote() << tool << "did not finish; killed";
        process.kill();
        process.waitForFinished();
        return;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning().noquote() << tool << "failed on" << folder << ":" << process.readAllStandardError().trimmed();
}

QString escapeDesktopString(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

} // namespace

QString desktopExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escapeDesktopString(quoted);
}

QByteArray mimePackageXml()
{
    const QString product = appProductName();
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <sub-class-of type=\"application/xml\"/>\n"
               "    <comment>%3 project</comment>\n"
               "    <glob pattern=\"*.qvpj\"/>\n"
               "    <glob pattern=\"*.qvpj2\"/>\n"
               "  </mime-type>\n"
               "  <mime-type type=\"%2\">\n"
               "    <sub-class-of type=\"application/xml\"/>\n"
               "    <comment>%3 project template</comment>\n"
               "    <glob pattern=\"*.qvt\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(projectMimeType, templateMimeType, product)
        .toUtf8();
}

QByteArray desktopEntry(const QString& programPath)
{
    // Hidden from the menus: it only opens our files, as the program's own
    // launcher is the installation's business.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Comment=Open %1 projects and templates\n"
                          "Exec=%2 %f\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=%3;%4;\n"
                          "Categories=Graphics;\n")
        .arg(appProductName(), desktopExecArgument(programPath), projectMimeType, templateMimeType)
        .toUtf8();
}

FileAssociationChanges registerFileAssociations(const QString& programPath)
{
    const QString mimeFolder = dataHome() + QStringLiteral("/mime");
    const QString applicationsFolder = dataHome() + QStringLiteral("/applications");
    FileAssociationChanges changes;
    changes.mimeTypes = writeIfDifferent(mimeFolder + QStringLiteral("/packages/") + mimePackageName, mimePackageXml());
    changes.desktopEntry =
        writeIfDifferent(applicationsFolder + QLatin1Char('/') + desktopFileName, desktopEntry(programPath));
    // The cache is also built when the tool was missing at an earlier start.
    if (changes.mimeTypes || !QFileInfo::exists(mimeFolder + QStringLiteral("/mime.cache")))
        runCacheTool(QStringLiteral("update-mime-database"), mimeFolder);
    if (changes.desktopEntry || !QFileInfo::exists(applicationsFolder + QStringLiteral("/mimeinfo.cache")))
        runCacheTool(QStringLiteral("update-desktop-database"), applicationsFolder);
    return changes;
}
