// The material test dialog, offscreen: the parameter lists, the device
// adjustments, the template edits as undo steps, and the presets (kept,
// exported and imported, the user file being outside input).
#include "app/files/FilesFixture.h"
#include "app/job/HeldPauseGrbl.h"
#include "app/job/JobWindowFixture.h"
#include "app/job/ScriptedFileChoice.h"
#include "app/messages/MessageBoxDriver.h"
#include "app/messages/ModalDialogDriver.h"

#include "DebianTool.h"
#include "FakeDspDriver.h"
#include "Screenshots.h"

#include "dialogs/CutSettingEdit.h"
#include "dialogs/PresetExportChooserDialog.h"
#include "testpatterns/MaterialTest.h"
#include "widgets/FileDialog.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "undo/UndoHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

template <class W>
W* child(QWidget& dialog, const char* name)
{
    W* widget = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A DSP gantry that takes a pulse frequency, as Ruida's does.
class DspWithFrequency : public FakeDspDriver
{
public:
    DspWithFrequency() : FakeDspDriver(QStringLiteral("Ruida")) {}
    bool SupportsFrequency(float) override { return true; }
};

// A galvo driver whose source takes the fine pulse width (so Power cannot vary).
class FinePulseGalvo : public FakeDspDriver
{
public:
    FinePulseGalvo() : FakeDspDriver(QStringLiteral("Ruida")) {}
    bool IsGalvo() override { return true; }
    bool FinePulseWidth() override { return true; }
    bool SupportsPulseWidth() override { return true; }
};

QString parserMessage(const QByteArray& text)
{
    QJsonParseError error;
    QJsonDocument::fromJson(text, &error);
    return error.errorString();
}

QStringList listTexts(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

} // namespace

class MaterialTestDialog : public JobWindowFixture, protected ScriptedFileChoice
{
protected:
    void SetUp() override
    {
        JobWindowFixture::SetUp();
        material.Params().speed = 100.0f;
        border.Params().type = CutType_Cut;
        units = controlUnits();
    }
    void TearDown() override
    {
        controlUnits() = units;
        JobWindowFixture::TearDown();
    }

    std::unique_ptr<MaterialTest> open(Protocol* driver)
    {
        auto dialog = std::make_unique<MaterialTest>(road(), driver, &record, MaterialTestSettings{&material, &text, &border},
                                                     window.get(), presetFile());
        dialog->show();
        return dialog;
    }

    TestPatternRoad road() { return {&windowParts(*window).jobPanel()->road(), &windowParts(*window).jobPanel()->frame()}; }
    QString presetFile() const { return path("presets/material_test_presets.qvmt"); }

    // Activates the preset entry of that text, as a click in the list does.
    static void choosePreset(MaterialTest& dialog, const QString& name)
    {
        QComboBox* list = child<QComboBox>(dialog, "cmbPreset");
        const int at = list->findText(name);
        ASSERT_GE(at, 0) << name.toStdString();
        list->setCurrentIndex(at);
        emit list->activated(at);
    }

    // Saves the current set-up as a user preset of that name.
    static void savePreset(MaterialTest& dialog, const QString& name, QString* proposed = nullptr)
    {
        ModalDialogDriver answers({ModalDialogDriver::on<QInputDialog>("name", [&](QInputDialog& box) {
            if (proposed)
                *proposed = box.textValue();
            box.setTextValue(name);
            box.accept();
        })});
        QTest::mouseClick(child<QToolButton>(dialog, "pbSavePreset"), Qt::LeftButton);
        EXPECT_TRUE(answers.finished());
    }

    QString jq(const QString& filter, const QString& file)
    {
        if (!debianToolMissing("jq").isEmpty())
            return QStringLiteral("jq missing");
        return QString::fromUtf8(runDebianTool("jq", {"-c", filter, file}).output).trimmed();
    }

    CutSetting material;
    CutSetting text;
    CutSetting border;
    DisplayUnits units;
};

TEST_F(MaterialTestDialog, ChoosingTheOtherAxisParameterMovesTheOtherAxis)
{
    DspWithFrequency ruida;
    auto dialog = open(&ruida);
    QComboBox* rows = child<QComboBox>(*dialog, "cbYParam");
    QComboBox* columns = child<QComboBox>(*dialog, "cbXParam");
    ASSERT_EQ(listTexts(rows), (QStringList{"Speed", "Power", "Interval", "Passes", "Frequency"}))
        << "a gantry has no Q-pulse; this driver takes a frequency";
    struct Case {
        const char* name;
        int columnsAt;
        int rowsChosen;
        int columnsAfter;
    };
    const Case cases[] = {
        {"the next entry", 2, 2, 3},
        {"the previous one from the last", 4, 4, 3},
        {"no clash, no move", 1, 3, 1},
    };
    for (const Case& c : cases) {
        rows->setCurrentIndex(0);
        columns->setCurrentIndex(c.columnsAt);
        rows->setCurrentIndex(c.rowsChosen);
        EXPECT_EQ(columns->currentIndex(), c.columnsAfter) << c.name;
        EXPECT_NE(rows->currentData(), columns->currentData()) << c.name;
    }
    // Each list's Min and Max follow its parameter's table row.
    rows->setCurrentIndex(rows->findData(int(MaterialTestParam::Interval)));
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*dialog, "sbYMin")->value(), 0.05);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*dialog, "sbYMax")->value(), 0.15);
    EXPECT_EQ(child<QDoubleSpinBox>(*dialog, "sbYMax")->suffix(), " mm");
}

