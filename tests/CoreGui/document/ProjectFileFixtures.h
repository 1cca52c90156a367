#pragma once

#include "document/ProjectDocument.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Project files in memory, and the check that what we write is XML that a
// Debian tool accepts.
namespace projectfix {

inline QByteArray save(ProjectDocument& doc, int version, const QString& deviceName = QString())
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.SaveProject(buffer, version, deviceName));
    return buffer.data();
}

inline bool load(ProjectDocument& doc, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return doc.LoadProject(buffer);
}

inline bool wellFormed(const QByteArray& bytes)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("p.xml"));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    return QProcess::execute("xmllint", {"--noout", f.fileName()}) == 0;
}

} // namespace projectfix
