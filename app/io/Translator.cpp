#include "io/Translator.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"

#include "base/CriticalMessage.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>

#include <limits>

void Translator::setPreferences(const Preferences* preferences)
{
    prefs = preferences;
    colorMap.prefs = preferences;
}

void Translator::setContext(const AppContext& context)
{
    setPreferences(context.preferences());
    workArea = context.project().workspace().workAreaSize;
    const ProjectDocument* document = context.document();
    projectFileName = document ? document->fileName : QString();
}

Shape* Translator::Import(const char*, qint64)
{
    return nullptr;
}

bool Translator::Export(const QList<Shape*>&, QIODevice*)
{
    return false;
}

bool Translator::openInput(QBuffer& buffer, const char* data, qint64 size)
{
    if (!data || size <= 0)
        return false;
    buffer.setData(data, int(qMin<qint64>(size, std::numeric_limits<int>::max())));
    return buffer.open(QIODevice::ReadOnly);
}

void Translator::reportWarnings(const QString& title) const
{
    if (warnings.isEmpty() && notes.isEmpty())
        return;
    QStringList parts = notes;
    if (!warnings.isEmpty())
        parts.append(QCoreApplication::translate("Translator", "Some shapes of the file could not be imported as drawn:")
                     + QLatin1Char('\n') + warnings.lines().join(QLatin1Char('\n')));
    const QString text = parts.join(QStringLiteral("\n\n"));
    if (silentErrors)
        qDebug().noquote() << title << text;
    else
        showCriticalMessage(title, text);
}
