// Keys that their controls store and show, each followed to what acts on it,
// on the fake galvo marker in the window: Auto-Rotate moves the next job's
// fill on, the project's Remove Overlapping Lines decides the overlap
// removal, a switched-off clean-up pass makes no clean-up slices, and
// Require Framing Before Start opens the framing dialog on Start.
#include "CoreGui/image/ImageFixtures.h"
#include "GalvoWindowFixture.h"
#include "NextModalDialog.h"
#include "app/messages/MessageBoxDriver.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "image/DitherMode.h"
#include "job/CutBuilder.h"
#include "job/CutPlanSlices.h"
#include "prefs/Preferences.h"
#include "shapes/BitmapShape.h"

#include <QPushButton>

#include <cmath>

namespace {

// The direction of a plan path's longest stroke, in degrees from 0 to 180.
float strokeAngle(const Shape* shape)
{
    const auto* path = static_cast<const PathShape*>(shape);
    float longest = 0.0f;
    float angle = 0.0f;
    for (const PathPrim& prim : path->prims) {
        const Point2 d = path->verts.at(prim.p1).pos() - path->verts.at(prim.p0).pos();
        if (d.length() > longest) {
            longest = d.length();
            angle = float(std::atan2(d.y, d.x) * 180.0 / M_PI);
        }
    }
    return angle < 0.0f ? angle + 180.0f : angle;
}

} // namespace

class StoredKeyReaders;

// One row of the table: a key and the check of its reader.
struct KeyRow {
    const char* key;
    void (StoredKeyReaders::*check)();
};

class StoredKeyReaders : public GalvoWindowFixture, public ::testing::WithParamInterface<KeyRow>
{
public:
    void autoRotateAdvancesAfterEachJob();
    void projectDecidesOverlapRemoval();
    void disabledCleanupMakesNoCleanupSlice();
    void startFramesFirst();

protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        workspaceExtents().setWorkAreaSize(Point2(110.0f, 110.0f));
        layerSettings()[0]->priority = 0;
    }

    void clickStart() { QTest::mouseClick(form().pbStart, Qt::LeftButton); }

    // What a build-only job's plan of the document holds: the sum of the
    // count over its paths.
    qsizetype planned(const std::function<qsizetype(const Shape*)>& count)
    {
        CutBuilder cuts;
        JobRequest job = road().request(JobType::BuildOnly);
        job.builder = &cuts;
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        EXPECT_TRUE(road().run(job));
        for (const auto& box : boxes.seen())
            ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
        qsizetype sum = 0;
        for (const Shape* path : cuts.output)
            sum += count(path);
        return sum;
    }
};

// "autoRotate": two Starts mark the fill anglePerPass apart, and the project
// counts as changed.
void StoredKeyReaders::autoRotateAdvancesAfterEachJob()
{
    makeRotatingFill(1, 30.0f);
    addSquare(30, 30, 40);
    currentDocument()->markSaved();
    QList<float> angles;
    marker.onGenerateCuts = [&](CutBuilder& cuts, JobSettings&) {
        ASSERT_FALSE(cuts.output.isEmpty());
        angles.append(strokeAngle(cuts.output.first()));
    };
    clickStart();
    clickStart();
    marker.onGenerateCuts = {};
    ASSERT_EQ(angles.size(), 2) << marker.ops().join(' ').toStdString();
    EXPECT_NEAR(angles[1] - angles[0], 30.0f, 0.5f) << angles[0] << " then " << angles[1];
    EXPECT_TRUE(currentDocument()->modified);
}

// "Optimize_RemoveOverlaps" of the project, not the user's default, cuts the
// edge two squares share once.
void StoredKeyReaders::projectDecidesOverlapRemoval()
{
    globalPreferences()->Optimize_OptimizeCuts = true;
    addSquare(30, 30, 20);
    addSquare(50, 30, 20);
    const auto strokes = [](const Shape* s) { return static_cast<const PathShape*>(s)->prims.size(); };
    for (const bool project : {true, false}) {
        SCOPED_TRACE(project ? "on for the project, off by default" : "off for the project, on by default");
        currentDocument()->uiPrefs.Optimize_RemoveOverlaps = project;
        globalPreferences()->Optimize_RemoveOverlaps = !project;
        EXPECT_EQ(planned(strokes), project ? 7 : 8);
    }
}

