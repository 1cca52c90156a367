#include "sources/VisionDeviceSource.h"

#include "FakeVisionDeviceSource.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

// A capture thread held in a call of its own (a worker that never returns)
// does not hold the source's end: the destructor gives up after its limit,
// says so, and the thread is freed once it does end.
TEST(VisionDeviceSource, AStuckCaptureThreadDoesNotHoldTheSourcesEnd)
{
    auto* source = new FakeVisionDeviceSource;
    source->plugIn("usb:1", "Front");
    QPointer<QThread> thread = source->captureThread();
    QSemaphore gate;
    QSemaphore entered;
    auto* stuck = new QObject;
    stuck->moveToThread(thread);
    QMetaObject::invokeMethod(stuck, [&, stuck] {
        entered.release();
        gate.acquire();
        delete stuck;
    });
    ASSERT_TRUE(entered.tryAcquire(1, 20000));

    MessageCapture messages;
    delete source; // returns: the thread is still held
    EXPECT_TRUE(messages.messages().join('\n').contains("capture thread did not end within"));
    ASSERT_FALSE(thread.isNull());
    EXPECT_TRUE(thread->isRunning());

    gate.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 20000)) << "the thread is freed once it ends";
}
