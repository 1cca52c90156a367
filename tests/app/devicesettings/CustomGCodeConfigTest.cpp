// The custom G-code page on the real custom driver, offscreen: block
// editors, the delayed check, the comment syntax, the flavour question, the
// code tables and what saving writes into the record and the driver.
#include "app/PreferencesFixture.h"
#include "app/messages/MessageBoxDriver.h"

#include "devicesettings/BlockEdit.h"
#include "devicesettings/CustomGCodeConfig.h"

#include "DebianTool.h"
#include "Screenshots.h"

#include "device/UserDevice.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "OwnedDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class CustomGCodeConfigTest : public PreferencesFixture
{
protected:
    void TearDown() override
    {
        page.reset();
        driver.reset();
        PreferencesFixture::TearDown();
    }

    // A custom G-code record of the flavour with the block texts, its driver
    // reading it as the window does, and the page on both, shown.
    CustomGCodeConfig& open(const char* flavour, const QJsonObject& blocks = {})
    {
        device = selectNewDevice();
        device->Name = QStringLiteral("Custom GCode");
        device->Settings.insert(QStringLiteral("GCodeFlavor"), QString::fromLatin1(flavour));
        if (!blocks.isEmpty())
            device->Settings.insert(QStringLiteral("GCodeBlocks"), blocks);
        driver = std::make_unique<Protocol_GCode_Custom>();
        driver->ApplySettings(device);
        return show();
    }
    CustomGCodeConfig& show()
    {
        page = std::make_unique<CustomGCodeConfig>();
        page->setCheckDelay(20ms);
        page->setDevice(device, driver.get());
        page->resize(1100, 800);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return *page;
    }

    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        T* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    BlockEdit* editor(const char* block) const { return child<BlockEdit>(QString::fromLatin1(block)); }
    QLabel* label(const char* prefix, const char* block) const
    {
        return child<QLabel>(QString::fromLatin1(prefix) + QString::fromLatin1(block));
    }
    QLineEdit* cell(const char* name, int row) const
    {
        return page->findChild<QLineEdit*>(QString::fromLatin1(name) + QString::number(row));
    }
    // Replaces a line edit's text as a user types it (so the page hears of it).
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A line edit of the options column by its current tool tip's start.
    QLineEdit* option(const char* tipStart) const
    {
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
            if (edit->toolTip().startsWith(QLatin1StringView(tipStart)))
                return edit;
        ADD_FAILURE() << "no option " << tipStart;
        return nullptr;
    }
    // The flavour's built-in block texts, as the core's tables give them.
    static QMap<QString, QString> defaultsOf(GCodeDialect dialect)
    {
        CustomGCodeScript script;
        CustomGCodeProfiles profiles(&script);
        loadCustomGCodeDefaults(profiles);
        return profiles.defaultBlocks(dialect);
    }
    void selectFlavour(GCodeDialect dialect)
    {
        auto* flavours = child<QComboBox>(QStringLiteral("cmbFlavor"));
        flavours->setCurrentIndex(flavours->findData(gcodeDialectNumber(dialect)));
    }
    QJsonObject storedBlocks() const
    {
        return device->Settings.value(QStringLiteral("GCodeBlocks")).toObject();
    }

    UserDevice* device = nullptr;
    OwnedDriver<Protocol_GCode_Custom> driver;
    std::unique_ptr<CustomGCodeConfig> page;
};

} // namespace

TEST_F(CustomGCodeConfigTest, UnchangedBlocksOpenEmptyAndAreNotStoredWhileOthersAre)
{
    const QMap<QString, QString> grbl = defaultsOf(GCodeDialect::Grbl);
    ASSERT_FALSE(grbl.value("home").isEmpty());
    // "on_connect" has no editor on the page: its text must survive a save.
    open("grbl", {{"home", grbl.value("home")}, {"move_cut", "G1 X{x} Y{y}"}, {"on_connect", "M115"}});
    EXPECT_TRUE(editor("home")->toPlainText().isEmpty());
    EXPECT_EQ(editor("home")->placeholderText(), grbl.value("home"));
    EXPECT_EQ(editor("move_cut")->toPlainText(), "G1 X{x} Y{y}");
    EXPECT_EQ(editor("move_cut")->placeholderText(), grbl.value("move_cut"));
    EXPECT_EQ(page->findChild<BlockEdit*>("on_connect"), nullptr);
    EXPECT_TRUE(saveScreenshot(*page, QStringLiteral("custom-gcode-page")));

    bool changed = false;
    page->saveSettings(changed);
    EXPECT_FALSE(changed) << "the flavour is still grbl";
    const QJsonObject stored = storedBlocks();
    EXPECT_EQ(stored.keys(), (QStringList{"move_cut", "on_connect"}));
    EXPECT_EQ(stored.value("on_connect").toString(), "M115");
    EXPECT_EQ(driver->gcodeProfiles().userBlocks.value("move_cut"), "G1 X{x} Y{y}") << "the driver has it at once";
}