TEST_F(MaterialTestDialog, DevicesShapeTheCountsTheCentresAndTheButtons)
{
    record.Width = 600.0f;
    record.Height = 400.0f;
    FakeDspDriver ruida(QStringLiteral("Ruida"));
    Protocol_GRBL grbl;
    grbl.ApplySettings(&record);
    struct Case {
        const char* name;
        Protocol* driver;
        int startFrom; // JobSettings::OriginMode
        int countCap;
        bool centresEnabled;
    };
    const Case cases[] = {
        {"DSP gantry: counts capped", &ruida, JobSettings::AbsoluteCoords, 11, true},
        {"G-code gantry: the full 40", &grbl, JobSettings::AbsoluteCoords, 40, true},
        {"origin at the current position: no centres", &grbl, JobSettings::CurrentPosition, 40, false},
    };
    for (const Case& c : cases) {
        QComboBox* startFrom = form().cbCutOrigin;
        if (startFrom->findData(c.startFrom) < 0)
            startFrom->addItem(QString::number(c.startFrom), c.startFrom);
        startFrom->setCurrentIndex(startFrom->findData(c.startFrom));
        auto dialog = open(c.driver);
        for (const char* count : {"sbXCount", "sbYCount"})
            EXPECT_EQ(child<QSpinBox>(*dialog, count)->maximum(), c.countCap) << c.name;
        for (const char* centre : {"sbXCenter", "sbYCenter"}) {
            QDoubleSpinBox* box = child<QDoubleSpinBox>(*dialog, centre);
            EXPECT_EQ(box->isEnabled(), c.centresEnabled) << c.name;
            EXPECT_EQ(box->toolTip(), c.centresEnabled ? QString()
                                                       : "Origin mode must be 'Absolute Coords' to enable this setting.")
                << c.name;
        }
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*dialog, "sbXCenter")->value(), 300.0) << c.name;
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*dialog, "sbYCenter")->value(), 200.0) << c.name;
        EXPECT_EQ(child<QPushButton>(*dialog, "pbSendFile")->isVisibleTo(dialog.get()), c.driver->CanUploadFiles())
            << c.name;
        if (c.driver->CanSaveJobFile())
            EXPECT_EQ(child<QPushButton>(*dialog, "pbSave")->text(), "Save " + c.driver->GetFileTypeName()) << c.name;
        else
            EXPECT_FALSE(child<QPushButton>(*dialog, "pbSave")->isVisibleTo(dialog.get())) << c.name;
        EXPECT_FALSE(child<QDoubleSpinBox>(*dialog, "sbMaterialHeight")->isVisibleTo(dialog.get()))
            << "heights for two devices only";
        EXPECT_TRUE(child<QLabel>(*dialog, "lblOutputSize")->text().startsWith("Output Size: ")) << c.name;
    }
}

