// The Adjust Image dialog over the real main window: opened by its command,
// driven by clicking and typing into its widgets.
#include "ShapesWindowFixture.h"

#include "dialogs/AdjustImageDialog.h"
#include "messages/MessageBoxDriver.h"
#include "messages/ModalDialogDriver.h"
#include "widgets/BitmapInteractionWidget.h"
#include "widgets/FileDialog.h"
#include "Screenshots.h"
#include "ScopedFileSizeLimit.h"

#include "AppStartupRecord.h"
#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/CutLibraryLink.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "laser/framework/Protocol_Dummy.h"
#include "shapes/BitmapShape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Step = ModalDialogDriver::Step;

template <class W>
W* child(QWidget& parent, const char* name)
{
    W* widget = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Replaces what a spin box shows by typing, as a user selects the text and types.
void typeInto(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

QImage processedView(AdjustImageDialog& dialog)
{
    return child<BitmapInteractionWidget>(dialog, "bmMapProcessed")->pixmap().toImage();
}

// Picks a preset in the list with the keyboard, as a user does.
void choosePreset(AdjustImageDialog& dialog, const QString& name)
{
    auto* list = child<QComboBox>(dialog, "cmbPreset");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    while (list->currentText() != name && list->currentIndex() < list->count() - 1)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentText(), name);
}

QStringList presetNames(AdjustImageDialog& dialog, bool builtIn)
{
    auto* list = child<QComboBox>(dialog, "cmbPreset");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        const QVariant data = list->itemData(i);
        if (builtIn ? data.typeId() == QMetaType::Bool && data.toBool() : data.typeId() == QMetaType::QString)
            names.append(list->itemText(i));
    }
    return names;
}

struct GalvoDriver : Protocol_Dummy {
    bool IsGalvo() override { return true; }
};

class MainWindowAdjustImage : public ShapesWindowFixture
{
protected:
    void SetUp() override
    {
        ShapesWindowFixture::SetUp();
        appStartupRecord().settingsFolderCache = temp.path();
        QImage pixels(400, 300, QImage::Format_Grayscale8);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.scanLine(y)[x] = uchar((x * 255 / 399 + y / 3) % 256);
        image = new BitmapShape;
        layer = layerSettingAt(2, false);
        layer->ditherMode = Dither_Stucki;
        layer->Params().interval = 0.1f;
        layer->dpi = 254.0f;
        image->cutSetting = layer;
        image->SetImage(pixels, false, false);
        currentDocument()->AddShape(image, true);
        select({image});
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setCutLibraryLookup({});
        setCurrentProtocol(nullptr);
        ShapesWindowFixture::TearDown();
    }

