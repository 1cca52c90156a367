#include "FuzzTarget.h"

#include "io/ZipReader.h"
#include "io/ZipReaderListModel.h"
#include "io/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

// A zip archive as the bundle and preference imports open it (settings
// bundles, ".qvprefs" exports): the list the import dialog shows (every
// column of every entry), each entry's kind, size and time, its bytes read
// and extracted under a size limit, and the extracted file compared with the
// entry as the import's "unchanged" check does. Each extracted entry is
// extracted twice, as two items naming it would: no extraction may write more
// than its entry's stated size (a whole one writes exactly that), and all of
// them together no more than the archive states for all its entries; a
// refused one leaves no file. Needs the program library (it links
// CorvaneApp; the app tests feed its seeds and kept inputs).
namespace {

constexpr qint64 entryLimit = 1 << 20;
constexpr int extractedEntries = 4; // each extraction writes a file: the first few are enough

void readList(const ZipReader& zip)
{
    ZipReaderListModel model(&zip);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            model.data(index, Qt::DisplayRole);
            model.data(index, Qt::CheckStateRole);
            model.flags(index);
        }
        model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
}

// Extracts the entry over destination: what it wrote (the reader's count, which its cap reads)
// grows by no more than the entry's stated size, stays within the archive's stated total, and a
// whole extraction wrote exactly the stated size, the same bytes as the entry (the compare trusts
// the stated size, the extraction the bytes). A refused extraction removed what it wrote.
void extractWithinTheStatedSizes(const ZipReader& zip, int index, const QString& destination)
{
    QFile::remove(destination);
    const quint64 before = zip.extractedBytes();
    const bool whole = zip.extractToFile(index, destination, entryLimit);
    const quint64 written = zip.extractedBytes() - before;
    if (written > zip.entrySize(index) || zip.extractedBytes() > zip.totalSize() || QFileInfo::exists(destination) != whole)
        std::abort();
    if (whole && (quint64(QFileInfo(destination).size()) != zip.entrySize(index) || written != zip.entrySize(index) ||
                  !zip.isSameAsFile(index, destination)))
        std::abort();
}

void feed(const QByteArray& input)
{
    const ZipReader zip(QStringLiteral("fuzz.qvzip"), input);
    if (!zip.isOpen())
        return;
    readList(zip);
    const QString extracted = writeFuzzFile(QStringLiteral("entry"), {});
    int extractions = 0;
    for (int index = 0; index < zip.entryCount(); ++index) {
        const QString name = zip.entryName(index);
        zip.entrySize(index);
        zip.modificationTime(index);
        if (!zip.isRegularFile(index))
            continue;
        zip.readEntry(name, entryLimit);
        if (extracted.isEmpty() || extractions++ >= extractedEntries)
            continue;
        for (int again = 0; again < 2; ++again)
            extractWithinTheStatedSizes(zip, index, extracted);
        zip.isSameAsFile(name, extracted);
    }
}

QByteArray written(const QList<std::pair<QString, QByteArray>>& entries)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("seed.qvzip"));
    ZipWriter writer(path);
    for (const auto& [name, bytes] : entries)
        writer.addData(name, bytes);
    if (!writer.close())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Archives as our writer makes them: a bundle's manifest and entries, a
// preference export, one empty entry, names in folders and in UTF-8.
QList<QByteArray> seeds()
{
    return {
        written({{QStringLiteral("CorvaneSoftware.json"), R"({"version":"2.1.02","entries":[]})"},
                 {QStringLiteral("prefs.json"), R"({"DisplayUnits":1})"},
                 {QStringLiteral("device.lbdev"), QByteArray(300, 'x')}}),
        written({{QStringLiteral("preferences/prefs.json"), "{}"}, {QStringLiteral("empty"), {}}}),
        written({{QStringLiteral("Bibliothèque/schnitt.clb"), "<CutLibrary/>"}}),
    };
}

} // namespace

CORVANE_FUZZ_TARGET(ZipArchive, feed, seeds)