TEST_F(MaterialTestDialog, TemplateEditsAndTheMaterialHeightAreUndoSteps)
{
    FakeDspDriver vexlar(QStringLiteral("Vexlar Pro"));
    auto dialog = open(&vexlar);
    UndoHistory& history = undoHistory();
    struct Case {
        const char* name;
        bool accept;
        float speed;
        int steps;
    };
    for (const Case& c : {Case{"Cancel", false, 55.0f, 0}, Case{"OK, speed changed", true, 55.0f, 1},
                          Case{"OK, nothing changed", true, 55.0f, 0}}) {
        const int before = int(history.undoList().count);
        ModalDialogDriver editor({ModalDialogDriver::on<CutSettingEdit>("editor", [&](CutSettingEdit& edit) {
            edit.findChild<QDoubleSpinBox*>("sbSpeed")->setValue(double(c.speed));
            edit.findChild<QDialogButtonBox*>("buttonBox")
                ->button(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        })});
        QTest::mouseClick(child<QPushButton>(*dialog, "pbEditMat"), Qt::LeftButton);
        ASSERT_TRUE(editor.finished()) << c.name;
        EXPECT_EQ(int(history.undoList().count) - before, c.steps) << c.name;
        EXPECT_FLOAT_EQ(material.Params().speed, c.accept ? c.speed : 100.0f) << c.name;
    }
    history.undo();
    EXPECT_FLOAT_EQ(material.Params().speed, 100.0f) << "the edit undoes";

    QDoubleSpinBox* height = child<QDoubleSpinBox>(*dialog, "sbMaterialHeight");
    ASSERT_TRUE(height->isVisibleTo(dialog.get())) << "shown for this device";
    const float initial = currentDocument()->MaterialHeight;
    const int before = int(history.undoList().count);
    height->setValue(double(initial) + 6.0);
    EXPECT_EQ(int(history.undoList().count) - before, 1);
    EXPECT_FLOAT_EQ(currentDocument()->MaterialHeight, initial + 6.0f);
    history.undo();
    EXPECT_FLOAT_EQ(currentDocument()->MaterialHeight, initial);
}

TEST_F(MaterialTestDialog, SavedPresetsHoldKindsAndBaseUnitsAndLoadInTheShownUnits)
{
    FakeDspDriver ruida(QStringLiteral("Ruida"));
    auto dialog = open(&ruida);
    choosePreset(*dialog, "CO2 - Cut test");
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*dialog, "sbYMax")->value(), 50.0) << "the built-in preset loads";
    EXPECT_FALSE(child<QCheckBox>(*dialog, "cbEnableBorder")->isChecked()) << "its border is off";
    EXPECT_FALSE(border.doOutput);
    EXPECT_FLOAT_EQ(text.Params().maxPower, 25.0f);
    EXPECT_TRUE(border.layer && border.layer->owned) << "the template keeps a layer record of its own";
    QString proposed;
    savePreset(*dialog, "Birch", &proposed);
    EXPECT_EQ(proposed, "CO2 - Cut test (copy)");
    EXPECT_EQ(jq("[.Birch.XParam, .Birch.YParam, .Birch.YMin, .Birch.YMax]", presetFile()), "[1,0,5,50]");
    EXPECT_EQ(jq(".Birch | [.MaterialCut.speed, .TextCut.type, .BorderCut.type] ", presetFile()),
              "[100,\"Cut\",\"Cut\"]");
    EXPECT_EQ(child<QComboBox>(*dialog, "cmbPreset")->currentText(), "Birch");

    // Reopened in mm/min: Min and Max × 60; both lists set before their values.
    controlUnits().setMode(1);
    auto again = open(&ruida);
    child<QComboBox>(*again, "cbYParam")->setCurrentIndex(2); // Interval, whose defaults would show otherwise
    choosePreset(*again, "Birch");
    EXPECT_EQ(child<QComboBox>(*again, "cbYParam")->currentData().toInt(), int(MaterialTestParam::Speed));
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*again, "sbYMin")->value(), 300.0);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*again, "sbYMax")->value(), 3000.0);
}

