#include "move/OriginWidget.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

TEST(OriginWidget, StartsAtBottomLeft)
{
    OriginWidget origin;
    int h = -1, v = -1;
    origin.getOrigin(h, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(origin.button(0, 2)->isChecked());
}

TEST(OriginWidget, EveryButtonReportsItsPair)
{
    OriginWidget origin;
    origin.show();
    QList<std::pair<int, int>> reported;
    QObject::connect(&origin, &OriginWidget::originChanged,
                     [&](ALIGN_H h, ALIGN_V v) { reported.append({int(h), int(v)}); });
    for (int v = 0; v < 3; ++v) {
        for (int h = 0; h < 3; ++h) {
            reported.clear();
            QTest::mouseClick(origin.button(h, v), Qt::LeftButton);
            ASSERT_EQ(reported.size(), 1) << h << v;
            EXPECT_EQ(reported[0], std::make_pair(h, v));
            int gh = -1, gv = -1;
            origin.getOrigin(gh, gv);
            EXPECT_EQ(std::make_pair(gh, gv), std::make_pair(h, v));
        }
    }
    // The button already selected reports again.
    reported.clear();
    QTest::mouseClick(origin.button(2, 2), Qt::LeftButton);
    EXPECT_EQ(reported.size(), 1);
}

TEST(OriginWidget, SetOriginSelectsSilentlyAndKeepsThePairOnBadCodes)
{
    OriginWidget origin;
    int signals_ = 0;
    QObject::connect(&origin, &OriginWidget::originChanged, [&] { ++signals_; });
    origin.setOrigin(1, 1);
    EXPECT_TRUE(origin.button(1, 1)->isChecked());
    EXPECT_EQ(signals_, 0);
    const std::pair<int, int> bad[] = {{3, 0}, {0, -1}, {-1, 5}};
    for (const auto& [h, v] : bad) {
        origin.setOrigin(h, v);
        int gh = -1, gv = -1;
        origin.getOrigin(gh, gv);
        EXPECT_EQ(std::make_pair(gh, gv), std::make_pair(1, 1)) << h << v;
        EXPECT_TRUE(origin.button(1, 1)->isChecked());
    }
}

TEST(OriginWidget, FramelessSurvivesRetranslation)
{
    OriginWidget origin;
    auto* group = origin.findChild<QGroupBox*>("grpOrigin");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Origin");
    origin.setFrameless();
    origin.retranslate();
    EXPECT_TRUE(group->title().isEmpty());
    EXPECT_EQ(origin.frameShape(), QFrame::NoFrame);
}
