#include "MainWindow.h"
#include "application/QVApplication.h"
#include "application/VendorMode.h"

#include "MessageCapture.h"
#include "ScopedVariable.h"

#include <gtest/gtest.h>

#include <QFileOpenEvent>

TEST(QVApplication, DesktopFileOpenRequestsReachTheMainWindowOnly)
{
    QFileOpenEvent request(QStringLiteral("/work/jobs/sign.qvpj2"));
    const MessageCapture log;
    EXPECT_TRUE(openFileFromEvent(&request)) << "taken even before the window exists";
    EXPECT_FALSE(log.messages().join('\n').contains("sign.qvpj2"));

    MainWindow window;
    EXPECT_TRUE(openFileFromEvent(&request));
    EXPECT_TRUE(log.messages().join('\n').contains("File handed over by a later start: /work/jobs/sign.qvpj2"));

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
