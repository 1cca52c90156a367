#include "io/ZipReader.h"

#include "io/NoFollowWrite.h"
#include "io/ZipLayout.h"

#include "base/FileContents.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Comparisons read both sides in chunks of this size; extraction in larger ones.
constexpr qsizetype compareChunkBytes = 10240;
constexpr qsizetype extractChunkBytes = qsizetype(1) << 16;
// The MS-DOS attribute bit of a folder, which Info-ZIP also sets for other systems.
constexpr zip_uint32_t dosDirectoryBit = 0x10;

bool statEntry(zip_t* archive, int index, zip_stat_t& details)
{
    zip_stat_init(&details);
    return archive && index >= 0 && zip_stat_index(archive, zip_uint64_t(index), 0, &details) == 0;
}

} // namespace

ZipReader::ZipReader(const QString& archivePath) : path(archivePath)
{
    open(archivePath, nullptr);
}

ZipReader::ZipReader(const QString& archivePath, const QByteArray& archiveBytes) : path(archivePath), bytes(archiveBytes)
{
    open(archivePath, &bytes);
}

ZipReader::~ZipReader()
{
    // Nothing was changed, so there is nothing to write back.
    if (archive)
        zip_discard(archive);
}

void ZipReader::open(const QString& archivePath, const QByteArray* archiveBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    if (archiveBytes) {
        if (zip_source_t* source = zip_source_buffer_create(archiveBytes->constData(), zip_uint64_t(archiveBytes->size()),
                                                            0, &error)) {
            archive = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!archive)
                zip_source_free(source);
        }
    } else {
        int code = 0;
        archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
        zip_error_init_with_code(&error, code);
    }
    if (archive) {
        const zip_int64_t entries = zip_get_num_entries(archive, 0);
        count = entries > 0 && entries <= std::numeric_limits<int>::max() ? int(entries) : 0;
        readLayout(archiveBytes);
    } else {
        qDebug().noquote() << "zip file" << archivePath << "failed to open:" << zip_error_strerror(&error);
    }
    zip_error_fini(&error);
}

void ZipReader::readLayout(const QByteArray* archiveBytes)
{
    QFile file(path);
    QBuffer buffer;
    if (archiveBytes)
        buffer.setData(*archiveBytes);
    QIODevice& device = archiveBytes ? static_cast<QIODevice&>(buffer) : file;
    std::optional<QList<zip_layout::EntryRecord>> records;
    if (archiveBytes ? buffer.open(QIODevice::ReadOnly) : openRegularFile(file))
        records = zip_layout::readEntries(device, count);
    // A directory this reader cannot follow, or another than libzip's, is trusted for no entry.
    singleDirectory = records && records->size() == count;
    for (int index = 0; singleDirectory && index < count; ++index)
        singleDirectory = followsLibzip(index, records->at(index));
    shared.fill(true, count);
    for (int index = 0; singleDirectory && index < count; ++index)
        shared[index] = records->at(index).placement != zip_layout::Placement::Alone;
    for (int index = 0; index < count; ++index)
        statedTotal += std::min(entrySize(index), std::numeric_limits<quint64>::max() - statedTotal);
}

