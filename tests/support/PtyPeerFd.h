#pragma once

#include <QByteArray>
#include <QString>

// The fake controllers' side of a pty pair: the peer opened raw and
// non-blocking, and writes that retry until every byte is out.

// The descriptor, or -1 when the path does not open.
int openRawPtyPeer(const QString& path);
// Writes every byte; stops early only when the peer refuses more.
void writeAllToPty(int fd, const QByteArray& bytes);
