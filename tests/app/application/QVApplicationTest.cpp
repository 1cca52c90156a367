#include "mainwindow/MainWindow.h"
#include "application/QVApplication.h"
#include "application/VendorMode.h"

#include "MessageCapture.h"
#include "app/messages/MessageBoxDriver.h"
#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <QFileOpenEvent>

TEST(QVApplication, DesktopFileOpenRequestsReachTheMainWindowOnly)
{
    QFileOpenEvent request(QStringLiteral("/work/jobs/sign.qvpj2"));
    const MessageCapture log;
    EXPECT_TRUE(openFileFromEvent(&request)) << "taken even before the window exists";
    EXPECT_FALSE(log.messages().join('\n').contains("sign.qvpj2"));

    // The window opens it: here the file is missing, which it says.
    MainWindow window;
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    EXPECT_TRUE(openFileFromEvent(&request));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Project not found");

    QEvent other(QEvent::ApplicationStateChange);
    EXPECT_FALSE(openFileFromEvent(&other));
}

TEST(VendorMode, TheEnvironmentDecidesWhenSet)
{
    struct Case {
        std::optional<QByteArray> value;
        bool expected;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"yes", false}, Case{"", false},
                          Case{std::nullopt, false}}) {
        const ScopedVariable variable("QV_ISVENDOR", c.value);
        EXPECT_EQ(isVendorMode(), c.expected) << (c.value ? c.value->constData() : "unset");
    }
}
