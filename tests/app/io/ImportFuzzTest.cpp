#include "ImportFuzz.h"

#include <QSet>

TEST(ImportFuzz, CopiesAreDeterministicAndDamagedAsDescribed)
{
    const QByteArray input = "<svg width=\"120\" height=\"80\"><rect x=\"5\" y=\"6\" width=\"10\" height=\"20\"/></svg>";
    const ImportFuzzOptions options;
    const QList<ImportFuzzCopy> copies = importFuzzCopies(input, options);
    ASSERT_EQ(copies.size(), options.truncations + options.mutationRounds + 6); // six numbers in the input

    QSet<QByteArray> distinct;
    for (int i = 0; i < copies.size(); ++i) {
        const QByteArray& bytes = copies[i].bytes;
        distinct.insert(bytes);
        if (i < options.truncations) {
            EXPECT_TRUE(input.startsWith(bytes)) << i;
            EXPECT_LT(bytes.size(), input.size()); // never the whole input
        } else if (i < options.truncations + options.mutationRounds) {
            ASSERT_EQ(bytes.size(), input.size());
            int changed = 0;
            for (int at = 0; at < bytes.size(); ++at)
                changed += bytes[at] != input[at];
            EXPECT_LE(changed, options.bytesPerMutation) << copies[i].label.toStdString();
        } else {
            EXPECT_TRUE(bytes.contains("99999999999999999999")) << copies[i].label.toStdString();
        }
    }
    EXPECT_GT(distinct.size(), copies.size() * 9 / 10);

    const QList<ImportFuzzCopy> again = importFuzzCopies(input, options);
    for (int i = 0; i < copies.size(); ++i)
        EXPECT_EQ(again[i].bytes, copies[i].bytes) << i;
    ImportFuzzOptions otherSeed = options;
    otherSeed.seed = 99;
    EXPECT_NE(importFuzzCopies(input, otherSeed)[options.truncations].bytes, copies[options.truncations].bytes);
}

TEST(ImportFuzz, InflationsAreSpreadOverTheInput)
{
    QByteArray input;
    for (int i = 0; i < 100; ++i)
        input += "n" + QByteArray::number(i) + ";";
    ImportFuzzOptions options;
    options.truncations = 0;
    options.mutationRounds = 0;
    options.inflatedNumbers = 10;
    const QList<ImportFuzzCopy> copies = importFuzzCopies(input, options);
    ASSERT_EQ(copies.size(), 10);
    EXPECT_TRUE(copies.first().bytes.startsWith("n99999999999999999999;"));
    EXPECT_TRUE(copies.last().bytes.contains("n99999999999999999999;n91;")); // the 91st run of 100
    EXPECT_TRUE(importFuzzCopies(QByteArray(), options).isEmpty());
}
