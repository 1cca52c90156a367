#include "FuzzTarget.h"

#include "shapes/path/PathTokens.h"

// The number readers of the compact path texts, each run over the whole input.
namespace {

void feed(const QByteArray& input)
{
    qsizetype used = 0;
    parseDecimalFast(input, &used);
    for (qsizetype pos = 0; pos < input.size();) {
        qint32 value = 0;
        const qsizetype before = pos;
        readPathInt(input, pos, value);
        pos = std::max(pos, before + 1); // past the token's end marker
    }
    for (qsizetype pos = 0; pos < input.size();) {
        float value = 0.0f;
        const qsizetype before = pos;
        readPathFloat(input, pos, value);
        pos = std::max(pos, before + 1);
    }
}

QList<QByteArray> seeds()
{
    return {"0 1 -2 +3", "1.5e-3 -0.25 7 .5 1e999", "B0 1L2 3N", "V1 2S0T1c3 4"};
}

} // namespace

CORVANE_FUZZ_TARGET(PathTokens, feed, seeds)
