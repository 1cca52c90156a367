#include "CoreGui/undo/UndoFixture.h"

#include "base/LaserEvent.h"

#include "cutsettings/LayerRecord.h"
#include "shapes/StarShape.h"
#include "shapes/PolygonShape.h"
#include "undo/UndoCreateShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoShapeLEEvents.h"
#include "device/UserDevice.h"

namespace {

using UndoCreateShapeTest = UndoFixture;

TEST_F(UndoCreateShapeTest, StarIsCentredSizedAndFlippedToPointUp)
{
    auto* cmd = new UndoCreateStar(&doc(), Point2(100, 50), Point2(40, 20), *layerColorAt(3), 6, 0.5f, 0.2f);
    auto* star = static_cast<StarShape*>(cmd->shape());
    undoHistory().push(cmd);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Create Star"));
    EXPECT_EQ(star->halfSize, Point2(20, 10));
    EXPECT_EQ(star->transform, XForm(1, 0, 0, -1, 100, 50));
    EXPECT_EQ(star->points, 6);
    EXPECT_EQ(star->cutSetting, layerSettingAt(3, false));
    EXPECT_EQ(layerSettingAt(3, false)->useCount, 1);
    undoHistory().undo();
    EXPECT_EQ(layerSettingAt(3, false)->useCount, 0);
    undoHistory().redo();
    EXPECT_EQ(doc().LastShape(), star); // the same object comes back
}

TEST_F(UndoCreateShapeTest, PolygonFollowsTheDeviceMirroring)
{
    UserDevice device;
    device.MirrorX = true;
    device.MirrorY = true;
    appStartupRecord().device = &device;
    auto* cmd = new UndoCreatePolygon(&doc(), Point2(0, 0), Point2(10, 10), *layerColorAt(0), 5);
    EXPECT_EQ(cmd->shape()->transform, XForm(-1, 0, 0, 1, 0, 0));
    undoHistory().push(cmd);
    appStartupRecord().device = nullptr;
}

TEST_F(UndoCreateShapeTest, RectangleKeepsAPlainLinearPart)
{
    auto* cmd = new UndoCreateRect(&doc(), Point2(100, 50), Point2(40, 20), *layerColorAt(0), 0.0f);
    EXPECT_EQ(cmd->shape()->transform, XForm(1, 0, 0, 1, 100, 50));
    EXPECT_EQ(cmd->shape()->Bounds().w, 40.0f);
    undoHistory().push(cmd);
}

// A property change that announces itself with a code of its own.
class MarkedChange : public UndoNode
{
public:
    QString name() const override { return QStringLiteral("Change"); }
    void undo() override { sendLaserEvent(LE_CutSettingChanged); }
    void redo() override { sendLaserEvent(LE_CutSettingChanged); }
};

TEST_F(UndoCreateShapeTest, RefreshMarkerAnnouncesBeforeUndoingAndAfterRedoing)
{
    undoHistory().beginGroup();
    undoHistory().setGroupName(QStringLiteral("Edit Shape Properties"));
    undoHistory().push(new MarkedChange);
    undoHistory().push(new UndoShapeLEEvents);
    undoHistory().endGroup();
    const QVector<int> codes{LE_ShapePropertiesChanged, LE_ShapesAddedRemoved, LE_CutSettingChanged};
    events.clear();
    undoHistory().undo();
    EXPECT_EQ(events.codes().mid(0, 3), codes);
    events.clear();
    undoHistory().redo();
    EXPECT_EQ(events.codes().mid(0, 3), (QVector<int>{LE_CutSettingChanged, LE_ShapePropertiesChanged, LE_ShapesAddedRemoved}));
}

} // namespace