    // A step for the Adjust Image dialog that starts once both previews show
    // and closes the dialog (Cancel) unless act did.
    static Step onAdjustImage(std::function<void(AdjustImageDialog&)> act)
    {
        return {QStringLiteral("Adjust Image"),
                [](QWidget& widget) { return dynamic_cast<AdjustImageDialog*>(&widget) != nullptr; },
                [act](QWidget& widget) {
                    auto& dialog = dynamic_cast<AdjustImageDialog&>(widget);
                    for (int i = 0; i < 200 && processedView(dialog).isNull(); ++i)
                        QTest::qWait(10);
                    act(dialog);
                    if (dialog.isVisible())
                        dialog.reject();
                }};
    }
    // Runs the command with the steps for its windows.
    void adjust(std::function<void(AdjustImageDialog&)> act, QList<Step> more = {})
    {
        QList<Step> steps{onAdjustImage(std::move(act))};
        steps += more;
        ModalDialogDriver driver(steps);
        form().actionAdjust_Image->trigger();
        EXPECT_TRUE(driver.finished()) << driver.pending().toStdString();
    }
    float property(int row) const
    {
        float value = 0.0f;
        image->GetPropertyFloat(row, value);
        return value;
    }
    // Answers file dialogs with the path, or as cancelled when it is empty.
    void answerFileDialogs(const QString& file)
    {
        setFileDialogRunner([file](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            EXPECT_EQ(request.filters, QStringList{QStringLiteral("Corvane Image Presets (*.qvimg)")});
            if (file.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{file}, 0};
        });
    }
    void writeUserPresets(const QByteArray& json)
    {
        QDir().mkpath(temp.filePath(QStringLiteral("presets")));
        QFile file(temp.filePath(QStringLiteral("presets/image_presets.qvimg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }
    QJsonObject userPresetsOnDisk() const
    {
        QFile file(temp.filePath(QStringLiteral("presets/image_presets.qvimg")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Links the layer to a library entry.
    void linkLayer()
    {
        entry.material = QStringLiteral("Birch");
        entry.description = QStringLiteral("Photo");
        entry.settings.Params().type = layer->ConstParams().type;
        entry.settings.ditherMode = Dither_Jarvis;
        entry.settings.Params().interval = 0.2f;
        setCutLibraryLookup([this](const QString& path) {
            return path == QStringLiteral("Birch/Photo") ? CutLibraryLinkTarget{&entry, &entry.settings}
                                                         : CutLibraryLinkTarget{};
        });
        layer->LinkPath = QStringLiteral("Birch/Photo");
    }

    BitmapShape* image = nullptr;
    CutSetting* layer = nullptr;
    CutLibraryEntry entry;
};

TEST_F(MainWindowAdjustImage, BothViewsShowPicturesAndTheOutputSizeFollowsTheInterval)
{
    adjust([&](AdjustImageDialog& dialog) {
        const QImage source = child<BitmapInteractionWidget>(dialog, "bmMapOriginal")->pixmap().toImage();
        const QImage processed = processedView(dialog);
        ASSERT_FALSE(source.isNull());
        ASSERT_FALSE(processed.isNull());
        EXPECT_EQ(child<QLabel>(dialog, "lblInputSize")->text(), QStringLiteral("400 x 300"));
        EXPECT_EQ(child<QLabel>(dialog, "lblOutputSize")->text(),
                  QStringLiteral("%1 x %2").arg(processed.width()).arg(processed.height()));
        // One pixel a line interval: the image's width in mm at 0.1 mm.
        EXPECT_NEAR(processed.width(), image->width / 0.1f, 1.0);
        EXPECT_TRUE(saveScreenshot(dialog, QStringLiteral("adjust-image")));

        typeInto(child<QDoubleSpinBox>(dialog, "sbImgInterval"), QStringLiteral("0.2"));
        EXPECT_NEAR(processedView(dialog).width(), image->width / 0.2f, 1.0);
    });

    // An interval that makes the engraving too large for the renderer.
    image->SetTransform(XForm(1000.0f / image->width, 0, 0, 3.0f / image->height, 0, 0));
    adjust([&](AdjustImageDialog& dialog) {
        typeInto(child<QDoubleSpinBox>(dialog, "sbImgInterval"), QStringLiteral("0.02"));
        EXPECT_EQ(child<QLabel>(dialog, "lblOutputSize")->text(),
                  QStringLiteral("Out of memory. Try decreasing the line interval or image size."));
        EXPECT_TRUE(processedView(dialog).isNull());
    });
}

TEST_F(MainWindowAdjustImage, SlidersAndNumberBoxesChangeTheImageLive)
{
    adjust([&](AdjustImageDialog& dialog) {
        auto* slider = child<QSlider>(dialog, "hsContrast");
        slider->setFocus();
        QImage before = processedView(dialog);
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(slider, Qt::Key_PageUp);
            const QImage now = processedView(dialog);
            EXPECT_NE(now, before) << "step " << step;
            before = now;
        }
        EXPECT_FLOAT_EQ(property(BitmapShape::ContrastRow), 20.0f);

        auto* box = child<QSpinBox>(dialog, "sbContrast");
        typeInto(box, QStringLiteral("90"));
        EXPECT_EQ(slider->value(), 20) << "not before the pause";
        // The box's pause timer runs before the slider follows; a loaded machine may take longer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return slider->value() == 70; }, 5000));
        EXPECT_EQ(box->value(), 70);
        EXPECT_FLOAT_EQ(image->contrast, 0.7f);
    });
}

TEST_F(MainWindowAdjustImage, GammaAndEnhanceAmountScales)
{
    const struct {
        float gamma;
        int slider;
    } openings[] = {{2.0f, 60}, {0.5f, 20}, {1.0f, 40}, {3.0f, 80}};
    for (const auto& row : openings) {
        image->SetPropertyFloat(BitmapShape::GammaRow, row.gamma);
        adjust([&](AdjustImageDialog& dialog) { EXPECT_EQ(child<QSlider>(dialog, "hsGamma")->value(), row.slider) << row.gamma; });
    }
    image->SetPropertyFloat(BitmapShape::GammaRow, 1.0f);
    image->enhanceAmount = 2.5f;
    adjust([&](AdjustImageDialog& dialog) {
        auto* gamma = child<QSlider>(dialog, "hsGamma");
        gamma->setFocus();
        QTest::keyClick(gamma, Qt::Key_Right); // 40 to 41
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "sbGamma")->value(), 1.05);
        EXPECT_FLOAT_EQ(image->gamma, 1.05f);

        auto* amount = child<QSlider>(dialog, "hsEnhanceAmount");
        auto* amountBox = child<QSpinBox>(dialog, "sbEnhanceAmount");
        EXPECT_EQ(amountBox->value(), 250);
        EXPECT_EQ(amount->value(), 25);
        typeInto(amountBox, QStringLiteral("255"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return amount->value() == 26; }, 5000));
        EXPECT_FLOAT_EQ(image->enhanceAmount, 2.6f);
    });
}

TEST_F(MainWindowAdjustImage, LineIntervalAndDpiFollowEachOtherWithinTheDevicesRange)
{
    adjust([&](AdjustImageDialog& dialog) {
        auto* interval = child<QDoubleSpinBox>(dialog, "sbImgInterval");
        auto* dpi = child<QDoubleSpinBox>(dialog, "sbImgDPI");
        typeInto(interval, QStringLiteral("0.05"));
        EXPECT_DOUBLE_EQ(dpi->value(), 508.0);
        typeInto(dpi, QStringLiteral("100"));
        EXPECT_DOUBLE_EQ(interval->value(), 0.254);
        EXPECT_FLOAT_EQ(layer->ConstParams().interval, 0.254f) << "the layer follows live";
    });
    GalvoDriver galvo;
    const struct {
        float opening;
        bool galvo;
        double shown;
        int modes;
    } rows[] = {{0.001f, false, 0.02, 10}, {0.001f, true, 0.003, 12}, {20.0f, false, 10.0, 10}};
    for (const auto& row : rows) {
        setCurrentProtocol(row.galvo ? &galvo : nullptr);
        layer->Params().interval = row.opening;
        adjust([&](AdjustImageDialog& dialog) {
            EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "sbImgInterval")->value(), row.shown) << row.opening;
            auto* modes = child<QComboBox>(dialog, "cbImgMode");
            ASSERT_EQ(modes->count(), row.modes);
            if (row.galvo) {
                EXPECT_EQ(modes->itemText(10), QStringLiteral("3D Sliced"));
                EXPECT_EQ(modes->itemText(11), QStringLiteral("Dot Mode"));
            }
        });
        EXPECT_FLOAT_EQ(layer->ConstParams().interval, row.opening) << "Cancel puts the opening value back";
    }
}

TEST_F(MainWindowAdjustImage, EnterRightAfterTypingKeepsTheTypedValue)
{
    adjust([&](AdjustImageDialog& dialog) {
        auto* box = child<QSpinBox>(dialog, "sbBrightness");
        typeInto(box, QStringLiteral("30"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "Enter presses OK";
        EXPECT_FLOAT_EQ(dialog.Brightness, 30.0f);
    });
    EXPECT_FLOAT_EQ(property(BitmapShape::BrightnessRow), 30.0f);
}

TEST_F(MainWindowAdjustImage, PanningOrZoomingOneViewMovesTheOther)
{
    adjust([&](AdjustImageDialog& dialog) {
        auto* source = child<BitmapInteractionWidget>(dialog, "bmMapOriginal");
        auto* processed = child<BitmapInteractionWidget>(dialog, "bmMapProcessed");
        const QPoint middle = source->rect().center();
        for (int notch = 0; notch < 4; ++notch) {
            QWheelEvent wheel(middle + QPoint(40, 30), source->mapToGlobal(middle + QPoint(40, 30)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(source, &wheel);
        }
        EXPECT_GT(source->zoom(), 1.7f);
        EXPECT_FLOAT_EQ(processed->zoom(), source->zoom());
        EXPECT_NEAR(processed->relativeCenter().x, source->relativeCenter().x, 1e-5);
        EXPECT_NEAR(processed->relativeCenter().y, source->relativeCenter().y, 1e-5);

        // A drag in the processed view pans the source view to the same place.
        const Point2 before = source->relativeCenter();
        QTest::mousePress(processed, Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseMove(processed, middle + QPoint(-30, -20));
        QTest::mouseRelease(processed, Qt::LeftButton, Qt::NoModifier, middle + QPoint(-30, -20));
        EXPECT_GT(source->relativeCenter().x, before.x) << "dragging left moves the view right";
        EXPECT_NEAR(source->relativeCenter().x, processed->relativeCenter().x, 1e-5);
        EXPECT_NEAR(source->relativeCenter().y, processed->relativeCenter().y, 1e-5);
    });
}

TEST_F(MainWindowAdjustImage, ALinkedLayerShowsItsEntryAndUnlinkFreesIt)
{
    linkLayer();
    entry.settings.negative = true;
    image->SetPropertyFloat(BitmapShape::BrightnessRow, 50.0f); // mostly light: a negative burns far more
    const auto meanGrey = [](const QImage& picture) {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        double sum = 0.0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                sum += grey.constScanLine(y)[x];
        return sum / double(grey.width() * grey.height());
    };
    adjust([&](AdjustImageDialog& dialog) {
        // The preview burns with the entry's settings, as the job does.
        EXPECT_NEAR(processedView(dialog).width(), image->width / 0.2f, 1.0) << "the entry's interval";
        const double linkedMean = meanGrey(processedView(dialog));
        auto* group = child<QGroupBox>(dialog, "groupBox");
        auto* label = child<QLabel>(dialog, "lblLinkPath");
        auto* unlink = child<QPushButton>(dialog, "pbUnlink");
        EXPECT_FALSE(group->isEnabled());
        EXPECT_EQ(label->text(), QStringLiteral("Linked to: ") + entry.displayTitle());
        EXPECT_TRUE(label->isVisible() && unlink->isVisible());
        EXPECT_EQ(child<QComboBox>(dialog, "cbImgMode")->currentIndex(), int(Dither_Jarvis)) << "the entry's mode";
        QTest::mouseClick(unlink, Qt::LeftButton);
        EXPECT_TRUE(group->isEnabled());
        EXPECT_FALSE(label->isVisible() || unlink->isVisible());
        typeInto(child<QDoubleSpinBox>(dialog, "sbImgInterval"), QStringLiteral("0.1"));
        EXPECT_NEAR(linkedMean + meanGrey(processedView(dialog)), 255.0, 25.0)
            << "unlinked, the layer's own positive settings burn";
        dialog.accept();
        EXPECT_TRUE(dialog.LinkPath.isEmpty());
    });
    EXPECT_TRUE(layer->LinkPath.isEmpty()) << "OK applies the Unlink";
}

TEST_F(MainWindowAdjustImage, CancelGivesBackTheDrawingOkIsOneStepAndResetPutsTheOpeningValuesBack)
{
    const DocumentSnapshot before = snapshot();
    const int steps = undoSteps();
    const auto changeMany = [this](AdjustImageDialog& dialog) {
        child<QComboBox>(dialog, "cbImgMode")->setCurrentIndex(Dither_Halftone);
        typeInto(child<QDoubleSpinBox>(dialog, "sbHalftoneCells"), QStringLiteral("80"));
        QTest::mouseClick(child<QCheckBox>(dialog, "cbNegative"), Qt::LeftButton);
        typeInto(child<QDoubleSpinBox>(dialog, "sbImgInterval"), QStringLiteral("0.15"));
        auto* brightness = child<QSlider>(dialog, "hsBrightness");
        brightness->setFocus();
        QTest::keyClick(brightness, Qt::Key_PageDown);
        typeInto(child<QSpinBox>(dialog, "sbEnhanceRadius"), QStringLiteral("5"));
        // The last box typed: its pause timer ends after the others'.
        EXPECT_TRUE(QTest::qWaitFor([&] { return image->enhanceRadius == 5; }, 5000));
    };
    adjust([&](AdjustImageDialog& dialog) {
        changeMany(dialog);
        EXPECT_EQ(layer->ditherMode, int(Dither_Halftone)) << "live";
        QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(undoSteps(), steps);

    adjust([&](AdjustImageDialog& dialog) {
        changeMany(dialog);
        QTest::mouseClick(child<QPushButton>(dialog, "pbReset"), Qt::LeftButton);
        EXPECT_EQ(child<QComboBox>(dialog, "cbImgMode")->currentIndex(), int(Dither_Stucki));
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "sbImgInterval")->value(), 0.1);
        EXPECT_FALSE(child<QCheckBox>(dialog, "cbNegative")->isChecked());
        EXPECT_EQ(child<QSlider>(dialog, "hsBrightness")->value(), 0);
        EXPECT_EQ(child<QSlider>(dialog, "hsEnhanceRadius")->value(), 0);
        EXPECT_EQ(image->enhanceRadius, 0);
        EXPECT_FLOAT_EQ(layer->ConstParams().interval, 0.1f);
        changeMany(dialog);
        dialog.accept();
    });
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Adjust Image"));
    EXPECT_EQ(layer->ditherMode, int(Dither_Halftone));
    EXPECT_TRUE(layer->negative);
    EXPECT_FLOAT_EQ(layer->ConstParams().interval, 0.15f);
    EXPECT_FLOAT_EQ(property(BitmapShape::BrightnessRow), -5.0f);
    EXPECT_EQ(image->enhanceRadius, 5);
    undoHistory().undo();
    EXPECT_EQ(snapshot(), before);
}

// The stored place lies within the test's 800 x 600 screen; the default
// size is kept as far as the screen allows (every dialog opens within it).
TEST_F(MainWindowAdjustImage, TheFirstShowRestoresThePlaceUnlessShiftIsHeld)
{
    ProjectPreferences& prefs = projectPreferences();
    const auto storePlace = [&] {
        prefs.setValue(QStringLiteral("AdjustImgPosX"), 20.0f);
        prefs.setValue(QStringLiteral("AdjustImgPosY"), 5.0f);
        prefs.setValue(QStringLiteral("AdjustImgSizeX"), 760.0f);
        prefs.setValue(QStringLiteral("AdjustImgSizeY"), 590.0f);
    };
    storePlace();
    for (const bool shift : {true, false}) {
        if (shift)
            QTest::keyPress(window.get(), Qt::Key_Shift, Qt::ShiftModifier);
        adjust([&](AdjustImageDialog& dialog) {
            QTest::qWait(20); // the placement after the show
            if (shift) {
                const QSize frame = dialog.frameGeometry().size() - dialog.size();
                const QSize room = dialog.screen()->availableGeometry().size() - frame;
                // The default size: as wide as the screen allows, its full height (its minimum).
                EXPECT_EQ(dialog.width(), std::min(968, room.width()));
                EXPECT_EQ(dialog.height(), 674);
            } else {
                EXPECT_EQ(dialog.size(), QSize(760, 590));
                EXPECT_EQ(dialog.pos(), QPoint(20, 5));
            }
        });
        if (shift)
            QTest::keyRelease(window.get(), Qt::Key_Shift, Qt::NoModifier);
        storePlace();
    }
}

TEST_F(MainWindowAdjustImage, ApplyingBasicToALinkedLayerChangesOnlyTheImage)
{
    linkLayer();
    const int modeBefore = layer->ditherMode;
    adjust([&](AdjustImageDialog& dialog) {
        EXPECT_EQ(presetNames(dialog, true), (QStringList{QStringLiteral("Basic"), QStringLiteral("Black Paint on White")}));
        choosePreset(dialog, QStringLiteral("Basic"));
        EXPECT_FLOAT_EQ(image->contrast, 0.05f);
        EXPECT_FLOAT_EQ(image->brightness, -0.05f);
        EXPECT_EQ(image->enhanceRadius, 4);
        EXPECT_FLOAT_EQ(image->enhanceAmount, 2.5f);
        EXPECT_FLOAT_EQ(image->gamma, 0.7f);
        EXPECT_EQ(child<QSlider>(dialog, "hsContrast")->value(), 5) << "the controls follow";
        EXPECT_EQ(layer->ditherMode, modeBefore);
        EXPECT_FLOAT_EQ(layer->ConstParams().interval, 0.1f);
        EXPECT_FALSE(layer->negative);
    });
}

TEST_F(MainWindowAdjustImage, HostilePresetValuesAreClampedBeforeTheyReachTheLayer)
{
    writeUserPresets(R"({"Broken": {"HalftoneCells": 0, "ImgInterval": -1, "ImgMode": "Sparkle"}})");
    adjust([&](AdjustImageDialog& dialog) {
        choosePreset(dialog, QStringLiteral("Broken"));
        EXPECT_FLOAT_EQ(layer->cellsPerInch, 10.0f);
        EXPECT_FLOAT_EQ(layer->ConstParams().interval, 0.02f);
        EXPECT_EQ(layer->ditherMode, int(Dither_Threshold));
        EXPECT_FALSE(processedView(dialog).isNull()) << "the preview still renders";
    });
}

// Runs the save dialog from the adjustment dialog's Save button.
Step onSaveDialog(std::function<void(QDialog&)> act)
{
    return ModalDialogDriver::on<QDialog>(QStringLiteral("save preset"), std::move(act), [](QDialog& dialog) {
        return qstrcmp(dialog.metaObject()->className(), "SaveImagePresetDialog") == 0;
    });
}

TEST_F(MainWindowAdjustImage, SavingProposesACopyOfABuiltInAndRefusesItsName)
{
    const auto clickSave = [](AdjustImageDialog& dialog) {
        QTest::mouseClick(child<QToolButton>(dialog, "pbSavePreset"), Qt::LeftButton);
    };
    adjust(
        [&](AdjustImageDialog& dialog) {
            choosePreset(dialog, QStringLiteral("Basic"));
            clickSave(dialog);
            EXPECT_EQ(presetNames(dialog, false), QStringList{QStringLiteral("basic")});
            EXPECT_EQ(child<QComboBox>(dialog, "cmbPreset")->currentText(), QStringLiteral("basic"));
            child<QComboBox>(dialog, "cmbPreset")->setCurrentIndex(0);
            clickSave(dialog);
        },
        {onSaveDialog([](QDialog& save) {
             auto* name = child<QLineEdit>(save, "txtName");
             auto* ok = child<QDialogButtonBox>(save, "buttonBox")->button(QDialogButtonBox::Save);
             auto* message = child<QLabel>(save, "txtWarning");
             EXPECT_EQ(name->text(), QStringLiteral("Basic (copy)"));
             EXPECT_TRUE(ok->isEnabled());
             EXPECT_TRUE(child<QCheckBox>(save, "cbGamma")->isChecked());
             EXPECT_FALSE(child<QCheckBox>(save, "cbHalftoneCells")->isChecked()) << "Basic holds no cells";
             name->selectAll();
             QTest::keyClicks(name, QStringLiteral("Basic"));
             EXPECT_FALSE(ok->isEnabled());
             EXPECT_EQ(message->text(), QStringLiteral("You cannot use the same name as a built-in preset!"));
             name->selectAll();
             QTest::keyClicks(name, QStringLiteral("basic"));
             EXPECT_TRUE(ok->isEnabled());
             EXPECT_TRUE(saveScreenshot(save, QStringLiteral("save-image-preset")));
             QTest::mouseClick(ok, Qt::LeftButton);
         }),
         onSaveDialog([](QDialog& save) {
             // Nothing selected: all fields, no name.
             auto* ok = child<QDialogButtonBox>(save, "buttonBox")->button(QDialogButtonBox::Save);
             EXPECT_TRUE(child<QLineEdit>(save, "txtName")->text().isEmpty());
             EXPECT_TRUE(child<QCheckBox>(save, "cbHalftoneCells")->isChecked());
             QTest::mouseClick(child<QPushButton>(save, "pbNone"), Qt::LeftButton);
             EXPECT_FALSE(ok->isEnabled());
             EXPECT_EQ(child<QLabel>(save, "txtWarning")->text(), QStringLiteral("You must provide a preset name to save!"))
                 << "the name's message wins";
             save.reject();
         })});
    const QJsonObject saved = userPresetsOnDisk();
    ASSERT_EQ(saved.keys(), QStringList{QStringLiteral("basic")});
    EXPECT_EQ(saved.value("basic").toObject().keys(),
              (QStringList{"Brightness", "Contrast", "EnhanceAmount", "EnhanceRadius", "Gamma", "ImgInterval", "ImgMode",
                           "Negative"}));
    EXPECT_DOUBLE_EQ(saved.value("basic").toObject().value("Gamma").toDouble(), double(0.7f));
}

TEST_F(MainWindowAdjustImage, AFailedWriteIsReportedAndTheNewPresetStaysListed)
{
    writeUserPresets(R"({"Old": {"Gamma": 1.2}})");
    const QString file = temp.filePath(QStringLiteral("presets/image_presets.qvimg"));
    const QByteArray onDisk = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
    adjust(
        [&](AdjustImageDialog& dialog) {
            {
                // The disk fills up: the new file is cut short and the old one stays.
                ScopedFileSizeLimit disk(rlim_t(onDisk.size()) + 1);
                ASSERT_TRUE(disk.isActive());
                QTest::mouseClick(child<QToolButton>(dialog, "pbSavePreset"), Qt::LeftButton);
            }
            EXPECT_EQ(presetNames(dialog, false), (QStringList{QStringLiteral("Mine"), QStringLiteral("Old")}));
            EXPECT_EQ(child<QComboBox>(dialog, "cmbPreset")->currentText(), QStringLiteral("Mine"));
        },
        {onSaveDialog([](QDialog& save) {
            QTest::keyClicks(child<QLineEdit>(save, "txtName"), QStringLiteral("Mine"));
            save.accept();
        })});
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Error saving presets"));
    EXPECT_TRUE(boxes.seen().first().text.contains(QStringLiteral("image_presets.qvimg")));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), onDisk) << "the old file is kept whole";
}

TEST_F(MainWindowAdjustImage, DeletingAsksFirstAndNoKeepsThePreset)
{
    writeUserPresets(R"({"Mine": {"Gamma": 1.2}})");
    for (const bool yes : {false, true}) {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton(yes ? QStringLiteral("&Yes") : QStringLiteral("&No"))});
        adjust([&](AdjustImageDialog& dialog) {
            choosePreset(dialog, QStringLiteral("Mine"));
            QTest::mouseClick(child<QToolButton>(dialog, "pbDeletePreset"), Qt::LeftButton);
            EXPECT_EQ(presetNames(dialog, false).isEmpty(), yes);
        });
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Are you sure you want to delete the preset \"Mine\"?"));
        EXPECT_EQ(userPresetsOnDisk().contains(QStringLiteral("Mine")), !yes);
    }
}

