#include "bundles/ZipWriterAction.h"

#include "bundles/DeviceBundleForm.h"
#include "io/ZipWriter.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace Qt::Literals::StringLiterals;

QVariantMap bundleWriterValues(const QString& id, const QString& name, const QString& fileName, const QString& description,
                         qint64 size)
{
    return QVariantMap{{u"id"_s, id},
                       {u"class"_s, u"writer"_s},
                       {u"name"_s, name},
                       {u"source"_s, fileName},
                       {u"filename"_s, fileName},
                       {u"size"_s, size},
                       {u"desc"_s, description},
                       {u"checkable"_s, true},
                       {u"checked"_s, true}};
}

QString bundleEntryFileName(const QVariantMap& values)
{
    return values.value(u"filename"_s).toString();
}

} // namespace

QByteArray deviceFileBytes(const QJsonObject& device)
{
    return QJsonDocument(QJsonObject{{u"DeviceList"_s, QJsonArray{device}}}).toJson(QJsonDocument::Indented);
}

std::unique_ptr<ZipWriterAction> ZipWriterDataAction(const QString& id, const QString& name, const QString& fileName,
                                                     const QString& description, const QByteArray& bytes)
{
    return std::make_unique<ZipWriterAction>(
        bundleWriterValues(u"data:"_s + id, name, fileName, description, bytes.size()),
        [bytes](ZipWriter& zip, const QVariantMap& values) { return zip.addData(bundleEntryFileName(values), bytes); });
}

std::unique_ptr<ZipWriterAction> ZipWriterFileAction(const QString& path, const QString& description)
{
    const QFileInfo info(path);
    QVariantMap values = bundleWriterValues(u"file:"_s + path, info.baseName(), info.fileName(), description, info.size());
    values.insert(u"path"_s, path);
    values.insert(u"modified"_s, info.lastModified());
    return std::make_unique<ZipWriterAction>(std::move(values), [](ZipWriter& zip, const QVariantMap& values) {
        return zip.addFile(bundleEntryFileName(values), values.value(u"path"_s).toString());
    });
}

std::unique_ptr<ZipWriterAction> ZipWriterDeviceAction(const QString& id, const QString& name, const QString& fileName,
                                                       const QString& description, const QJsonObject& device)
{
    const qint64 size = QJsonDocument(device).toJson(QJsonDocument::Indented).size();
    QVariantMap values = bundleWriterValues(u"data:"_s + id, name, fileName, description, size);
    values.insert(u"json"_s, device);
    return std::make_unique<ZipWriterAction>(std::move(values), [](ZipWriter& zip, const QVariantMap& values) {
        QJsonObject object = values.value(u"json"_s).toJsonObject();
        const QString entry = bundleEntryFileName(values);
        const QString correction = correctionEntryName(entry);
        if (const std::optional<QByteArray> bytes = takeInlinedCorrection(object, correction);
            bytes && !zip.addData(correction, *bytes))
            return false;
        return zip.addData(entry, deviceFileBytes(object));
    });
}
