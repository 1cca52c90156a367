#include "camera/CameraChooser.h"
#include "camera/CameraTypeChooser.h"

#include "app/context/FakeAppContext.h"
#include "commands/Commands.h"

#include "NextModalDialog.h"
#include "Screenshots.h"

#include "device/UserDevice.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList rowTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts.append(item->text(column));
    return texts;
}

} // namespace

TEST(CameraChooser, TableFollowsTheWorkArea)
{
    UserDevice device;
    device.Width = 600;
    device.Height = 400;
    CameraChooser chooser;
    QStringList pages;
    chooser.setPageOpener([&pages](const QString& key) { pages.append(key); });
    chooser.setDevice(&device);
    chooser.show();
    auto* table = chooser.findChild<QTreeWidget*>("twTable");
    auto* size = chooser.findChild<QLabel*>("lblPageSize");
    ASSERT_TRUE(table && size);
    EXPECT_EQ(size->text(), "(23.6\" x 15.7\") - Aspect ratio: 1.500");
    ASSERT_EQ(table->topLevelItemCount(), 10);
    QStringList models;
    for (int row = 0; row < table->topLevelItemCount(); ++row)
        models.append(table->topLevelItem(row)->text(0));
    QStringList sorted = models;
    sorted.sort();
    EXPECT_EQ(models, sorted) << "the models in the order of their names";
    EXPECT_EQ(rowTexts(table->topLevelItem(1)),
              (QStringList{"Halden-B", "1.333", "600 mm x 450 mm", "577 mm / 22.71\""}));
    EXPECT_EQ(table->topLevelItem(8)->text(0), "Halden-J");
    EXPECT_EQ(table->topLevelItem(8)->text(2), "711 mm x 400 mm") << "a 16:9 camera covers the height";
    EXPECT_TRUE(saveScreenshot(chooser, "CameraChooser"));

    table->itemDoubleClicked(table->topLevelItem(4), 0);
    EXPECT_EQ(pages, QStringList{"CameraChooser_Halden-E"});
    auto* child = new QTreeWidgetItem(table->topLevelItem(4));
    table->itemDoubleClicked(child, 0);
    EXPECT_EQ(pages.size(), 1) << "a child item opens nothing";

    // A second show keeps what the user typed.
    auto* width = chooser.findChild<QSpinBox*>("sbWidth");
    width->setValue(800);
    chooser.hide();
    chooser.show();
    EXPECT_EQ(width->value(), 800);
    EXPECT_EQ(table->topLevelItem(1)->text(2), "800 mm x 600 mm");
}

TEST(CameraChooser, WithoutADeviceTheTableStaysEmpty)
{
    CameraChooser chooser;
    chooser.show();
    EXPECT_EQ(chooser.findChild<QSpinBox*>("sbWidth")->value(), 0);
    EXPECT_EQ(chooser.findChild<QSpinBox*>("sbHeight")->value(), 0);
    EXPECT_EQ(chooser.findChild<QTreeWidget*>("twTable")->topLevelItemCount(), 0);
}

TEST(CameraTypeChooser, ButtonsAnswerWithTheMountType)
{
    {
        CameraTypeChooser chooser;
        QTimer::singleShot(0, &chooser, [&chooser] {
            QTest::mouseClick(chooser.findChild<QPushButton*>("pbHeadMounted"), Qt::LeftButton);
        });
        EXPECT_EQ(chooser.exec(), QDialog::Accepted);
        EXPECT_EQ(chooser.mountType(), 2);
    }
    {
        CameraTypeChooser chooser;
        QTimer::singleShot(0, &chooser, [&chooser] {
            QTest::mouseClick(chooser.findChild<QPushButton*>("pbOverhead"), Qt::LeftButton);
        });
        EXPECT_EQ(chooser.exec(), QDialog::Accepted);
        EXPECT_EQ(chooser.mountType(), 1);
    }
    CameraTypeChooser chooser;
    QTimer::singleShot(0, &chooser, [&chooser] { chooser.close(); });
    EXPECT_EQ(chooser.exec(), QDialog::Rejected);
    EXPECT_EQ(chooser.mountType(), 0);
}

TEST(CameraChooser, CameraSelectionHelpOpensItForTheCurrentDevice)
{
    const QList<CommandRow> rows = cameraCommands();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const CommandRow& r) {
        return QLatin1String(r.actionName) == QLatin1String("actionCamera_Chooser");
    });
    ASSERT_NE(row, rows.end());
    EXPECT_TRUE(row->built);
    EXPECT_EQ(row->enabled, nullptr) << "always enabled";
    ASSERT_NE(row->run, nullptr);

    UserDevice device;
    device.Width = 600;
    device.Height = 400;
    FakeAppContext context(SessionState::Own);
    context.device = &device;
    int width = -1;
    int rowsShown = -1;
    onNextModalDialog<CameraChooser>([&](CameraChooser& chooser) {
        width = chooser.findChild<QSpinBox*>("sbWidth")->value();
        rowsShown = chooser.findChild<QTreeWidget*>("twTable")->topLevelItemCount();
        QTest::keyClick(&chooser, Qt::Key_Escape);
    });
    row->run(context);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(rowsShown, 10);
}