// "cleanupPass": a 3-D slice image whose clean-up pass is switched off (its
// sub-layer kept, disabled, as the editor leaves it) gets no clean-up slice
// from the slice builder, given the layer as the document holds it; the job
// road, which drops disabled sub-layers from its layer copies, agrees.
void StoredKeyReaders::disabledCleanupMakesNoCleanupSlice()
{
    CutSetting* layer = imageLayerSettings()[0];
    layer->ditherMode = Dither_3DSlice;
    layer->dpi = 254.0f;
    layer->Params().numPasses = 4;
    SubLayer cleanup;
    cleanup.type = CutType_Scan;
    cleanup.isCleanup = true;
    cleanup.numPasses = 2; // after every second slice
    cleanup.interval = 0.2f;
    layer->subLayers.append(cleanup);
    QImage image = imagefix::grey(20, 20, [](int column, int) { return column < 8 ? 0 : 255; });
    image.setDotsPerMeterX(2000); // 0.5 mm pixels
    image.setDotsPerMeterY(2000);
    auto* bitmap = new BitmapShape;
    ASSERT_TRUE(bitmap->SetImage(image, false, true));
    bitmap->SetTransform(XForm(Point2(50, 50)));
    bitmap->cutSetting = layer;
    currentDocument()->AddShape(bitmap, true);
    const auto isCleanup = [](const Shape* s) -> qsizetype {
        return s->cutSetting && s->cutSetting->ConstParams().isCleanup;
    };
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "clean-up on" : "clean-up off");
        layer->cleanupPass = enabled;
        layer->subLayers[1].suboutput = enabled;
        CutBuilder plan;
        LayerGroup group{.setting = layer, .paths = {bitmap}};
        const QList<Shape*> placed = CutPlanSlices(plan).sliceImage(group, 0, bitmap, nullptr);
        EXPECT_EQ(std::count_if(placed.cbegin(), placed.cend(), isCleanup), enabled ? 2 : 0) << "the slice builder";
        qDeleteAll(placed);
        EXPECT_EQ(planned(isCleanup), enabled ? 2 : 0) << "the job road";
    }
}

// "RequireFrameBeforeStart" (on where the record does not say): Start opens
// the framing dialog and nothing is marked until the user starts from it; a
// rotary job the dialog hands back to the window's Start runs without a
// second framing.
void StoredKeyReaders::startFramesFirst()
{
    addSquare(30, 30, 20);
    marker.device.Settings.remove(QStringLiteral("RequireFrameBeforeStart"));
    bool framed = false;
    qsizetype markedBeforeFraming = -1;
    onNextModalDialog<FrameAdvanced>([&](FrameAdvanced& dialog) {
        framed = true;
        markedBeforeFraming = marker.count("GenerateCuts");
        dialog.reject();
    });
    clickStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framed && !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(markedBeforeFraming, 0);
    EXPECT_EQ(marker.count("GenerateCuts"), 0) << "closing the framing dialog starts nothing";

    int framings = 0;
    const std::function<void(FrameAdvanced&)> startThere = [&](FrameAdvanced& dialog) {
        ++framings;
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
        if (dialog.isVisible())
            dialog.reject();
    };
    onNextModalDialog<FrameAdvanced>(startThere);
    clickStart();
    EXPECT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1; }, 5000)) << "started in the dialog";

    marker.calls.clear();
    marker.rotaryOn = true;
    MessageBoxDriver boxes({MessageBoxDriver::close(), MessageBoxDriver::close()});
    onNextModalDialog<FrameAdvanced>(startThere);
    clickStart();
    EXPECT_TRUE(QTest::qWaitFor([&] { return marker.count("GenerateCuts") == 1; }, 5000))
        << marker.ops().join(' ').toStdString();
    EXPECT_EQ(framings, 2) << "the rotary job handed back is not framed again";
    marker.rotaryOn = false;

    marker.calls.clear();
    marker.device.Settings.insert(QStringLiteral("RequireFrameBeforeStart"), false);
    clickStart();
    EXPECT_EQ(marker.count("GenerateCuts"), 1) << "off: Start marks at once";
}

TEST_P(StoredKeyReaders, ReachesItsReader)
{
    (this->*GetParam().check)();
}

INSTANTIATE_TEST_SUITE_P(Keys, StoredKeyReaders,
                         ::testing::Values(KeyRow{"autoRotate", &StoredKeyReaders::autoRotateAdvancesAfterEachJob},
                                           KeyRow{"Optimize_RemoveOverlaps",
                                                  &StoredKeyReaders::projectDecidesOverlapRemoval},
                                           KeyRow{"cleanupPass", &StoredKeyReaders::disabledCleanupMakesNoCleanupSlice},
                                           KeyRow{"RequireFrameBeforeStart", &StoredKeyReaders::startFramesFirst}),
                         [](const ::testing::TestParamInfo<KeyRow>& info) {
                             std::string name = info.param.key;
                             std::erase(name, '_');
                             return name;
                         });