bool ZipReader::followsLibzip(int index, const zip_layout::EntryRecord& record) const
{
    zip_stat_t details;
    const char* name = zip_get_name(archive, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    return name && record.name == QByteArray(name) && statEntry(archive, index, details)
           && (details.valid & ZIP_STAT_SIZE) && (details.valid & ZIP_STAT_COMP_SIZE) && details.size == record.size
           && details.comp_size == record.compressed;
}

int ZipReader::entryIndex(const QString& name) const
{
    if (!archive)
        return -1;
    // Whole names, letters compared without regard to case ("VENDOR.JSON"
    // finds "vendor.json"): bundles name their entries in one spelling.
    const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    return index >= 0 && index < count ? int(index) : -1;
}

QString ZipReader::entryName(int index) const
{
    if (!archive || index < 0 || index >= count)
        return QString();
    const char* name = zip_get_name(archive, zip_uint64_t(index), 0);
    return name ? QString::fromUtf8(name) : QString();
}

quint64 ZipReader::entrySize(int index) const
{
    zip_stat_t details;
    if (!statEntry(archive, index, details) || !(details.valid & ZIP_STAT_SIZE))
        return 0;
    return details.size;
}

bool ZipReader::isDirectory(int index) const
{
    if (entryName(index).endsWith(u'/'))
        return true;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (!archive || index < 0 || index >= count ||
        zip_file_get_external_attributes(archive, zip_uint64_t(index), 0, &system, &attributes) != 0)
        return false;
    if (system == ZIP_OPSYS_UNIX && S_ISDIR(attributes >> 16))
        return true;
    return (attributes & dosDirectoryBit) != 0;
}

bool ZipReader::isRegularFile(int index) const
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (!archive || index < 0 || index >= count || isDirectory(index) ||
        zip_file_get_external_attributes(archive, zip_uint64_t(index), 0, &system, &attributes) != 0)
        return false;
    // Other systems' attributes hold no file type; neither does a Unix mode
    // without type bits (some writers leave it 0). A link or a device says so.
    const mode_t mode = mode_t(attributes >> 16);
    return system != ZIP_OPSYS_UNIX || (mode & S_IFMT) == 0 || S_ISREG(mode);
}

bool ZipReader::isRegularFile(const QString& name) const
{
    return isRegularFile(entryIndex(name));
}

QDateTime ZipReader::modificationTime(int index) const
{
    zip_stat_t details;
    if (!statEntry(archive, index, details) || !(details.valid & ZIP_STAT_MTIME))
        return QDateTime::fromSecsSinceEpoch(0);
    return QDateTime::fromSecsSinceEpoch(qint64(details.mtime));
}

ZipReader::EntryFault ZipReader::entryFault(int index) const
{
    zip_stat_t details;
    if (!statEntry(archive, index, details) || index >= count)
        return EntryFault::Missing;
    // A link's content is its target's name, never a file of ours.
    if (!isRegularFile(index))
        return EntryFault::NotRegularFile;
    if (!singleDirectory)
        return EntryFault::UnclearDirectory;
    if (shared.value(index, true))
        return EntryFault::Overlapping;
    const quint64 compressed = (details.valid & ZIP_STAT_COMP_SIZE) ? details.comp_size : 0;
    const quint64 size = (details.valid & ZIP_STAT_SIZE) ? details.size : 0;
    if (size > inflateRatioFloorBytes && size / std::max<quint64>(compressed, 1) >= maxInflateRatio)
        return EntryFault::TooCompressed;
    return EntryFault::None;
}

bool ZipReader::refuse(EntryFault found) const
{
    fault = found;
    return found != EntryFault::None;
}

QString ZipReader::faultText(EntryFault fault)
{
    const auto text = [](const char* words) { return QCoreApplication::translate("ZipReader", words); };
    switch (fault) {
    case EntryFault::None: return {};
    case EntryFault::Missing: return text("the bundle lacks its entry");
    case EntryFault::NotRegularFile: return text("its entry is not a plain file");
    case EntryFault::UnclearDirectory:
        return text("the bundle's archive holds more than one directory, or one that cannot be followed");
    case EntryFault::Overlapping: return text("its entry shares its data with another entry");
    case EntryFault::TooCompressed:
        return text("its entry would inflate more than %1 times its packed size").arg(maxInflateRatio);
    case EntryFault::TooLarge: return text("its entry is larger than such an item may be");
    case EntryFault::SizeDiffers: return text("its entry inflates to another size than the bundle states");
    case EntryFault::PastArchiveTotal:
        return text("extracting its entry would write more than all the bundle's entries come to");
    case EntryFault::Unreadable: return text("its entry cannot be read or written");
    }
    return {};
}

