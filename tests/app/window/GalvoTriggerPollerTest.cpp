#include "window/GalvoTriggerPoller.h"

#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/window/ScriptedWindowDriver.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "shapes/RectShape.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The poller on a scripted galvo driver, its job commands and refusals
// recorded from its signals.
class GalvoTriggerPollerTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        driver.galvo = true;
        setCurrentProtocol(&driver);
        for (CutSetting* layer : layerSettings())
            layer->priority = -1; // nothing in use
        poller = std::make_unique<GalvoTriggerPoller>(context, GalvoTriggerPoller::Controls{&pause, &status, &cutSelected},
                                                      pauseTextShown, modal);
        QObject::connect(poller.get(), &GalvoTriggerPoller::startRequested, [this] { runs << "start"; });
        QObject::connect(poller.get(), &GalvoTriggerPoller::frameRequested, [this] { runs << "frame"; });
        QObject::connect(poller.get(), &GalvoTriggerPoller::refused, [this](const QString& text) { runs << text; });
    }
    void TearDown() override
    {
        poller.reset();
        context.selection().list.clear();
        setCurrentProtocol(nullptr);
        PreferencesFixture::TearDown();
    }

    void useLayer(int index, int type)
    {
        CutSetting* layer = layerSettings().at(index);
        layer->priority = 0;
        layer->doOutput = true;
        layer->subLayers.first().type = type;
    }

    ScriptedWindowDriver driver;
    QPushButton pause{QStringLiteral("Pause")};
    QLabel status;
    bool pauseTextShown = true;
    bool modal = false;
    QCheckBox cutSelected;
    FakeAppContext context;
    RectShape selectable;
    QStringList runs;
    std::unique_ptr<GalvoTriggerPoller> poller;
};

TEST_F(GalvoTriggerPollerTest, InputsStartOrFrameTheJobWhenThereIsSomethingToOutput)
{
    struct Case {
        const char* name;
        bool start, frame, modal, cutSelected, selectionEmpty, outputLayer;
        QString expected;
    };
    const QString noLayers = "Start Marking triggered, but no layers set to output.";
    const QString nothingSelected = "Start Marking triggered, but nothing selected.";
    const Case cases[] = {
        {"start", true, false, false, false, true, true, "start"},
        {"frame", false, true, false, false, true, true, "frame"},
        {"both: the frame wins", true, true, false, false, true, true, "frame"},
        {"no input", false, false, false, false, true, true, ""},
        {"modal dialog open", true, true, true, false, true, true, ""},
        {"no output layer", true, false, false, false, true, false, noLayers},
        {"cut selected, nothing selected", true, false, false, true, true, true, nothingSelected},
        {"cut selected with a selection", true, false, false, true, false, false, "start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CutSetting* layer : layerSettings())
            layer->priority = -1;
        if (c.outputLayer)
            useLayer(3, CutType_Cut);
        driver.startInput = c.start;
        driver.frameInput = c.frame;
        modal = c.modal;
        cutSelected.setChecked(c.cutSelected);
        context.selection().list.clear();
        if (!c.selectionEmpty)
            context.selection().list.add(&selectable);
        runs.clear();
        poller->tick();
        EXPECT_EQ(runs, c.expected.isEmpty() ? QStringList{} : QStringList{c.expected});
    }
}

TEST_F(GalvoTriggerPollerTest, OnlyLayersThatOutputCount)
{
    useLayer(31, CutType_Tool);
    EXPECT_FALSE(GalvoTriggerPoller::anyLayerToOutput());
    useLayer(30, CutType_Scan);
    layerSettings().at(30)->doOutput = false;
    EXPECT_FALSE(GalvoTriggerPoller::anyLayerToOutput());
    layerSettings().at(30)->doOutput = true;
    EXPECT_TRUE(GalvoTriggerPoller::anyLayerToOutput());
}

TEST_F(GalvoTriggerPollerTest, ADoorPauseTurnsThePauseButtonIntoResume)
{
    driver.paused = true;
    driver.doorOpen = true;
    poller->tick();
    EXPECT_EQ(pause.text(), "Resume");
    EXPECT_FALSE(pauseTextShown);
    EXPECT_EQ(status.text(), "Door opened - automatically paused.");

    // Said once: the button is not renamed again while it reads Resume.
    status.clear();
    poller->tick();
    EXPECT_TRUE(status.text().isEmpty());

    // Not connected: the inputs are not read.
    driver.connected = false;
    driver.startInput = true;
    useLayer(0, CutType_Cut);
    poller->tick();
    EXPECT_TRUE(runs.isEmpty());
}

} // namespace
