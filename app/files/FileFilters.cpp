#include "files/FileFilters.h"

#include "clipboard/TranslatorDescriptor.h"

#include <QCoreApplication>

namespace {

void appendPatterns(QString& text, const QStringList& extensions)
{
    for (const QString& extension : extensions) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("*.") + extension;
    }
}

QString patternText(const QStringList& extensions)
{
    QString text;
    appendPatterns(text, extensions);
    return text;
}

} // namespace

QString vectorFilePatterns()
{
    // Two readers may share an extension (the legacy and the modern DXF): it is listed once.
    QStringList extensions;
    for (const TranslatorDescriptor* entry = firstTranslatorDescriptor(); entry; entry = entry->nextDescriptor()) {
        if (!entry->canImport)
            continue;
        for (const QString& extension : entry->extensions)
            if (!extensions.contains(extension))
                extensions.append(extension);
    }
    return patternText(extensions);
}

QString imageFilePatterns()
{
    return patternText(imageFileExtensions());
}

QStringList importFileFilter()
{
    const QString vectors = vectorFilePatterns();
    const QString images = imageFilePatterns();
    return {
        QCoreApplication::translate("MainWindow", "All supported (%1)").arg(vectors + QLatin1Char(' ') + images),
        QCoreApplication::translate("MainWindow", "Image files (%1)").arg(images),
        QCoreApplication::translate("MainWindow", "Vector files (%1)").arg(vectors),
    };
}

QStringList exportFileFilter()
{
    QStringList filters;
    for (const TranslatorDescriptor* entry = firstTranslatorDescriptor(); entry; entry = entry->nextDescriptor()) {
        if (entry->canExport)
            filters.append(entry->name + QStringLiteral(" Files (") + patternText(entry->extensions) + QLatin1Char(')'));
    }
    return filters;
}
