#include "FuzzDatagramRecorder.h"

qint64 FuzzDatagramRecorder::Send(const char* bytes, int length)
{
    answered = false;
    return link.Send(bytes, length);
}

bool FuzzDatagramRecorder::Receive(QByteArray& bytes)
{
    const qsizetype before = bytes.size();
    if (!link.Receive(bytes))
        return false;
    recorded.append({bytes.mid(before), true, answered});
    answered = true;
    return true;
}
