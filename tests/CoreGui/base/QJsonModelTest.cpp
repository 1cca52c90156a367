#include "base/QJsonModel.h"

#include "MessageCapture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList childKeys(const QJsonModel& model, const QModelIndex& parent = {})
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(parent); ++row)
        keys << model.index(row, 0, parent).data().toString();
    return keys;
}

const QByteArray nested = R"({"name": "Corvane", "sizes": [1, 2.5, {"deep": [true, null]}],
                              "empty": {}, "list": [], "text": "x"})";

} // namespace

TEST(QJsonModel, PassesTheItemModelTesterOnANestedDocument)
{
    MessageCapture capture;
    QJsonModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_TRUE(model.loadJson(nested));
    ASSERT_TRUE(model.loadJson(R"([[1, [2, [3]]], {"a": {"b": {"c": 4}}}])"));
    // Walking every index exercises the tester's checks on each.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent); ++row)
            for (int column = 0; column < model.columnCount(parent); ++column) {
                const QModelIndex index = model.index(row, column, parent);
                EXPECT_EQ(model.parent(index), parent);
                walk(index);
            }
    };
    walk({});
    EXPECT_TRUE(model.setData(model.index(0, 1, model.index(0, 0)), "7"));
    for (const QString& message : capture.messages())
        EXPECT_FALSE(message.contains("FAIL")) << message.toStdString();
}

TEST(QJsonModel, AnArrayIsKeyedByPositionWithTheValuesAsText)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson("[1, true, null]"));
    EXPECT_EQ(childKeys(model), (QStringList{"0", "1", "2"}));
    QStringList values;
    for (int row = 0; row < 3; ++row)
        values << model.index(row, 1).data().toString();
    EXPECT_EQ(values, (QStringList{"1", "true", ""}));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole), "key");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole), "value");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole), "");
}

TEST(QJsonModel, ObjectMembersAreInKeyOrder)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(R"({"b": 1, "a": {"y": 2, "x": 3}})"));
    EXPECT_EQ(childKeys(model), (QStringList{"a", "b"}));
    EXPECT_EQ(childKeys(model, model.index(0, 0)), (QStringList{"x", "y"}));
}

TEST(QJsonModel, BytesThatAreNotJsonLeaveThePreviousTree)
{
    MessageCapture capture;
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(R"({"kept": 1})"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    EXPECT_FALSE(model.loadJson("{not json"));
    EXPECT_FALSE(model.loadJson(""));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(childKeys(model), QStringList{"kept"});
    EXPECT_TRUE(capture.messages().join('\n').contains("cannot load json"));
}

TEST(QJsonModel, OnlyScalarValuesAreEditable)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(nested));
    // Keys: empty, list, name, sizes, text.
    const QModelIndex name = model.index(2, 0);
    const QModelIndex sizes = model.index(3, 0);
    ASSERT_EQ(name.data().toString(), "name");
    EXPECT_FALSE(model.flags(name) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(name.siblingAtColumn(1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(sizes.siblingAtColumn(1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable); // an empty object

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(name.siblingAtColumn(1), "Other"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), name.siblingAtColumn(1));
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::EditRole});
    EXPECT_EQ(name.siblingAtColumn(1).data(Qt::EditRole).toString(), "Other");
    EXPECT_FALSE(model.setData(name, "renamed"));
    EXPECT_FALSE(model.setData(name.siblingAtColumn(1), "x", Qt::DisplayRole));
    EXPECT_EQ(name.data().toString(), "name");
}

TEST(QJsonModel, TheValueColumnHasNoChildren)
{
    QJsonModel model;
    ASSERT_TRUE(model.loadJson(nested));
    const QModelIndex sizes = model.index(3, 0);
    EXPECT_EQ(model.rowCount(sizes), 3);
    EXPECT_EQ(model.rowCount(sizes.siblingAtColumn(1)), 0);
    EXPECT_FALSE(model.index(0, 0, sizes.siblingAtColumn(1)).isValid());
}