TEST_F(MaterialTestDialog, AFinePulseGalvoRestoresTheParameterItSaved)
{
    FinePulseGalvo galvo;
    auto dialog = open(&galvo);
    QComboBox* columns = child<QComboBox>(*dialog, "cbXParam");
    ASSERT_EQ(columns->findData(int(MaterialTestParam::Power)), -1) << "Power is not in the lists";
    columns->setCurrentIndex(columns->findData(int(MaterialTestParam::Interval)));
    child<QDoubleSpinBox>(*dialog, "sbXMax")->setValue(0.02);
    savePreset(*dialog, "Steel");
    columns->setCurrentIndex(columns->findData(int(MaterialTestParam::Passes)));
    choosePreset(*dialog, "Steel");
    EXPECT_EQ(columns->currentData().toInt(), int(MaterialTestParam::Interval));
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*dialog, "sbXMax")->value(), 0.02);
}

TEST_F(MaterialTestDialog, ImportsSayWhatIsWrongAndStoreClashesUnderUniqueNames)
{
    FakeDspDriver ruida(QStringLiteral("Ruida"));
    auto dialog = open(&ruida);
    savePreset(*dialog, "Oak");
    struct Case {
        const char* name;
        QByteArray content;
        QString message; // empty: imported without a question
    };
    const Case cases[] = {
        {"an array", "[1, 2]", "Image preset import data is invalid."},
        {"an empty object", "{}", "No data found in preset import file."},
        {"not JSON", "{\"Oak\": ", parserMessage("{\"Oak\": ")},
        {"one preset", R"({"Pine": {"XCount": 4}})", QString()},
        {"one preset of a taken name", R"({"Oak": {"XCount": 4}})", QString()},
        {"the same name again, the same second", R"({"Oak": {"XCount": 5}})", QString()},
    };
    for (const Case& c : cases) {
        answer = path("import.qvmt");
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        QTest::mouseClick(child<QToolButton>(*dialog, "pbImport"), Qt::LeftButton);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.seen().isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(boxes.seen().size(), 1) << c.name;
        EXPECT_EQ(boxes.seen()[0].title, "Error importing presets") << c.name;
        EXPECT_TRUE(boxes.seen()[0].text.contains(c.message)) << c.name << ": " << boxes.seen()[0].text.toStdString();
    }
    const QStringList names = dialog->presets().user.keys();
    ASSERT_EQ(names.size(), 4) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("Pine"));
    QStringList dated = names.filter(QRegularExpression(R"(^Oak \(\w+ \d+, \d\d:\d\d:\d\d\)( 2)?$)"));
    EXPECT_EQ(dated.size(), 2) << names.join(", ").toStdString();
    EXPECT_EQ(requests.last().caption, "Import Material Test Presets");
    EXPECT_EQ(requests.last().filters, QStringList{"Corvane Material Test Presets (*.qvmt)"});
}

TEST(MaterialTestPresetNames, ClashesInTheSameSecondGetNamesOfTheirOwn)
{
    MaterialTestPresets store(QStringLiteral("/nonexistent/presets.qvmt"));
    const QDateTime now(QDate(2026, 12, 19), QTime(23, 5, 9));
    struct Case {
        const char* name;
        QStringList taken;
        QString expected;
    };
    const Case cases[] = {
        {"free", {}, "Oak"},
        {"taken", {"Oak"}, "Oak (Dec 19, 23:05:09)"},
        {"taken twice in that second", {"Oak", "Oak (Dec 19, 23:05:09)"}, "Oak (Dec 19, 23:05:09) 2"},
    };
    for (const Case& c : cases) {
        store.user.clear();
        for (const QString& name : c.taken)
            store.user.insert(name, QVariantMap());
        EXPECT_EQ(store.importedName("Oak", now), c.expected) << c.name;
    }
}

