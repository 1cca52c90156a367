#include "io/Translator.h"

#include "base/CriticalMessage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>

#include <limits>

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
    if (warnings.isEmpty())
        return;
    const QString text = QCoreApplication::translate("Translator", "Some shapes of the file could not be imported as drawn:")
        + QLatin1Char('\n') + warnings.lines().join(QLatin1Char('\n'));
    if (silentErrors)
        qDebug().noquote() << title << text;
    else
        showCriticalMessage(title, text);
}
