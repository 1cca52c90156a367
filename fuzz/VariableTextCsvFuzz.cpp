#include "FuzzTarget.h"

#include "shapes/text/VariableText.h"

#include <QFile>
#include <QTemporaryDir>

// The variable-text data file (CSV), loaded as a project's "Filename" names it.
namespace {

QString dataPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("data.csv"));
}

void feed(const QByteArray& input)
{
    QFile file(dataPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
        return;
    file.close();
    VariableText text;
    text.fileName = dataPath();
    text.end = 1000;
    if (text.loadCsv() != VariableText::Loaded)
        return;
    for (int row = 0; row < 4; ++row)
        text.field(row, row);
    text.advance();
    text.stepBack();
}

QList<QByteArray> seeds()
{
    return {"Name,Serial,Date\r\nAda,0001,2024-01-01\r\nBob,0002,2024-02-02\r\n",
            "\"quoted, with comma\",\"doubled \"\"quote\"\"\",plain\n\"line\nbreak\",b,c\n\n\n", "one\n"};
}

} // namespace

CORVANE_FUZZ_TARGET(VariableTextCsv, feed, seeds)
