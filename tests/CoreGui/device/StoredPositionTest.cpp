#include "device/StoredPosition.h"

#include <gtest/gtest.h>

TEST(StoredPosition, RoundTripsAndKeepsDefaultsForBadValues)
{
    const StoredPosition p{"Corner", 12.5f, -3.25f, 1.0f, true, true};
    EXPECT_EQ(readStoredPositionJson(writeStoredPositionJson(p)), p);

    // A value that no float can hold, a string where a number belongs and a
    // number where a flag belongs all read as missing.
    const StoredPosition bad = readStoredPositionJson(
        QJsonObject{{"Name", 5}, {"XPos", 1e300}, {"YPos", "7"}, {"ZPos", 2.0}, {"IncludeZ", 1}});
    EXPECT_EQ(bad, (StoredPosition{QString(), 0.0f, 0.0f, 2.0f, false, false}));
}