TEST_F(MainWindowAdjustImage, ImportReportsBadFilesAndRenamesATakenName)
{
    writeUserPresets(R"({"Basic": {"Gamma": 1.2}})");
    QJsonParseError emptyError;
    QJsonDocument::fromJson(QByteArray(), &emptyError);
    const struct {
        QByteArray bytes;
        QString message;
    } bad[] = {{"[]", QStringLiteral("Image preset import data is invalid.")},
               {"{}", QStringLiteral("No data found in preset import file.")},
               {"", emptyError.errorString()}};
    const QString file = temp.filePath(QStringLiteral("import.qvimg"));
    answerFileDialogs(file);
    for (const auto& row : bad) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(row.bytes);
        out.close();
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        adjust([](AdjustImageDialog& dialog) { QTest::mouseClick(child<QToolButton>(dialog, "pbImport"), Qt::LeftButton); });
        ASSERT_EQ(boxes.seen().size(), 1) << row.bytes.constData();
        EXPECT_EQ(boxes.seen().first().title, QStringLiteral("Error importing presets"));
        EXPECT_EQ(boxes.seen().first().text, row.message);
        EXPECT_EQ(userPresetsOnDisk().keys(), QStringList{QStringLiteral("Basic")}) << "nothing lost";
    }

    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(R"({"Basic": {"Gamma": 2.0}})");
    out.close();
    adjust([](AdjustImageDialog& dialog) {
        dialog.clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(16, 2, 9)); };
        QTest::mouseClick(child<QToolButton>(dialog, "pbImport"), Qt::LeftButton);
        EXPECT_EQ(presetNames(dialog, false),
                  (QStringList{QStringLiteral("Basic"), QStringLiteral("Basic (Dec 15, 16:02:09)")}));
    });
    const QJsonObject stored = userPresetsOnDisk();
    EXPECT_DOUBLE_EQ(stored.value("Basic (Dec 15, 16:02:09)").toObject().value("Gamma").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(stored.value("Basic").toObject().value("Gamma").toDouble(), 1.2);
}

