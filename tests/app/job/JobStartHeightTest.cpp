// The height a job starts at, as the job road works it out from the device's
// Z settings and the head's queried position.
#include "CoreGui/shapes/path/PathFixtures.h"
#include "app/MainWindowFixture.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/window/ScriptedWindowDriver.h"

#include "AppStartupRecord.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "job/CutBuilder.h"
#include "job/JobPanel.h"
#include "job/JobRequest.h"
#include "job/JobRoad.h"
#include "job/JobSettings.h"
#include "shapes/path/PathShape.h"

#include <optional>

namespace {

// A driver with a Z axis that moves relatively, under a name the test gives,
// whose head reports the height the test sets (none: the query fails).
class ZDriver : public ScriptedWindowDriver
{
public:
    QString name;
    std::optional<float> headZ;
    int positionQueries = 0;

    QString GetDeviceName() override { return name; }
    bool HasZAxis() override { return true; }
    bool GetPosition(float* x, float* y, float* z, float*) override
    {
        ++positionQueries;
        if (!headZ)
            return false;
        *x = *y = 0.0f;
        if (z)
            *z = *headZ;
        return true;
    }
};

} // namespace

class JobStartHeight : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        device.Settings.insert("EnableZ", true);
        device.Settings.insert("EnableBoundsCheck", false); // the head's place is not the question here
        workspaceExtents().setActiveAreaSize(Point2(300.0f, 200.0f));
        setCurrentProtocol(&driver);
        appStartupRecord().device = &device;
        layerSettings()[0]->priority = 0;
        square = pathfix::polyline(pathfix::square(10, 10, 20), true).release();
        square->cutSetting = layerSettings()[0];
        currentDocument()->AddShape(square, true);
    }

    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        MainWindowFixture::TearDown();
    }

    // Builds the square's job in a mode; the plan's start height, or none when
    // the road stopped.
    std::optional<float> zStart(int mode)
    {
        CutBuilder cuts;
        JobRequest job;
        job.type = JobType::BuildOnly;
        job.startMode = mode;
        job.builder = &cuts;
        JobRoad& road = windowParts(*window).jobPanel()->road();
        if (!road.processJob({square}, square->Bounds(), job))
            return std::nullopt;
        return cuts.jobZStart;
    }

    ZDriver driver;
    UserDevice device;
    PathShape* square = nullptr;
};

// A machine of the family that counts Z down from its focused surface starts
// the job at minus the height its head reports; any other relative-Z machine,
// an absolute job or a head that cannot say starts at 0, without a question.
TEST_F(JobStartHeight, AVexlarHeadStartsAtMinusItsQueriedHeight)
{
    struct Case {
        const char* name;
        const char* device;
        int mode;
        std::optional<float> head;
        float expected;
        int queries;
    };
    const Case cases[] = {
        {"current position", "Vexlar 1 A3", JobSettings::CurrentPosition, 3.5f, -3.5f, 1},
        {"user origin", "Vexlar 2 / Core", JobSettings::UserOrigin, 1.25f, -1.25f, 1},
        {"absolute coordinates", "Vexlar 1 A3", JobSettings::AbsoluteCoords, 3.5f, 0.0f, 0},
        {"no answer", "Vexlar 1 A3", JobSettings::CurrentPosition, std::nullopt, 0.0f, 1},
        {"another family", "Shop laser", JobSettings::CurrentPosition, 3.5f, 0.0f, 0},
        {"the name's case counts", "vexlar 1 A3", JobSettings::CurrentPosition, 3.5f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.name = QString::fromUtf8(c.device);
        driver.headZ = c.head;
        driver.positionQueries = 0;
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        const std::optional<float> z = zStart(c.mode);
        for (const MessageBoxDriver::SeenBox& box : boxes.seen()) // nothing is asked
            ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
        ASSERT_TRUE(z.has_value());
        EXPECT_FLOAT_EQ(*z, c.expected);
        EXPECT_EQ(driver.positionQueries, c.queries);
    }
}
