#include "clipboard/PasteFormats.h"

#include "clipboard/TranslatorDescriptor.h"

#include "document/BundleManifest.h"
#include "image/ImageAllocationLimit.h"

#include <QDataStream>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr qsizetype minimumSvgLength = 11;

bool isProjectFile(const QString& suffix)
{
    return suffix == u"qvpj" || suffix == u"qvpj2";
}

// Files that set up devices: never taken from a paste.
bool isSetupFile(const QString& suffix)
{
    return suffix == u"qvdev";
}

// A camera settings file is pasted as a new camera, after the user agreed.
bool isCameraFile(const QString& suffix)
{
    return suffix == u"qvcm";
}

} // namespace

bool looksLikeSvgDocument(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() >= minimumSvgLength && trimmed.startsWith(u'<') && trimmed.contains(u"<svg ") &&
           trimmed.contains(u"xmlns=\"http://www.w3.org/2000/svg\"");
}

bool pastedImageAllowed(const QImage& image)
{
    return !image.isNull() && imageAllocationAllowed(image.width(), image.height(), 32);
}

bool pastedTextAllowed(const QString& text)
{
    return text.size() <= maxPastedTextLength;
}

QStringList pastableFiles(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (isSetupFile(suffix))
            continue;
        if (isProjectFile(suffix) || isBundleSuffix(suffix) || isCameraFile(suffix) || isImportableExtension(suffix))
            files.append(path);
    }
    return files;
}

QByteArray pastedSvgBytes(const QMimeData& data)
{
    if (data.hasFormat(svgMimeType))
        return data.data(svgMimeType);
    if (data.hasText() && looksLikeSvgDocument(data.text()))
        return data.text().toUtf8();
    return {};
}

bool hasLocalFiles(const QMimeData& data)
{
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            return true;
    return false;
}

std::optional<int> draggedItemRow(const QMimeData* data)
{
    QByteArray bytes = data ? data->data(artLibraryItemsMimeType) : QByteArray();
    QDataStream in(&bytes, QIODevice::ReadOnly);
    qint32 row = 0, column = 0;
    in >> row >> column;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return row;
}
