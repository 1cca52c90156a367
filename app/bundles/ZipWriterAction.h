#pragma once

#include "io/ZipAction.h"

#include <QByteArray>
#include <QJsonObject>

#include <functional>
#include <memory>

class ZipWriter;

// An item of the export's item tree that writes one entry of the bundle: a
// ZipAction ("class" "writer") with the function that adds its entry under
// the item's current "filename". The writer returns whether the entry went in.
class ZipWriterAction : public ZipAction
{
public:
    using Writer = std::function<bool(ZipWriter& zip, const QVariantMap& values)>;

    ZipWriterAction(QVariantMap itemValues, Writer entryWriter)
        : ZipAction(std::move(itemValues)), writer(std::move(entryWriter))
    {
    }

    // hook-given: by the item's maker (ZipWriterDataAction, ZipWriterFileAction, ZipWriterDeviceAction)
    Writer writer;
};

// A data entry: "id" "data:" + id, "name", "source" and "filename" fileName,
// "size" the byte count, "desc", checkable and checked.
std::unique_ptr<ZipWriterAction> ZipWriterDataAction(const QString& id, const QString& name, const QString& fileName,
                                                     const QString& description, const QByteArray& bytes);
// A file entry: "id" "file:" + path, "path", "name" the base name (up to the
// first dot), "source" and "filename" the file's name, "size", "modified",
// "desc", checkable and checked. The file is read when the bundle is written.
std::unique_ptr<ZipWriterAction> ZipWriterFileAction(const QString& path, const QString& description);
// A device entry: a data entry whose "json" is the device object and whose
// "size" is the length of its indented text. The entry is the device file
// {"DeviceList": [object]} of the item's "json" at the time of writing; an
// inlined correction file goes in as its own entry before it
// (takeInlinedCorrection).
std::unique_ptr<ZipWriterAction> ZipWriterDeviceAction(const QString& id, const QString& name, const QString& fileName,
                                                       const QString& description, const QJsonObject& device);
// The device file of one device object, indented.
QByteArray deviceFileBytes(const QJsonObject& device);
