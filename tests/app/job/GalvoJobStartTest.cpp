// The job road's front end on the fake galvo marker: the cylinder correction
// question before a job starts, and which shapes count for the job bounds
// when the marker moves the work piece.
#include "GalvoWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "job/CutBuilder.h"
#include "job/JobSettings.h"
#include "prefs/Preferences.h"
#include "undo/UndoHistory.h"

#include <QPushButton>

class GalvoJobStart : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        workspaceExtents().setWorkAreaSize(Point2(110.0f, 110.0f)); // as selecting the device sets it
        layerSettings()[0]->priority = 0; // in use, as the layer list numbers it
    }

    void clickStart() { QTest::mouseClick(form().pbStart, Qt::LeftButton); }
};

// A 50 mm cylinder shows the lens far less than 100 mm of its surface: such a
// design is asked about; one that fits, or any with the correction off, is not.
TEST_F(GalvoJobStart, TheCylinderCorrectionQuestionBeforeAnythingIsGenerated)
{
    const QList<Point2> wide{{5, 50}, {105, 50}, {105, 60}, {5, 60}};
    struct Case {
        const char* name;
        bool correction;
        QList<Point2> outline;
        const char* answer; // null: no question
        qsizetype generated;
        bool areaDrawn;
    };
    const Case cases[] = {
        {"Yes", true, wide, "&Yes", 1, false},
        {"No", true, wide, "&No", 0, false},
        {"Show Valid Boundary", true, wide, "&Show Valid Boundary", 0, true},
        {"the design fits", true, pathfix::square(50, 50, 10), nullptr, 1, false},
        {"correction off", false, wide, nullptr, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marker.calls.clear();
        marker.cylinderOn = c.correction;
        PathShape* design = addPath(pathfix::polyline(c.outline, true));
        const int shapesBefore = currentDocument()->ShapeCount();
        MessageBoxDriver boxes({c.answer ? MessageBoxDriver::clickButton(QString::fromUtf8(c.answer))
                                         : MessageBoxDriver::close()});
        clickStart();
        ASSERT_EQ(boxes.seen().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(boxes.seen()[0].title, "Impossible Cylinder Correction");
            EXPECT_TRUE(boxes.seen()[0].text.startsWith(
                QStringLiteral("With the given cylinder correction parameters (⌀ 50 mm, mirror dist 100 mm, X axis)")))
                << boxes.seen()[0].text.toStdString();
        }
        EXPECT_EQ(marker.count("GenerateCuts"), c.generated) << marker.ops().join(' ').toStdString();
        ASSERT_EQ(currentDocument()->ShapeCount(), shapesBefore + (c.areaDrawn ? 1 : 0));
        if (c.areaDrawn) {
            // The valid area: across the bed, and narrower along X than the design it refused.
            Shape* area = currentDocument()->LastShape();
            EXPECT_EQ(area->cutSetting, layerSettings()[30]);
            const Rect2 valid = area->Bounds();
            EXPECT_GT(valid.x, design->Bounds().x);
            EXPECT_LT(valid.x + valid.w, design->Bounds().x + design->Bounds().w);
            EXPECT_NEAR(valid.h, 110.0f, 0.01f);
            undoHistory().undo();
        }
        currentDocument()->RemoveShape(design, true);
        delete design;
    }
}

// With "DiscardOutOfBoundsShapes" on, absolute coordinates leave shapes off
// the field out of the job, unless the work piece moves under the lens along
// that axis: split marking along its axis, rotary marking along the rotary
// record's (X by default).
TEST_F(GalvoJobStart, RotaryAndSplitMarkingKeepShapesBeyondTheFieldInTheJob)
{
    globalPreferences()->DiscardOutOfBoundsShapes = true;
    addSquare(40, 40, 10);
    addSquare(150, 40, 10); // beyond the 110 mm field along X, the split axis
    marker.splitMarkingSupported = true;
    const struct {
        const char* name;
        bool rotary, split;
        float right;
    } cases[] = {{"neither", false, false, 50.0f}, {"split marking", false, true, 160.0f},
                 {"rotary", true, false, 160.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        marker.rotaryOn = c.rotary;
        marker.splitMarking = c.split;
        JobRequest job = road().request(JobType::BuildOnly);
        job.startMode = JobSettings::AbsoluteCoords;
        CutBuilder cuts;
        job.builder = &cuts;
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Y)});
        road().run(job);
        EXPECT_NEAR(cuts.jobBounds.x + cuts.jobBounds.w, c.right, 0.01f);
        float planRight = 0.0f;
        for (Shape* path : cuts.output)
            planRight = std::max(planRight, path->Bounds().x + path->Bounds().w);
        EXPECT_NEAR(planRight, c.right, 0.01f) << "the plan";
    }
}

// While the marker may still run the last job (its end unseen, no abort
// confirmed), Start is refused with a word and nothing reaches the driver;
// once the state is settled, Start goes on.
TEST_F(GalvoJobStart, StartIsRefusedAloudWhileTheLastJobsStateIsUnknown)
{
    addSquare(40, 40, 10);
    marker.lastJobUnknown = true;
    {
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        clickStart();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Job state unknown");
        EXPECT_TRUE(boxes.seen()[0].text.endsWith(QStringLiteral("The job was not started.")))
            << boxes.seen()[0].text.toStdString();
    }
    EXPECT_EQ(marker.count("GenerateCuts"), 0) << marker.ops().join(' ').toStdString();
    EXPECT_EQ(marker.count("OutputCuts"), 0);

    marker.lastJobUnknown = false;
    MessageBoxDriver none({MessageBoxDriver::close()});
    clickStart();
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_EQ(marker.count("GenerateCuts"), 1) << marker.ops().join(' ').toStdString();
}