TEST_F(MainWindowAdjustImage, ExportWritesTheChosenPresetsInNameOrder)
{
    writeUserPresets(R"({"Zebra": {"Gamma": 1.5}, "Apple": {"Contrast": 0.25, "ImgMode": "Stucki"}, "Other": {}})");
    const QString file = temp.filePath(QStringLiteral("export.qvimg"));
    answerFileDialogs(file);
    const Step chooser = ModalDialogDriver::on<QDialog>(
        QStringLiteral("export chooser"),
        [](QDialog& dialog) {
            auto* list = child<QListWidget>(dialog, "listSelect");
            QPushButton* action = nullptr;
            for (QAbstractButton* b : child<QDialogButtonBox>(dialog, "buttonBox")->buttons())
                if (b->text() == QStringLiteral("Export"))
                    action = qobject_cast<QPushButton*>(b);
            ASSERT_NE(action, nullptr);
            EXPECT_FALSE(action->isEnabled()) << "nothing selected, nothing checked";
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text() != QStringLiteral("Other"))
                    list->item(i)->setCheckState(Qt::Checked);
            EXPECT_TRUE(action->isEnabled());
            QTest::mouseClick(action, Qt::LeftButton);
        },
        [](QDialog& dialog) { return qstrcmp(dialog.metaObject()->className(), "PresetExportChooserDialog") == 0; });
    adjust([](AdjustImageDialog& dialog) { QTest::mouseClick(child<QToolButton>(dialog, "pbExport"), Qt::LeftButton); },
           {chooser});

    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-r"), QStringLiteral("keys_unsorted | join(\",\")"), file});
    ASSERT_TRUE(jq.waitForFinished(10000));
    EXPECT_EQ(jq.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(jq.readAllStandardOutput()).trimmed(), QStringLiteral("Apple,Zebra"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("    \"Apple\"")) << lines[1].constData();
    EXPECT_EQ(globalPreferences()->LastExportPath, temp.path());
}

} // namespace
