#include "FuzzTarget.h"

#include "shapes/text/VariableText.h"

// The variable-text data file (CSV), loaded as a project's "Filename" names it.
namespace {

void feed(const QByteArray& input)
{
    VariableText text;
    text.fileName = writeFuzzFile(QStringLiteral("data.csv"), input);
    if (text.fileName.isEmpty())
        return;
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