TEST_F(MaterialTestDialog, TheChooserOffersItsActionWhileANameIsTicked)
{
    struct Case {
        const char* name;
        QStringList ticked;
        const char* button; // pressed after opening; null: none
        bool enabled;
        QStringList result;
    };
    const QStringList names{"Ash", "Beech", "Cherry"};
    const Case cases[] = {
        {"nothing ticked", {}, nullptr, false, {}},
        {"one ticked", {"Beech"}, nullptr, true, {"Beech"}},
        {"Select All", {}, "pbAll", true, names},
        {"Select None", {"Ash", "Cherry"}, "pbNone", false, {}},
        {"Invert Selection", {"Ash", "Cherry"}, "pbInvert", true, {"Beech"}},
    };
    for (const Case& c : cases) {
        PresetExportChooserDialog chooser("Export Material Test Presets", names, true, c.ticked, nullptr);
        chooser.show();
        if (c.button)
            QTest::mouseClick(chooser.findChild<QPushButton*>(c.button), Qt::LeftButton);
        QPushButton* action = nullptr;
        for (QAbstractButton* button : chooser.findChild<QDialogButtonBox*>("buttonBox")->buttons())
            if (button->text() == "Export")
                action = static_cast<QPushButton*>(button);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.name;
        if (!c.enabled)
            continue;
        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(chooser.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(chooser.checked(), c.result) << c.name;
    }
}

TEST_F(MaterialTestDialog, ExportWritesExactlyTheTickedPresets)
{
    FakeDspDriver ruida(QStringLiteral("Ruida"));
    auto dialog = open(&ruida);
    for (const char* name : {"Ash", "Beech", "Cherry"})
        savePreset(*dialog, name);
    answer = path("export.qvmt");
    ModalDialogDriver chooser({ModalDialogDriver::on<PresetExportChooserDialog>("chooser", [](PresetExportChooserDialog& d) {
        QListWidget* list = d.findChild<QListWidget*>("listSelect");
        QTest::mouseClick(d.findChild<QPushButton*>("pbAll"), Qt::LeftButton);
        list->item(1)->setCheckState(Qt::Unchecked); // Beech
        d.accept();
    })});
    QTest::mouseClick(child<QToolButton>(*dialog, "pbExport"), Qt::LeftButton);
    ASSERT_TRUE(chooser.finished());
    EXPECT_EQ(jq("keys", answer), R"(["Ash","Cherry"])");
    EXPECT_EQ(requests.last().caption, "Export Material Test Presets");
}

TEST_F(MaterialTestDialog, AnUnreadableUserFileIsKeptBeforeTheFirstSave)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(presetFile()).absolutePath()));
    QFile damaged(presetFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    const QByteArray content = "{\"Walnut\": {\"XCount\": 3}, \"Ma";
    damaged.write(content);
    damaged.close();
    FakeDspDriver ruida(QStringLiteral("Ruida"));
    auto dialog = open(&ruida);
    savePreset(*dialog, "Maple");
    const QString backup = dialog->presets().backupPath();
    ASSERT_FALSE(backup.isEmpty());
    QFile kept(backup);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    EXPECT_EQ(jq("keys", presetFile()), R"(["Maple"])");
    savePreset(*dialog, "Elm");
    EXPECT_EQ(dialog->presets().backupPath(), backup) << "kept once";
}

