#include "document/BundleEntryNames.h"

#include "document/BundleManifest.h"

QString numberedFileName(const QString& fileName, int number)
{
    const qsizetype dot = fileName.indexOf(u'.');
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    QString numbered = base + u'_' + QString::number(number);
    if (!suffix.isEmpty())
        numbered += u'.' + suffix;
    return numbered;
}

BundleEntryNames::BundleEntryNames()
{
    counts.insert(QString::fromLatin1(bundle::manifestEntryName).toCaseFolded(), 1);
    counts.insert(QString::fromLatin1(bundle::vendorEntryName).toCaseFolded(), 1);
}

QString BundleEntryNames::claim(const QString& name)
{
    // Readers look entries up without regard to case, so "Steel.clb" and
    // "steel.clb" would be one entry to them.
    const auto key = [](const QString& text) { return text.toCaseFolded(); };
    int n = counts.value(key(name), 0);
    QString stored = name;
    if (n > 0) {
        stored = numberedFileName(name, n);
        while (counts.contains(key(stored)))
            stored = numberedFileName(name, ++n);
        counts.insert(key(stored), 1);
    }
    counts.insert(key(name), n + 1);
    return stored;
}
