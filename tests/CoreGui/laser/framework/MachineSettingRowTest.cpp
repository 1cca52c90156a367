#include "laser/framework/MachineSettingRow.h"

#include <gtest/gtest.h>

TEST(MachineSettingRow, ConstructorsSetTheirMembersAndLeaveTheRestZero)
{
    const MachineSettingRow plain(22, QStringLiteral("Homing cycle"), MachineSettingRow::OnOff);
    EXPECT_EQ(plain.key, 22);
    EXPECT_EQ(plain.kind, MachineSettingRow::OnOff);
    EXPECT_EQ(plain.maximum, 0.0);
    EXPECT_EQ(plain.decimals, 0);
    EXPECT_TRUE(plain.choices.isEmpty());
    EXPECT_FALSE(plain.optionsFlag);

    const MachineSettingRow real(7, QStringLiteral("Scale"), MachineSettingRow::Decimal, 0.0, 99.5, 6);
    EXPECT_EQ(real.kind, MachineSettingRow::Decimal);
    EXPECT_EQ(real.maximum, 99.5);
    EXPECT_EQ(real.decimals, 6);
    EXPECT_TRUE(real.choices.isEmpty());

    const MachineSettingRow none(3, QStringLiteral("Mode"), MachineSettingOptions());
    EXPECT_EQ(none.kind, MachineSettingRow::Choice);
    EXPECT_TRUE(none.choices.isEmpty());
    EXPECT_FALSE(none.optionsFlag);
}

TEST(MachineSettingRow, EnumerationSharesItsOptionsUntilOneChanges)
{
    MachineSettingOptions options;
    options.entries = {{0, QStringLiteral("Off")}, {1, QStringLiteral("On")}};
    options.flag = true;
    MachineSettingRow row(10, QStringLiteral("Reporting"), options);
    EXPECT_TRUE(row.optionsFlag);
    EXPECT_TRUE(row.choices.isSharedWith(options.entries));

    QList<MachineSettingRow> rows;
    rows.append(row);
    EXPECT_TRUE(rows.first().choices.isSharedWith(row.choices));
    rows.first().choices.append({2, QStringLiteral("Auto")});
    EXPECT_FALSE(rows.first().choices.isSharedWith(row.choices));
    EXPECT_EQ(row.choices.size(), 2);
}