TEST_F(CustomGCodeConfigTest, FocusFillsAnEmptyEditorAndLeavingItUnchangedEmptiesIt)
{
    open("grbl");
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    BlockEdit* home = editor("home");
    ASSERT_TRUE(home->toPlainText().isEmpty());
    home->setFocus();
    EXPECT_EQ(home->toPlainText(), home->placeholderText());
    editor("move_cut")->setFocus();
    EXPECT_TRUE(home->toPlainText().isEmpty()) << "unchanged: still the default";
    EXPECT_EQ(editor("move_cut")->toPlainText(), editor("move_cut")->placeholderText());

    // A change made while focused stays when the editor is left.
    QTest::keyClicks(editor("move_cut"), " ; mine");
    home->setFocus();
    EXPECT_TRUE(editor("move_cut")->toPlainText().endsWith(" ; mine"));
    editor("move_cut")->setFocus();
    home->setFocus();
    EXPECT_TRUE(editor("move_cut")->toPlainText().endsWith(" ; mine"));
}

TEST_F(CustomGCodeConfigTest, TypingIsCheckedOnceAfterTheDelayWhileTheHeightFollowsAtOnce)
{
    open("grbl", {{"end_cmd", "M5"}});
    BlockEdit* end = editor("end_cmd");
    QLabel* example = label("example_", "end_cmd");
    const int spacing = end->fontMetrics().lineSpacing();
    EXPECT_EQ(end->height(), spacing * 2) << "one line";
    const QString before = example->text();
    ASSERT_TRUE(before.contains("M5"));
    auto* timer = page->findChild<QTimer*>("checkTimer");
    ASSERT_NE(timer, nullptr);
    QSignalSpy checks(timer, &QTimer::timeout);

    end->moveCursor(QTextCursor::End);
    QTest::keyClick(end, Qt::Key_Return);
    EXPECT_EQ(end->height(), spacing * 3);
    QTest::keyClicks(end, "G0 X{x}");
    QTest::keyClick(end, Qt::Key_Return);
    QTest::keyClicks(end, "M2");
    EXPECT_EQ(end->toPlainText(), "M5\nG0 X{x}\nM2");
    EXPECT_EQ(end->height(), spacing * 4) << "three lines: four line spacings";
    EXPECT_EQ(example->text(), before) << "not checked while typing";
    EXPECT_EQ(checks.count(), 0);

    QTRY_COMPARE(checks.count(), 1);
    EXPECT_NE(example->text(), before);
    EXPECT_TRUE(example->text().contains("X10")) << "expanded with the example values";
    QTest::qWait(60);
    EXPECT_EQ(checks.count(), 1) << "one check for the whole burst";
}

TEST_F(CustomGCodeConfigTest, ABlockThatDoesNotParseShowsTheParsersMessageAndTheWarning)
{
    open("grbl");
    BlockEdit* cut = editor("move_cut");
    QLabel* error = label("error_", "move_cut");
    QLabel* warning = label("warning_", "move_cut");
    QLabel* example = label("example_", "move_cut");
    EXPECT_TRUE(error->isHidden());
    EXPECT_TRUE(warning->isHidden());
    EXPECT_FALSE(example->isHidden());

    const QString broken = QStringLiteral("G1 X{nosuchvalue}");
    CustomGCodeScript parser;
    const QString message = parser.parseBlock(broken).error;
    ASSERT_FALSE(message.isEmpty());
    cut->setPlainText(broken);
    QTRY_VERIFY(!error->isHidden());
    EXPECT_EQ(error->text(), message);
    EXPECT_FALSE(warning->isHidden());
    EXPECT_TRUE(example->isHidden());

    cut->setPlainText(QStringLiteral("G1 X{x}"));
    QTRY_VERIFY(error->isHidden());
    EXPECT_TRUE(warning->isHidden());
    EXPECT_FALSE(example->isHidden());

    // Saving keeps a broken text as it is.
    cut->setPlainText(broken);
    bool changed = false;
    page->saveSettings(changed);
    EXPECT_EQ(storedBlocks().value("move_cut").toString(), broken);
}

