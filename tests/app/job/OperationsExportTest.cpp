#include "job/OperationsExport.h"

#include "GlobalStateFixture.h"
#include "device/UserDevice.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OperationsExportTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        device.Settings.insert("LastExportExt", "gc");
    }
    // Types the text into the field as a user would and leaves it with Return.
    void type(OperationsExport& widget, const QString& text)
    {
        auto* edit = widget.findChild<QLineEdit*>();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    UserDevice device;
};

} // namespace

TEST_F(OperationsExportTest, SplitsTheTypedNameAtTheFileNamesLastDot)
{
    struct Case {
        const char* name;
        const char* typed;
        const char* project;
        bool deviceExtension;
        const char* base;
        const char* extension;
    } cases[] = {
        {"plain", "/jobs/sign.rd", "", true, "/jobs/sign", "rd"},
        {"dot in a folder", "/jobs/set.2/sign.rd", "", true, "/jobs/set.2/sign", "rd"},
        {"no extension", "/jobs/set.2/sign", "", true, "/jobs/set.2/sign", "gc"},
        {"several dots", "/jobs/sign.v2.rd", "", true, "/jobs/sign.v2", "rd"},
        {"cleared, saved project", "", "/p/box.qvpj", true, "/p/box", "qvpj"},
        {"cleared, unsaved project", "", "", true, "", "gc"},
        {"no extension, device without one", "/jobs/sign", "", false, "/jobs/sign", "old"},
    };
    for (const Case& c : cases) {
        OperationsExport widget;
        widget.setDefaults(c.project, &device);
        widget.show();
        if (!c.deviceExtension)
            device.Settings.remove("LastExportExt");
        type(widget, "/x/old.old");
        type(widget, c.typed);
        EXPECT_EQ(widget.baseName(), c.base) << c.name;
        EXPECT_EQ(widget.extension(), c.extension) << c.name;
        device.Settings.insert("LastExportExt", "gc");
    }
}

TEST_F(OperationsExportTest, FormAndMetaObject)
{
    OperationsExport widget;
    EXPECT_EQ(widget.objectName(), "OperationsExport");
    EXPECT_EQ(widget.windowTitle(), "Form");
    EXPECT_EQ(widget.size(), QSize(400, 300));
    auto* holder = widget.findChild<QWidget*>("horizontalLayoutWidget");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->geometry(), QRect(-1, -1, 401, 301));
    EXPECT_EQ(holder->layout()->contentsMargins(), QMargins());
    auto* label = holder->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Output File");
    EXPECT_NE(holder->findChild<QLineEdit*>(), nullptr);

    const QMetaObject& meta = OperationsExport::staticMetaObject;
    EXPECT_STREQ(meta.className(), "OperationsExport");
    const int first = meta.methodOffset();
    EXPECT_EQ(meta.method(first).name(), "ExportCompleted");
    EXPECT_EQ(meta.method(first).methodType(), QMetaMethod::Signal);
    EXPECT_EQ(meta.method(first + 1).name(), "ExportCancelled");
    EXPECT_EQ(meta.method(first + 2).name(), "_onFilenameChanged");
    std::unique_ptr<QObject> made(meta.newInstance());
    ASSERT_NE(made, nullptr) << "default-constructible through the meta-object";
    EXPECT_EQ(made->parent(), nullptr);

    // The widget never reports an outcome itself.
    QSignalSpy completed(&widget, &OperationsExport::ExportCompleted);
    QSignalSpy cancelled(&widget, &OperationsExport::ExportCancelled);
    widget.show();
    type(widget, "/jobs/a.rd");
    widget.setFolder("/jobs");
    EXPECT_EQ(widget.folder(), "/jobs");
    EXPECT_EQ(completed.count() + cancelled.count(), 0);
}
