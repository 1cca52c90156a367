#include "dialogs/EditGenericNumberDialog.h"
#include "messages/GetTargetFilenameDialog.h"
#include "widgets/NumericEntryDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
QPushButton* button(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which);
}

// Replaces the line edit's text by typing, as the user does.
void retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

struct NameCase {
    QString name;
    bool offered;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << c.name.toStdString() << '"';
}

const NameCase nameCases[] = {
    {"job1", true},
    {"My_Job-2.gc", true},
    {"a", true},
    {QString(32, 'x'), true},
    {"", false},
    {".hidden", false},
    {"two words", false},
    {"x;M112", false},
    {"../x", false},
    {"a\"b", false},
    {"a%n", false},
};

class TargetFilenames : public ::testing::TestWithParam<NameCase>
{
};
} // namespace

TEST(NumericEntryDialog, RejectedKeepsNothing)
{
    NumericEntryDialog dialog;
    dialog.setRange(1, 5);
    dialog.setValue(3);
    dialog.show();
    button(dialog, QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.wasAccepted());
    EXPECT_EQ(dialog.value(), 0);
}

TEST(NumericEntryDialog, AcceptedGivesTheTypedPage)
{
    NumericEntryDialog dialog;
    dialog.setWindowTitle("Enter page number");
    dialog.setLabel("Page Number (1 to 5)");
    dialog.setRange(1, 5);
    dialog.setValue(1);
    dialog.selectAll();
    dialog.show();
    QTest::keyClicks(dialog.findChild<QSpinBox*>("sbPageIndex"), "4");
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(dialog.value(), 4);
    EXPECT_EQ(dialog.findChild<QLabel*>("lblEntryLabel")->text(), "Page Number (1 to 5)");
}

TEST(EditGenericNumberDialog, TakesANumberInItsRange)
{
    EditGenericNumberDialog dialog;
    dialog.setLabel("Z offset");
    dialog.setRange(-10.0, 15.0);
    dialog.setValue(2.0);
    dialog.show();
    auto* spin = dialog.findChild<QDoubleSpinBox*>("sbValue");
    spin->selectAll();
    QTest::keyClicks(spin, "-3.5");
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.value(), -3.5);
    spin->selectAll();
    QTest::keyClicks(spin, "20"); // beyond the range: not taken
    EXPECT_LE(dialog.value(), 15.0);
}

TEST_P(TargetFilenames, OkOnlyForNamesControllersTakeSafely)
{
    const NameCase& c = GetParam();
    GetTargetFilenameDialog dialog;
    dialog.setup("Send", "Filename: ", "job", 32, false, true);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("leEdit");
    retype(edit, c.name);
    EXPECT_EQ(button(dialog, QDialogButtonBox::Ok)->isEnabled(), c.offered) << c.name.toStdString();
    EXPECT_EQ(dialog.findChild<QLabel*>("lblNameRule")->isVisibleTo(&dialog), !c.offered);

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), c.offered ? QDialog::Accepted : QDialog::Rejected) << c.name.toStdString();
    EXPECT_EQ(dialog.isVisible(), !c.offered);
    if (c.offered) {
        EXPECT_EQ(dialog.name(), c.name);
        EXPECT_EQ(dialog.nameLatin1(), c.name.toLatin1());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, TargetFilenames, ::testing::ValuesIn(nameCases));

TEST(GetTargetFilenameDialog, SetupAndResult)
{
    GetTargetFilenameDialog dialog;
    dialog.setup("Upload", "Name: ", "plate", 8, true, false);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Upload");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblLabel")->text(), "Name: ");
    auto* edit = dialog.findChild<QLineEdit*>("leEdit");
    EXPECT_EQ(edit->selectedText(), "plate");
    auto* overwrite = dialog.findChild<QCheckBox*>("defaultOverwrite");
    EXPECT_TRUE(overwrite->isChecked());
    EXPECT_FALSE(overwrite->isEnabled());
    EXPECT_EQ(overwrite->toolTip(), "Corvane can't check existing files in your machine's memory.");
    EXPECT_EQ(dialog.name(), "plate");

    // The owner's shorter limit holds while typing.
    retype(edit, "abcdefghij");
    EXPECT_EQ(edit->text(), "abcdefgh");
    button(dialog, QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name(), "abcdefgh");
    EXPECT_TRUE(dialog.overwrite());
}

TEST(GetTargetFilenameDialog, FreeNamesTakeAnyCharactersUpToTheCallersLength)
{
    GetTargetFilenameDialog dialog;
    dialog.setupFreeName("Enter a name for your graphic", "Name:", "Logo", 56);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("leEdit");
    auto* overwrite = dialog.findChild<QCheckBox*>("defaultOverwrite");
    EXPECT_FALSE(overwrite->isChecked());
    EXPECT_FALSE(overwrite->isEnabled());
    // What the controller rule refuses (spaces, accents, longer than 32) is a fine graphic name.
    dialog.setupFreeName("Enter a name for your graphic", "Name:", QString::fromUtf8("Gr\u00fcn"), 56);
    EXPECT_TRUE(button(dialog, QDialogButtonBox::Ok)->isEnabled());
    const QString free = QStringLiteral("Green leaf / ") + QString(50, u'x');
    retype(edit, free);
    EXPECT_EQ(edit->text(), free.left(56));
    EXPECT_TRUE(button(dialog, QDialogButtonBox::Ok)->isEnabled());
    retype(edit, "   ");
    EXPECT_FALSE(button(dialog, QDialogButtonBox::Ok)->isEnabled()) << "blanks name nothing";
    EXPECT_TRUE(dialog.findChild<QLabel*>("lblNameRule")->isVisibleTo(&dialog));
    retype(edit, free);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name(), free.left(56));

    // The controller rule comes back with the drivers' setup.
    dialog.setup("Send", "Filename: ", "job", 32, false, true);
    retype(edit, "two words");
    EXPECT_FALSE(button(dialog, QDialogButtonBox::Ok)->isEnabled());
}

TEST(GetTargetFilenameDialog, UnsafeDefaultIsNotOffered)
{
    GetTargetFilenameDialog dialog;
    dialog.setup("Send", "Filename: ", QString::fromUtf8("Gr\u00fcn job"), 32, false, true);
    dialog.show();
    EXPECT_FALSE(button(dialog, QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(dialog.name().isEmpty());
    dialog.accept(); // refused as the button is
    EXPECT_TRUE(dialog.isVisible());
}
