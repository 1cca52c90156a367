#include "widgets/EnterFilterLambda.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

TEST(EnterFilterLambda, ReturnAndEnterRunTheCallbackAndNeverReachTheField)
{
    for (const bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback);
        QLineEdit field;
        int runs = 0;
        auto* filter = new EnterFilterLambda(&field, withCallback ? std::function<void()>([&] { ++runs; })
                                                                  : std::function<void()>());
        EXPECT_EQ(filter->parent(), &field);
        QSignalSpy returns(&field, &QLineEdit::returnPressed);
        QTest::keyClicks(&field, "ab");
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClick(&field, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(&field, "c");
        EXPECT_EQ(field.text(), "abc");
        EXPECT_EQ(returns.count(), 0);
        EXPECT_EQ(runs, withCallback ? 2 : 0);
    }
}
