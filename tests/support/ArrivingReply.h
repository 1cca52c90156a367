#pragma once

#include <QList>
#include <QNetworkReply>

#include <algorithm>

// A reply as the network layer hands one over, without a connection: status
// and headers first (head: a status line and header lines), then the body in
// the pieces given to arrive(), each announced by readyRead, and finished
// once by end() or abort(). For readers of replies in tests and fuzz targets.
class ArrivingReply : public QNetworkReply
{
public:
    ArrivingReply() { QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void head(const QByteArray& text)
    {
        const QList<QByteArray> lines = text.split('\n');
        const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status.value(1).toInt());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                setRawHeader(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed());
        }
    }
    void arrive(const QByteArray& bytes)
    {
        pending += bytes;
        emit readyRead();
    }
    void end(NetworkError error = NoError)
    {
        if (isFinished())
            return;
        if (error != NoError) {
            setError(error, QStringLiteral("the reply ended"));
            emit errorOccurred(error);
        }
        setFinished(true);
        emit finished();
    }
    void abort() override { end(OperationCanceledError); }
    qint64 bytesAvailable() const override { return pending.size() + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 taken = std::min<qint64>(maxSize, pending.size());
        std::copy_n(pending.constData(), taken, data);
        pending.remove(0, taken);
        return taken;
    }

private:
    QByteArray pending;
};
