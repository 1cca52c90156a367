// The hotkey editor's entry in the theme's colours: it shows whether it has
// the focus, and losing the focus does not enter the shown sequence again.
#include "dialogs/QKeySequenceEditCustom.h"

#include "app/theme/ThemeFixture.h"
#include "theme/Core_Theme.h"
#include "theme/ThemeStyleSheets.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

class KeySequenceEntry : public ThemeFixture
{
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        appThemeStyleSheets().attachTheme(&dark);
    }
    void TearDown() override
    {
        appThemeStyleSheets().attachTheme(nullptr);
        ThemeFixture::TearDown();
    }
    static QString sheet(const char* name) { return appThemeStyleSheets().styleSheet(QString::fromLatin1(name)); }

    Core_Theme dark{QString::fromLatin1(Core_Theme::builtInDarkPath)};
};

TEST_F(KeySequenceEntry, TheInnerLineShowsTheFocusAndLosingItFinishesNothing)
{
    const QString active = sheet("KeySeqEditActive");
    const QString inactive = sheet("KeySeqEditInactive");
    ASSERT_FALSE(active.isEmpty());
    ASSERT_NE(active, inactive);

    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* entry = new QKeySequenceEditCustom(&host);
    auto* other = new QLineEdit(&host);
    layout->addWidget(entry);
    layout->addWidget(other);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &host; }));
    auto* inner = entry->findChild<QLineEdit*>(QStringLiteral("qt_keysequenceedit_lineedit"));
    ASSERT_NE(inner, nullptr);
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(inner->styleSheet(), inactive);
    EXPECT_EQ(entry->styleSheet(), inactive);

    entry->setKeySequence(QKeySequence(QStringLiteral("Ctrl+O")));
    QSignalSpy finished(entry, &QKeySequenceEdit::editingFinished);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(entry, Qt::LeftButton);
        ASSERT_TRUE(entry->hasFocus());
        EXPECT_EQ(inner->styleSheet(), active);
        EXPECT_EQ(entry->styleSheet(), active);
        QTest::mouseClick(other, Qt::LeftButton);
        ASSERT_TRUE(other->hasFocus());
        EXPECT_EQ(inner->styleSheet(), inactive);
    }
    // The toolkit's edit would report the shown sequence finished at every
    // focus loss, and the editor would enter it again.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(entry->keySequence(), QKeySequence(QStringLiteral("Ctrl+O")));
}

} // namespace
