// The links from a job's paths to their sources and groups: kept in order,
// filed when first asked, answering as a hash filed on the way would.
#include "job/ShapeLinks.h"

#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

TEST(ShapeLinksTest, AnswersAsAHashFiledOnTheWay)
{
    PathShape a, b, c, source1, source2;
    ShapeLinks links;
    EXPECT_EQ(links.value(&a), nullptr);

    links.insert(&a, &source1);
    links.insert(&b, &source1);
    links.insert(&a, &source2); // a later link of a path stands over the first
    EXPECT_EQ(links.value(&a), &source2);
    EXPECT_EQ(links.value(&b), &source1);
    EXPECT_EQ(links.value(&c), nullptr);

    // Links given after the first question, over filed ones and taken out
    // before they were filed.
    links.insert(&b, &source2);
    links.insert(&c, &source1);
    links.remove(&c);
    EXPECT_EQ(links.value(&b), &source2);
    EXPECT_EQ(links.value(&c), nullptr);
    links.remove(&a);
    EXPECT_EQ(links.value(&a), nullptr);

    links.insert(&c, &source2);
    links.clear();
    EXPECT_EQ(links.value(&b), nullptr);
    EXPECT_EQ(links.value(&c), nullptr);
}