TEST_F(CustomGCodeConfigTest, AnEscapeCharacterEqualToACommentCharacterIsReset)
{
    struct Case {
        const char* comments;
        const char* escape;
        const char* typed; // which field is typed last
        const char* reset;
    };
    const Case cases[] = {
        {";^", "^", "comments", "`"},
        {";", ";", "escape", "^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comments);
        page.reset();
        open("grbl");
        QLineEdit* comments = option("Specify the start and end comment");
        QLineEdit* escape = option("Specify the start and end escape");
        ASSERT_TRUE(comments && escape);
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        if (QLatin1StringView(c.typed) == QLatin1StringView("comments")) {
            retype(escape, QString::fromLatin1(c.escape));
            ASSERT_TRUE(boxes.seen().isEmpty());
            retype(comments, QString::fromLatin1(c.comments));
        } else {
            retype(comments, QString::fromLatin1(c.comments));
            ASSERT_TRUE(boxes.seen().isEmpty());
            retype(escape, QString::fromLatin1(c.escape));
        }
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().title, "Escape character cannot match comment character");
        EXPECT_EQ(escape->text(), QString::fromLatin1(c.reset));
        bool changed = false;
        page->saveSettings(changed);
        EXPECT_EQ(device->Settings.value("EscapeChar").toString(), QString::fromLatin1(c.reset));
        EXPECT_EQ(device->Settings.value("CommentChars").toString(), QString::fromLatin1(c.comments));
    }
}

