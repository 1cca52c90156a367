#include "utils/Uuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// A holder of an identifier, for the protected assignment.
struct Identified : utils::Uuid {
    using utils::Uuid::assignUUID;
};

} // namespace

TEST(KitUuid, TextsAreRandomVersion4Identifiers)
{
    const utils::Uuid a, b;
    EXPECT_NE(a.uuid(), b.uuid());
    EXPECT_EQ(a.uuid(), a.uuid()) << "one object keeps its identifier";
    const utils::Uuid copy(a);
    EXPECT_NE(copy.uuid(), a.uuid()) << "a copy draws its own";
    for (int i = 0; i < 200; ++i) {
        const std::string text = utils::Uuid().uuid();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isupper(c); })) << text;
        EXPECT_EQ(text[8], '-');
        EXPECT_EQ(text[23], '-');
    }
}

TEST(KitUuid, AssignedTextsReadBackInLowerCase)
{
    Identified id;
    id.assignUUID("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(id.uuid(), "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    for (const char* bad : {"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4dd",
                            "0a1b2c3d_4e5f-4a6b-8c7d-9e0f1a2b3c4d", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g"}) {
        try {
            id.assignUUID(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const std::bad_cast& e) {
            EXPECT_STREQ(e.what(), "bad cast");
        }
    }
    EXPECT_EQ(id.uuid(), "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d") << "a refused text changes nothing";

    Identified other;
    const std::string before = other.uuid();
    other.swap(id);
    EXPECT_EQ(other.uuid(), "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(id.uuid(), before);
    utils::Uuid moved(std::move(other));
    EXPECT_EQ(moved.uuid(), "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
}
