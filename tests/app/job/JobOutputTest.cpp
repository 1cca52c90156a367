#include "job/JobOutput.h"

#include "cutsettings/CutSetting.h"
#include "document/ProjectDocument.h"
#include "shapes/GroupShape.h"
#include "shapes/RectShape.h"

#include <gtest/gtest.h>

namespace {

RectShape* square(CutSetting& layer, const Point2& corner)
{
    auto* s = new RectShape;
    s->halfSize = {5.0f, 5.0f};
    s->Translate(corner + Point2(5.0f, 5.0f));
    s->cutSetting = &layer;
    s->invalidate();
    return s;
}

} // namespace

// The job's bounds take in the shapes of groups within groups, leave out the
// layers that are not output unless the whole document is measured, and with
// the work area checked pass over a shape outside it and say so.
TEST(JobOutput, BoundsReachIntoNestedGroups)
{
    CutSetting output;
    CutSetting hidden;
    hidden.doOutput = false;
    ProjectDocument document;
    auto* outer = new GroupShape;
    auto* inner = new GroupShape;
    outer->AddChild(square(output, {0, 0}), false);
    inner->AddChild(square(output, {100, 100}), false);
    outer->AddChild(inner, false);
    document.AddShape(outer, false);
    document.AddShape(square(hidden, {300, 0}), false);
    JobOutput job;
    job.document = &document;
    job.workArea = Rect2(0, 0, 50, 50);
    struct Case {
        const char* what;
        bool wholeDocument;
        bool checkWorkArea;
        Rect2 expected;
        bool outside;
    };
    const Case cases[] = {
        {"the output layers", false, false, Rect2(0, 0, 110, 110), false},
        {"the whole document", true, false, Rect2(0, 0, 310, 110), false},
        {"within the work area", false, true, Rect2(0, 0, 10, 10), true},
    };
    for (const Case& c : cases) {
        Rect2 bounds;
        bool outside = false;
        EXPECT_TRUE(job.bounds(bounds, c.wholeDocument, c.checkWorkArea, &outside)) << c.what;
        EXPECT_EQ(bounds, c.expected) << c.what;
        EXPECT_EQ(outside, c.outside) << c.what;
    }
}