TEST_F(CustomGCodeConfigTest, AFlavourChangeAsksAboutChangedBlocks)
{
    const QMap<QString, QString> marlin = defaultsOf(GCodeDialect::Marlin);
    struct Case {
        const char* answer; // null: no change typed, so no question
        int flavourAfter;
        bool emitted;
        const char* homeAfter;
        const char* endAfter;
    };
    // "end_cmd" was stored; "home" is typed after set-up, or "end_cmd" emptied.
    const Case cases[] = {
        {nullptr, int(GCodeDialect::Marlin), true, "", ""},
        {"Abort", int(GCodeDialect::Grbl), false, "G28 X Y", "M2 ; stored"},
        {"Overwrite", int(GCodeDialect::Marlin), true, "", ""},
        {"Keep", int(GCodeDialect::Marlin), true, "G28 X Y", "M2 ; stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "unchanged");
        page.reset();
        open("grbl", {{"end_cmd", "M2 ; stored"}, {"on_connect", "M115"}});
        if (c.answer)
            editor("home")->setPlainText(QStringLiteral("G28 X Y")); // typed since set-up
        else
            editor("end_cmd")->clear();
        QSignalSpy emitted(page.get(), &CustomGCodeConfig::flavorChanged);
        MessageBoxDriver boxes(c.answer ? QList<MessageBoxDriver::Action>{MessageBoxDriver::clickButton(
                                              QString::fromLatin1(c.answer))}
                                        : QList<MessageBoxDriver::Action>{});
        selectFlavour(GCodeDialect::Marlin);
        ASSERT_EQ(boxes.seen().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(boxes.seen().first().title, "Overwrite GCode Blocks?");
            EXPECT_TRUE(boxes.seen().first().text.contains("Home")) << "the changed block's title";
            EXPECT_TRUE(boxes.seen().first().text.contains("Job End"));
        }
        EXPECT_EQ(child<QComboBox>("cmbFlavor")->currentData().toInt(), c.flavourAfter);
        ASSERT_EQ(emitted.count(), c.emitted ? 1 : 0);
        if (c.emitted) {
            EXPECT_EQ(emitted.first().first().toInt(), int(GCodeDialect::Marlin));
        }
        EXPECT_EQ(editor("home")->toPlainText(), QString::fromLatin1(c.homeAfter));
        if (c.emitted) {
            EXPECT_EQ(editor("home")->placeholderText(), marlin.value("home")) << "the new flavour's default";
        }
        const QString answer = c.answer ? QString::fromLatin1(c.answer) : QString();
        if (answer == "Overwrite") {
            for (BlockEdit* each : page->findChildren<BlockEdit*>())
                EXPECT_TRUE(each->toPlainText().isEmpty()) << each->objectName().toStdString();
        }
        EXPECT_EQ(editor("end_cmd")->toPlainText(), QString::fromLatin1(c.endAfter));
        // A block without an editor is not asked about and is never lost.
        bool changed = false;
        page->saveSettings(changed);
        EXPECT_EQ(storedBlocks().value("on_connect").toString(), "M115");
    }
}

// A text kept across a flavour change that equals the old flavour's default
// is the user's own under the new flavour: it used to be compared with the
// driver's defaults, still the old flavour's, and dropped. One equal to the
// new flavour's default is left out as any unchanged text is.
TEST_F(CustomGCodeConfigTest, AKeptTextEqualToTheOldFlavoursDefaultSurvivesAFlavourChange)
{
    const QMap<QString, QString> grbl = defaultsOf(GCodeDialect::Grbl);
    const QMap<QString, QString> marlin = defaultsOf(GCodeDialect::Marlin);
    open("grbl");
    QString name; // an edited block whose two defaults differ
    for (BlockEdit* each : page->findChildren<BlockEdit*>()) {
        const QString block = each->objectName();
        if (!grbl.value(block).isEmpty() && !marlin.value(block).isEmpty() && grbl.value(block) != marlin.value(block)) {
            name = block;
            break;
        }
    }
    ASSERT_FALSE(name.isEmpty());
    BlockEdit* kept = editor(qPrintable(name));
    kept->setPlainText(grbl.value(name));
    MessageBoxDriver boxes({MessageBoxDriver::clickButton(QStringLiteral("Keep"))});
    selectFlavour(GCodeDialect::Marlin);
    ASSERT_EQ(boxes.seen().size(), 1);
    ASSERT_EQ(editor(qPrintable(name))->toPlainText(), grbl.value(name));
    bool changed = false;
    page->saveSettings(changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(storedBlocks().value(name).toString(), grbl.value(name));

    editor(qPrintable(name))->setPlainText(marlin.value(name));
    page->saveSettings(changed);
    EXPECT_FALSE(storedBlocks().contains(name)) << "the new flavour's own default";
}

TEST_F(CustomGCodeConfigTest, SavingANewFlavourWritesItsIdAndRaisesTheFlag)
{
    open("grbl");
    bool changed = false;
    page->saveSettings(changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(device->Settings.value("GCodeFlavor").toString(), "grbl");
    selectFlavour(GCodeDialect::Marlin);
    page->saveSettings(changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(device->Settings.value("GCodeFlavor").toString(), "marlin");
    // The progress keys are written whatever the options show.
    for (const char* key : {"OutputPrintProgress", "PrintProgressPeriod", "PrintProgressInPercent"})
        EXPECT_TRUE(device->Settings.contains(QLatin1StringView(key))) << key;

    // A flag already set stays set when nothing changed.
    bool already = true;
    page->saveSettings(already);
    EXPECT_TRUE(already);
    bool untouched = false;
    page->saveSettings(untouched);
    EXPECT_FALSE(untouched);

    // A dialect the list does not offer is kept, not replaced by another.
    page.reset();
    open("mach");
    ASSERT_EQ(driver->dialectId(), GCodeDialect::Mach);
    EXPECT_EQ(child<QComboBox>("cmbFlavor")->currentIndex(), -1);
    page->saveSettings(untouched);
    EXPECT_FALSE(untouched);
    EXPECT_EQ(device->Settings.value("GCodeFlavor").toString(), "mach");
}

TEST_F(CustomGCodeConfigTest, OptionsOfTheMillingEditionGetNoWidget)
{
    open("grbl");
    QStringList boxes;
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        boxes << box->text();
    EXPECT_TRUE(boxes.contains("Tool State Automatic")) << "this program's item";
    EXPECT_TRUE(boxes.contains("Suppress Comments")) << "every edition's item";
    for (const char* milling : {"Has Automatic Tool Changer", "Has Vacuum", "Stop Coolant", "Output Tool Change"})
        EXPECT_FALSE(boxes.contains(QLatin1StringView(milling))) << milling;
    EXPECT_TRUE(child<QLabel>("lblProtocolRemove")->isHidden());
}

TEST_F(CustomGCodeConfigTest, CodeTablesShowStoredNumbersInOrderWithFiveSpareRows)
{
    struct Case {
        const char* what;
        QVariantMap stored;
        QStringList codes;
        QStringList descriptions;
    };
    const Case cases[] = {
        {"none", {}, {}, {}},
        {"sorted as numbers", {{"10", "ten"}, {"2", "two"}, {"33", "thirty-three"}}, {"2", "10", "33"},
         {"two", "ten", "thirty-three"}},
        {"not a number, and one number twice", {{"E1", "letters"}, {"7", "seven"}, {"07", "oh seven"}}, {"7"},
         {"seven"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.reset();
        device = selectNewDevice();
        device->Name = QStringLiteral("Custom GCode");
        device->CustomAlarmCodes = c.stored;
        device->CustomErrorCodes = c.stored;
        driver = std::make_unique<Protocol_GCode_Custom>();
        driver->ApplySettings(device);
        show();
        for (const char* table : {"Alarm", "Error"}) {
            const QByteArray code = QByteArray(table) + "Code";
            const QByteArray description = QByteArray(table) + "Desc";
            const int rows = int(c.codes.size()) + 5;
            for (int row = 1; row <= rows; ++row) {
                ASSERT_TRUE(cell(code.constData(), row) && cell(description.constData(), row)) << table << row;
                const bool filled = row <= c.codes.size();
                EXPECT_EQ(cell(code.constData(), row)->text(), filled ? c.codes[row - 1] : QString()) << table << row;
                EXPECT_EQ(cell(description.constData(), row)->text(), filled ? c.descriptions[row - 1] : QString());
            }
            EXPECT_EQ(cell(code.constData(), rows + 1), nullptr) << table;
        }
        bool changed = false;
        page->saveSettings(changed);
        QStringList kept = c.codes;
        kept.sort(); // the record's map is in text order
        EXPECT_EQ(device->CustomAlarmCodes.keys(), kept) << "what is not shown is not kept";
    }
}

TEST_F(CustomGCodeConfigTest, AddButtonsAppendTenRowsAndSavingSkipsRowsWithoutACode)
{
    open("grbl");
    QPushButton* more = nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == "Add 10 more entries" && button->parentWidget() == cell("ErrorCode", 1)->parentWidget()->parentWidget())
            more = button;
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_NE(cell("ErrorCode", 25), nullptr);
    EXPECT_NE(cell("ErrorDesc", 25), nullptr);
    EXPECT_EQ(cell("ErrorCode", 26), nullptr);
    EXPECT_EQ(cell("AlarmCode", 6), nullptr) << "the other table keeps its rows";

    cell("ErrorDesc", 1)->setText("a description without a code");
    cell("ErrorCode", 3)->setText("9");
    cell("ErrorDesc", 3)->setText("upper");
    cell("ErrorCode", 24)->setText("9");
    cell("ErrorDesc", 24)->setText("lower");
    cell("ErrorCode", 25)->setText("12");
    bool changed = false;
    page->saveSettings(changed);
    EXPECT_EQ(device->CustomErrorCodes, (QVariantMap{{"9", "lower"}, {"12", ""}}));
    EXPECT_TRUE(device->CustomAlarmCodes.isEmpty());
}

TEST_F(CustomGCodeConfigTest, AFlavourChangeKeepsTheRowsTypedIntoTheTables)
{
    open("grbl");
    cell("AlarmCode", 1)->setText("3");
    cell("AlarmDesc", 1)->setText("typed");
    const int rowsBefore = int(page->findChildren<QLineEdit*>(QRegularExpression("^(Alarm|Error)Code\\d+$")).size());
    selectFlavour(GCodeDialect::Smoothie);
    EXPECT_EQ(cell("AlarmDesc", 1)->text(), "typed");
    EXPECT_EQ(int(page->findChildren<QLineEdit*>(QRegularExpression("^(Alarm|Error)Code\\d+$")).size()), rowsBefore);
}

TEST_F(CustomGCodeConfigTest, TheSavedDeviceHoldsBothCodeTables)
{
    const QString missing = debianToolMissing(QStringLiteral("jq"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    open("grbl");
    cell("ErrorCode", 1)->setText("40");
    cell("ErrorDesc", 1)->setText("Tool changer jammed");
    cell("AlarmCode", 2)->setText("17");
    cell("AlarmDesc", 2)->setText("Lid open — stop");
    bool changed = false;
    page->saveSettings(changed);
    ASSERT_TRUE(prefs->save(path("prefs.ini")));
    const DebianToolRun run = runDebianTool(
        QStringLiteral("jq"), {"-c", "[.DeviceList[0].CustomErrorCodes, .DeviceList[0].CustomAlarmCodes]", path("prefs.ini")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.output.trimmed()),
              QStringLiteral(R"([{"40":"Tool changer jammed"},{"17":"Lid open — stop"}])"));
}
