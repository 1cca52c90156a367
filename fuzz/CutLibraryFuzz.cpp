#include "FuzzTarget.h"

#include "cutsettings/CutLibrary.h"
#include "cutsettings/LayerTables.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

// A cut library file, then what the library window and the layers do with
// it: every link path resolved, the library saved and the saved file read
// back, which must give every entry again (a save that loses entries would
// lose the user's settings at the next start).
namespace {

void feed(const QByteArray& input)
{
    QByteArray bytes = input;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    CutLibrary library;
    if (!library.read(in))
        return;
    for (const QString& path : library.linkPaths())
        library.findEntry(path);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!library.write(out))
        return;
    out.close();
    out.open(QIODevice::ReadOnly);
    CutLibrary back;
    if (!back.read(out) || back.partial || back.entries.size() != library.entries.size()) {
        std::fprintf(stderr, "a saved library of %zu entries reads back as %zu\n", library.entries.size(),
                     back.entries.size());
        std::abort();
    }
}

QList<QByteArray> seeds()
{
    CutLibrary library;
    library.setDisplayName(QStringLiteral("Woods & <Metals>"));
    library.addEntry(QStringLiteral("Birch"), 3.0f, QStringLiteral("Cut"), QString(), *layerSettingAt(0, false), false);
    library.addEntry(QStringLiteral("Birch"), CutLibraryEntry::noThickness, QStringLiteral("Photo"),
                     QStringLiteral("Any"), *layerSettingAt(3, true), true);
    library.addEntry(QStringLiteral("Acrylic \u00c4"), 6.0f, QStringLiteral("Score"), QString(),
                     *layerSettingAt(31, false), false);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    library.write(out);
    const QByteArray empty = "<?xml version=\"1.0\"?><CorvaneLibrary/>";
    return {out.data(), empty};
}

} // namespace

CORVANE_FUZZ_TARGET(CutLibrary, feed, seeds)
