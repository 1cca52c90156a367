#include "io/ZipWriter.h"

#include "base/FileContents.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

constexpr zip_uint32_t compressionLevel = 9;

// The end-of-directory record alone: an archive without entries. libzip
// would delete the target instead of writing one.
QByteArray emptyArchive()
{
    return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

} // namespace

ZipWriter::ZipWriter(const QString& archivePath) : path(archivePath)
{
    int code = 0;
    // Truncated only in libzip's view: the file on disk is replaced at close().
    archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        qWarning().noquote() << "zip file" << archivePath << "failed to open:" << zip_error_strerror(&error);
        zip_error_fini(&error);
    }
}

ZipWriter::~ZipWriter()
{
    if (archive)
        close();
}

bool ZipWriter::add(const QString& name, zip_source_t* source)
{
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    ++entries;
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, compressionLevel) == 0;
}

bool ZipWriter::addData(const QString& name, const QByteArray& bytes)
{
    if (!archive)
        return false;
    held.push_back(bytes);
    const QByteArray& kept = held.back();
    return add(name, zip_source_buffer(archive, kept.constData(), zip_uint64_t(kept.size()), 0));
}

bool ZipWriter::addFile(const QString& name, const QString& localPath)
{
    if (!archive)
        return false;
    QFile file(localPath);
    if (!openRegularFile(file))
        return false;
    file.close();
    return add(name, zip_source_file(archive, QFile::encodeName(localPath).constData(), 0, -1));
}

void ZipWriter::discard()
{
    if (archive)
        zip_discard(archive);
    archive = nullptr;
    held.clear();
}

bool ZipWriter::close()
{
    if (!archive)
        return false;
    bool written = false;
    if (entries == 0) {
        zip_discard(archive);
        written = replaceFileContents(path, emptyArchive());
    } else {
        // libzip writes a temporary file beside the target and renames it
        // over the target only when every entry went in.
        written = zip_close(archive) == 0;
        if (!written) {
            qWarning().noquote() << "zip file" << path << "failed to close:" << zip_strerror(archive);
            zip_discard(archive);
        }
    }
    archive = nullptr;
    held.clear();
    return written;
}
