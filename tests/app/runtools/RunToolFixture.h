#pragma once

#include "app/job/GalvoWindowFixture.h"
#include "NextModalDialog.h"

#include "job/CutBuilder.h"

#include <QAbstractButton>
#include <QLabel>

// The window with the fake galvo marker, and a job built for a run tool
// the way the job road builds it.
class RunToolFixture : public GalvoWindowFixture
{
protected:
    // A bar 10 mm high from x0 to x1, built into cuts.
    void buildBar(float x0, float x1)
    {
        bar = addPath(pathfix::polyline({{x0, 50}, {x1, 50}, {x1, 60}, {x0, 60}}, true));
        cuts.workArea = Point2(110.0f, 110.0f);
        cuts.build({bar}, Point2(), &marker, XForm());
        ASSERT_FALSE(cuts.canceled);
        ASSERT_FALSE(cuts.output.isEmpty());
    }

    template <class W>
    static W* child(QWidget& dialog, const char* name)
    {
        W* widget = dialog.findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void click(QWidget& dialog, const char* name)
    {
        QAbstractButton* button = child<QAbstractButton>(dialog, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QString text(QWidget& dialog, const char* name) { return child<QLabel>(dialog, name)->text(); }

    // The calls of one operation.
    QList<FakeGalvoDriver::Call> callsOf(const QString& op) const
    {
        QList<FakeGalvoDriver::Call> found;
        for (const FakeGalvoDriver::Call& call : marker.calls)
            if (call.op == op)
                found << call;
        return found;
    }
    // Argument i of every call of op.
    QList<int> intArgs(const QString& op, int i) const
    {
        QList<int> values;
        for (const FakeGalvoDriver::Call& call : callsOf(op))
            values << call.args.value(i).toInt();
        return values;
    }

    PathShape* bar = nullptr;
    CutBuilder cuts;
};
