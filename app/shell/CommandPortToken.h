#pragma once

#include <QByteArray>
#include <QString>

// The key that unlocks the command port's acting commands for datagrams: 32
// random bytes as 64 lowercase hex digits, with a line feed, in
// "CorvaneCommandPort.token" in the user's runtime folder. Client programs of
// the same user read it there; the folder (0700) and the file (0600) keep
// every other account out.

QString commandPortTokenPath(const QString& runtimeFolder);

// The key from the file. A missing file, one of another owner, one others
// may read or one without a key is written anew (QRandomGenerator::system).
// Empty, with a warning, when the folder is not this user's alone (it is made
// 0700 when missing) or the file cannot be written.
QByteArray loadCommandPortToken(const QString& runtimeFolder);

// Whether the two keys are equal, in time independent of where they differ.
bool sameCommandPortToken(const QByteArray& given, const QByteArray& expected);
