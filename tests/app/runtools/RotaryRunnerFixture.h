#pragma once

#include "app/job/GalvoWindowFixture.h"

#include "job/CutBuilder.h"
#include "runtools/RotaryRunner_Galvo.h"
#include "shapes/text/TextShape.h"

#include <QLabel>
#include <QPushButton>

// "Rotary Marking" on the fake galvo marker (a 110 mm field, 5000 steps per
// revolution, a 50 mm chuck) over the main window, with a job built from
// 10 mm squares and a run clock the test turns.
class RotaryRunnerFixture : public GalvoWindowFixture
{
protected:
    void SetUp() override
    {
        GalvoWindowFixture::SetUp();
        appStartupRecord().multiPartRun = false;
    }

    void TearDown() override
    {
        runner.reset();
        builder.reset();
        appStartupRecord().multiPartRun = false;
        GalvoWindowFixture::TearDown();
    }

    // The squares' left edges (y 50), built in absolute coordinates.
    void build(const QList<float>& lefts)
    {
        for (float x : lefts)
            shapes << addSquare(x, 50, 10);
        builder->build(shapes, Point2(), &marker, XForm());
        ASSERT_EQ(builder->output.size(), lefts.size());
    }

    // The runner as the job road opens it, shown modally (its first show loads
    // the settings; the window's own trigger poll waits meanwhile).
    void open()
    {
        const MarkingRunJob job{&road().appContext(), &marker, &marker.device, builder.get(), shapes, XForm()};
        runner = std::make_unique<RotaryRunner_Galvo>(road(), job, window.get(), [this] { return now; });
        runner->setModal(true);
        runner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(runner.get()));
    }

    QPushButton* button(const char* name) const { return runner->findChild<QPushButton*>(name); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QString text(const char* label) const { return runner->findChild<QLabel*>(label)->text(); }
    QDoubleSpinBox* box(const char* name) const { return runner->findChild<QDoubleSpinBox*>(name); }

    bool runEnds()
    {
        const bool ended = QTest::qWaitFor([&] { return !runner->isRunning(); }, 5000);
        if (!ended)
            ADD_FAILURE() << "still running after: " << marker.ops().join(' ').toStdString();
        return ended;
    }
    // The run has handed the driver n jobs.
    bool outputs(qsizetype n)
    {
        const bool done = QTest::qWaitFor([&] { return marker.count("OutputCuts") >= n; }, 5000);
        if (!done)
            ADD_FAILURE() << "the driver was asked for: " << marker.ops().join(' ').toStdString();
        return done;
    }

    // A serial number on an output layer: the document has active variable text.
    void addVariableText()
    {
        auto* serial = new TextShape;
        serial->evalMode = 1;
        serial->cutSetting = layerSettings()[0];
        currentDocument()->AddShape(serial, true);
    }

    qint64 now = 0; // the run clock, ms
    QList<Shape*> shapes;
    std::unique_ptr<CutBuilder> builder = std::make_unique<CutBuilder>();
    std::unique_ptr<RotaryRunner_Galvo> runner;
};