TEST_F(MaterialTestDialog, AFailedPresetWriteIsReported)
{
    const QString folder = QFileInfo(presetFile()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    FakeDspDriver ruida(QStringLiteral("Ruida"));
    auto dialog = open(&ruida);
    ReadOnlyFolder readOnly(folder);
    if (readOnly.unusable())
        GTEST_SKIP() << "the folder stays writable for this user";
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    savePreset(*dialog, "Teak");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Error saving presets");
    EXPECT_TRUE(boxes.seen()[0].text.contains(presetFile())) << boxes.seen()[0].text.toStdString();
}

TEST_F(MaterialTestDialog, OnAGantryFrameTracesTheGridsRectangle)
{
    connectGrbl();
    auto dialog = open(driver.get());
    const Rect2 grid = dialog->buildTestGrid();
    QTest::mouseClick(child<QPushButton>(*dialog, "pbFrame"), Qt::LeftButton);
    const QList<QByteArray> lines = received(5);
    const QList<Point2> moves = targets(lines);
    for (const Point2& corner : {Point2(grid.x, grid.y), Point2(grid.x + grid.w, grid.y + grid.h)}) {
        const bool visited = std::any_of(moves.begin(), moves.end(), [&](const Point2& p) {
            return std::hypot(p.x - corner.x, p.y - corner.y) < 0.01f;
        });
        EXPECT_TRUE(visited) << corner.x << ", " << corner.y << ": " << joinedLines(lines);
    }
}

namespace {

class MaterialTestPause : public MaterialTestDialog
{
protected:
    std::unique_ptr<Protocol_GRBL> makeDriver() override { return std::make_unique<HeldPauseGrbl>(); }
    HeldPauseGrbl& grbl() const { return static_cast<HeldPauseGrbl&>(*driver); }
};

} // namespace

// The button says what the machine does: the controller takes the feed hold a
// moment after the press, and the button waits for its report (it once read
// the report at once and so never said "Resume").
TEST_F(MaterialTestPause, ThePauseButtonFollowsWhatTheDriverReports)
{
    connectGrbl();
    auto dialog = open(driver.get());
    QPushButton* pause = child<QPushButton>(*dialog, "pbPause");
    const auto reads = [&](const QString& text) { return QTest::qWaitFor([&] { return pause->text() == text; }, 2000); };
    ASSERT_EQ(pause->text(), "Pause");

    grbl().hold();
    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_TRUE(fake.waitForRealtime('!', kEventWaitMs));
    ASSERT_TRUE(waitUntil([&] { return grbl().reallyPaused(); }));
    QTest::qWait(200);
    EXPECT_EQ(pause->text(), "Pause") << "not before the driver reports the hold";
    grbl().release();
    ASSERT_TRUE(reads("Resume")) << pause->text().toStdString();

    QTest::mouseClick(pause, Qt::LeftButton);
    ASSERT_TRUE(fake.waitForRealtime('~', kEventWaitMs));
    ASSERT_TRUE(reads("Pause")) << pause->text().toStdString();
    EXPECT_FALSE(driver->IsPaused());
}

TEST_F(MaterialTestDialog, Screenshot)
{
    record.Width = 400.0f;
    record.Height = 300.0f;
    Protocol_GRBL grbl;
    grbl.ApplySettings(&record);
    auto dialog = open(&grbl);
    child<QLineEdit>(*dialog, "leTitle")->setText("Birch plywood 3 mm");
    EXPECT_TRUE(saveScreenshot(*dialog, "MaterialTest"));
}

TEST_F(MaterialTestDialog, TheCommandOpensForGantriesAndGalvos)
{
    connectGrbl();
    windowParts(*window).commandTable().refreshStates();
    QAction* action = form().actionMaterial_Test;
    ASSERT_TRUE(action->isEnabled());
    QString title;
    ModalDialogDriver steps({ModalDialogDriver::on<MaterialTest>("the material test", [&](MaterialTest& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    })});
    action->trigger();
    EXPECT_TRUE(steps.finished()) << steps.pending().toStdString();
    EXPECT_EQ(title, "Material Test Generator");

    FinePulseGalvo galvo;
    setCurrentProtocol(&galvo);
    windowParts(*window).commandTable().refreshStates();
    EXPECT_TRUE(action->isEnabled());
    ModalDialogDriver galvoSteps({ModalDialogDriver::on<MaterialTest>("the material test", [&](MaterialTest& dialog) {
        dialog.reject();
    })});
    action->trigger();
    EXPECT_TRUE(galvoSteps.finished()) << galvoSteps.pending().toStdString();
    setCurrentProtocol(driver.get());
}