bool ZipReader::readChunks(int index, qint64 sizeLimit, qsizetype chunkBytes,
                           const std::function<bool(QByteArrayView)>& take) const
{
    const quint64 stated = entrySize(index);
    if (refuse(entryFault(index)) ||
        refuse(stated > quint64(std::max<qint64>(sizeLimit, 0)) ? EntryFault::TooLarge : EntryFault::None))
        return false;
    zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!entry)
        return !refuse(EntryFault::Unreadable);
    QByteArray buffer(chunkBytes, Qt::Uninitialized);
    quint64 total = 0;
    bool ok = true;
    while (ok) {
        const zip_int64_t got = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (got == 0)
            break;
        if (got < 0) {
            ok = !refuse(EntryFault::Unreadable);
            break;
        }
        // The directory's size is only a claim: the bytes that really come count, and no more
        // than it states are taken.
        total += quint64(got);
        ok = !refuse(total > stated ? EntryFault::SizeDiffers : EntryFault::None) &&
             take(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
    if (ok && total != stated)
        ok = !refuse(EntryFault::SizeDiffers);
    const bool closed = zip_fclose(entry) == 0;
    if (ok && !closed)
        refuse(EntryFault::Unreadable);
    return closed && ok;
}

bool ZipReader::isSameAsFile(int index, const QString& localPath) const
{
    zip_stat_t details;
    if (!isRegularFile(index) || !statEntry(archive, index, details) || !(details.valid & ZIP_STAT_SIZE))
        return false;
    QFile file(localPath);
    // Only a regular file; a FIFO in its place cannot hang the comparison.
    if (!openRegularFile(file) || quint64(file.size()) != details.size)
        return false;
    QByteArray local;
    const bool same = readChunks(index, file.size(), compareChunkBytes, [&](QByteArrayView chunk) {
        local = file.read(chunk.size());
        return local == chunk;
    });
    return same && file.atEnd();
}

bool ZipReader::isSameAsFile(const QString& name, const QString& localPath) const
{
    const int index = entryIndex(name);
    return index >= 0 && isSameAsFile(index, localPath);
}

bool ZipReader::extractToFile(int index, const QString& destination, qint64 sizeLimit) const
{
    // Each extraction writes at most its entry's stated size (readChunks), so that what all of
    // them write stays within what the directory states for all entries together, however many
    // items name one entry.
    const quint64 stated = entrySize(index);
    if (refuse(entryFault(index)) ||
        refuse(stated > quint64(std::max<qint64>(sizeLimit, 0)) ? EntryFault::TooLarge : EntryFault::None) ||
        refuse(stated > statedTotal - extracted ? EntryFault::PastArchiveTotal : EntryFault::None))
        return false;
    return writeFileByRename(destination, [&](QFileDevice& out) {
        return readChunks(index, sizeLimit, extractChunkBytes, [this, &out](QByteArrayView chunk) {
            extracted += quint64(chunk.size());
            return out.write(chunk.data(), chunk.size()) == chunk.size();
        });
    });
}

bool ZipReader::extractToFile(const QString& name, const QString& destination, qint64 sizeLimit) const
{
    const int index = entryIndex(name);
    if (index < 0)
        return !refuse(EntryFault::Missing);
    return extractToFile(index, destination, sizeLimit);
}

QByteArray ZipReader::readEntry(const QString& name, qint64 sizeLimit) const
{
    const int index = entryIndex(name);
    const quint64 stated = entrySize(index);
    if (refuse(entryFault(index)) ||
        refuse(stated > quint64(std::max<qint64>(sizeLimit, 0)) ? EntryFault::TooLarge : EntryFault::None))
        return QByteArray();
    QByteArray content;
    content.reserve(qsizetype(stated));
    const bool read = readChunks(index, sizeLimit, extractChunkBytes, [&content](QByteArrayView chunk) {
        content.append(chunk);
        return true;
    });
    return read ? content : QByteArray();
}
