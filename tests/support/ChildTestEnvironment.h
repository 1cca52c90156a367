#pragma once

#include <QProcessEnvironment>

// The environment for a copy of this test program that runs chosen cases:
// this process's own, without GoogleTest's shard choice, so that the copy
// runs every case of its filter whichever shard started it.
inline QProcessEnvironment childTestEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    return environment;
}
