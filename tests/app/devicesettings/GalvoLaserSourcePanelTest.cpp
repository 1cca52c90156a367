// The laser source group of the galvo settings: each kind's types and fibre
// models, what the type and model enable, and the keys OK writes, read back
// from the record's file form.
#include "GalvoPortsTabFixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>

using namespace Qt::StringLiterals;

class GalvoLaserSourcePanelTest : public GalvoPortsTabFixture
{
protected:
    bool enabled(const char* name) const { return child(name)->isEnabled(); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }
    void choose(const char* name, const QString& item)
    {
        const int index = combo(name)->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo(name)->setCurrentIndex(index);
    }
};

TEST_F(GalvoLaserSourcePanelTest, AJczRecordWithoutLaserKeysShowsAFibreSource)
{
    openWith(u"JCZFiber"_s);
    EXPECT_EQ(current("cbLaserType"), u"Fiber"_s);
    EXPECT_EQ(current("cbFiberType"), u"RAYCUS"_s);
    EXPECT_EQ(combo("cbLaserType")->count(), 4);
    EXPECT_EQ(combo("cbFiberType")->count(), 4) << "the offered models only";
    for (const char* on : {"cbFiberType", "lblOpenMODelay", "sbOpenMODelay", "cbEnableOnDemand", "lblMinFreq",
                           "lblMaxFreq", "sbMinFreq", "sbMaxFreq"})
        EXPECT_TRUE(enabled(on)) << on;
    for (const char* off : {"cbEnableQPulseWidth", "cbEnablePWM", "cbEnableTickle", "sbTicklePulse", "sbTickleFreq",
                            "cbEnableFPK", "sbFPKStart", "sbFPKIncrement", "sbUVMinPulse", "sbUVMaxPulse",
                            "sbSPISimmer", "lblSPISimmer"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_FALSE(shown("cbEnableAnalogOut"));
    EXPECT_EQ(child<QDoubleSpinBox>("sbOpenMODelay")->text(), u"8.000"_s);
    const QJsonObject saved = acceptAndReadBack();
    const QJsonObject expected{{"Laser_Type", 1},          {"Laser_FiberType", 0},        {"Laser_MinFreq", 20.0},
                               {"Laser_MaxFreq", 80.0},     {"Laser_PWMEnabled", true},     {"Laser_AnalogEnabled", false},
                               {"Laser_TickleEnable", true}, {"Laser_TicklePulse", 1.0},    {"Laser_TickleFreq", 5.0},
                               {"Laser_QPulseWidthEnabled", false}, {"Laser_OscillatorOnDemand", false},
                               {"Laser_OpenMODelay", 8000.0}, {"Laser_CO2FPKEnable", false}, {"Laser_CO2FPKStart", 10.0},
                               {"Laser_CO2FPKIncrement", 10.0}, {"Laser_UV_MinPulse", 1.0}, {"Laser_UV_MaxPulse", 20.0},
                               {"Laser_SPI_Simmer", 0.0}};
    for (auto key = expected.begin(); key != expected.end(); ++key)
        EXPECT_EQ(saved.value(key.key()), key.value()) << key.key().toStdString();
}

TEST_F(GalvoLaserSourcePanelTest, TheQPulseWidthFollowsTheFibreModel)
{
    openWith(u"JCZFiber"_s);
    choose("cbFiberType", u"JPT"_s);
    EXPECT_TRUE(enabled("cbEnableQPulseWidth"));
    child<QCheckBox>("cbEnableQPulseWidth")->setChecked(true);
    choose("cbFiberType", u"IPG_YLPM"_s);
    EXPECT_TRUE(enabled("cbEnableQPulseWidth"));
    choose("cbFiberType", u"RAYCUS"_s);
    EXPECT_FALSE(enabled("cbEnableQPulseWidth"));
    EXPECT_TRUE(child<QCheckBox>("cbEnableQPulseWidth")->isChecked());
    const QJsonObject saved = acceptAndReadBack();
    EXPECT_EQ(saved.value("Laser_QPulseWidthEnabled"_L1), QJsonValue(false)) << "checked but disabled";

    // EZCad 3 numbers its types otherwise and sets the width for every model.
    openWith(u"EZCad 3"_s, {{"Laser_Type", 2}, {"Laser_QPulseWidthEnabled", true}});
    EXPECT_EQ(current("cbLaserType"), u"Fiber"_s);
    EXPECT_EQ(combo("cbLaserType")->count(), 7);
    EXPECT_EQ(combo("cbFiberType")->count(), 22) << "all but BRIMO Laser";
    for (int index = 0; index < combo("cbFiberType")->count(); ++index) {
        combo("cbFiberType")->setCurrentIndex(index);
        EXPECT_TRUE(enabled("cbEnableQPulseWidth")) << current("cbFiberType").toStdString();
    }
    EXPECT_EQ(acceptAndReadBack().value("Laser_QPulseWidthEnabled"_L1), QJsonValue(true));
}

TEST_F(GalvoLaserSourcePanelTest, TheTypeDecidesWhatIsEnabled)
{
    struct Case {
        const char* kind;
        const char* type;
        bool fibre, pwm, analog, uv, spi;
    };
    for (const Case& c : {Case{"JCZFiber", "CO2", false, true, false, false, false},
                          Case{"JCZFiber", "UV/YAG", false, true, false, true, false},
                          Case{"JCZFiber", "SPI", false, false, false, false, true},
                          Case{"KQWFiber", "CO2", false, true, true, false, false},
                          Case{"KQWFiber", "SPI", false, false, false, false, true},
                          Case{"KQWFiber", "Fiber", true, false, false, false, false},
                          Case{"KQWFiber", "UV/YAG", false, true, false, true, false},
                          Case{"EZCad 3", "QCW", false, false, false, false, false},
                          Case{"EZCad 3", "None", false, false, false, false, false},
                          Case{"EZCad 3", "UV", false, false, false, false, false}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.type);
        openWith(QString::fromLatin1(c.kind));
        choose("cbLaserType", QString::fromLatin1(c.type));
        EXPECT_EQ(enabled("cbFiberType"), c.fibre);
        EXPECT_EQ(enabled("sbOpenMODelay"), c.fibre);
        for (const char* name : {"cbEnablePWM", "cbEnableTickle", "sbTickleFreq", "cbEnableFPK", "sbFPKIncrement"})
            EXPECT_EQ(enabled(name), c.pwm) << name;
        const bool kqw = std::string(c.kind) == "KQWFiber";
        EXPECT_EQ(shown("cbEnableAnalogOut"), kqw);
        if (kqw) {
            EXPECT_EQ(enabled("cbEnableAnalogOut"), c.analog);
        }
        EXPECT_EQ(enabled("sbUVMaxPulse"), c.uv);
        EXPECT_EQ(enabled("sbSPISimmer"), c.spi);
        const int index = combo("cbLaserType")->currentIndex();
        EXPECT_EQ(acceptAndReadBack().value("Laser_Type"_L1), QJsonValue(index));
    }
}

TEST_F(GalvoLaserSourcePanelTest, PwmSwitchesTheFrequenciesOfTypesThatUseIt)
{
    struct Case {
        const char* kind;
        int type;
        bool pwm, frequencies;
    };
    for (const Case& c : {Case{"JCZFiber", 0, false, false}, Case{"JCZFiber", 2, false, false},
                          Case{"JCZFiber", 1, false, true}, Case{"EZCad 3", 6, false, false},
                          Case{"EZCad 3", 2, false, true}, Case{"JCZFiber", 0, true, true}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.type));
        openWith(QString::fromLatin1(c.kind), {{"Laser_Type", c.type}, {"Laser_PWMEnabled", c.pwm}});
        for (const char* name : {"lblMinFreq", "lblMaxFreq", "sbMinFreq", "sbMaxFreq"})
            EXPECT_EQ(enabled(name), c.frequencies) << name;
        if (c.type == 0 && !c.pwm) {
            child<QCheckBox>("cbEnablePWM")->setChecked(true);
            EXPECT_TRUE(enabled("sbMinFreq"));
            EXPECT_TRUE(enabled("sbMaxFreq"));
        }
        dialog.reset();
    }
}

TEST_F(GalvoLaserSourcePanelTest, TheMoDelayIsShownInMillisecondsAndStoredInMicroseconds)
{
    struct Case {
        double stored;
        QString shown;
        double typed, written;
    };
    for (const Case& c : {Case{8000, u"8.000"_s, 2.5, 2500}, Case{30000, u"30.000"_s, -1, 30000},
                          Case{125, u"0.125"_s, -1, 125}}) {
        SCOPED_TRACE(c.stored);
        openWith(u"JCZFiber"_s, {{"Laser_OpenMODelay", c.stored}});
        auto* box = child<QDoubleSpinBox>("sbOpenMODelay");
        EXPECT_EQ(box->text(), c.shown);
        if (c.typed >= 0) {
            box->selectAll();
            QTest::keyClicks(box, QString::number(c.typed));
            box->interpretText();
        }
        EXPECT_EQ(acceptAndReadBack().value("Laser_OpenMODelay"_L1), QJsonValue(c.written));
    }
}

// An imported configuration may name a model the machine is not offered
// with, or a number no table has: either goes back as it came unless the
// user picks another model.
TEST_F(GalvoLaserSourcePanelTest, AStoredModelOrTypeNoItemOffersIsKept)
{
    struct Case {
        const char* what;
        const char* kind;
        QJsonObject keys;
        QString fibreShown, typeShown;
        const char* pick; // a model the user picks, or none
        int fibreWritten, typeWritten;
    };
    for (const Case& c : {
             Case{"a known model not offered", "JCZFiber", {{"Laser_FiberType", 4}}, u"QUANTEL_M20HF"_s, u"Fiber"_s,
                  nullptr, 4, 1},
             Case{"an unknown model", "JCZFiber", {{"Laser_FiberType", 99}}, QString(), u"Fiber"_s, nullptr, 99, 1},
             Case{"an unknown model, then JPT", "KQWFiber", {{"Laser_FiberType", 99}}, QString(), u"Fiber"_s, "JPT", 1,
                  1},
             Case{"BRIMO Laser on EZCad 3", "EZCad 3", {{"Laser_FiberType", 16}}, u"BRIMO Laser"_s, u"Fiber"_s,
                  nullptr, 16, 2},
             Case{"a type beyond the list", "JCZFiber", {{"Laser_Type", 9}}, u"RAYCUS"_s, QString(), nullptr, 0, 9},
         }) {
        SCOPED_TRACE(c.what);
        openWith(QString::fromLatin1(c.kind), c.keys);
        EXPECT_EQ(current("cbFiberType"), c.fibreShown);
        EXPECT_EQ(current("cbLaserType"), c.typeShown);
        if (c.pick)
            choose("cbFiberType", QString::fromLatin1(c.pick));
        const QJsonObject saved = acceptAndReadBack();
        EXPECT_EQ(saved.value("Laser_FiberType"_L1), QJsonValue(c.fibreWritten));
        EXPECT_EQ(saved.value("Laser_Type"_L1), QJsonValue(c.typeWritten));
    }
    // The added model is listed once, in number order.
    openWith(u"JCZFiber"_s, {{"Laser_FiberType", 4}});
    QStringList models;
    for (int index = 0; index < combo("cbFiberType")->count(); ++index)
        models << combo("cbFiberType")->itemText(index);
    EXPECT_EQ(models, (QStringList{u"RAYCUS"_s, u"JPT"_s, u"IPG_YLP"_s, u"IPG_YLPM"_s, u"QUANTEL_M20HF"_s}));
}

// A JCZ board's period code is one 16-bit word: the frequency boxes start at
// its lowest for the chosen type (fibre 2·10^7/65535 Hz, the others half
// that), other kinds' at the form's 0.01 kHz. A stored value below it is still
// shown and stored as it was.
TEST_F(GalvoLaserSourcePanelTest, TheFrequencyBoxesStartWhereTheBoardCanPulse)
{
    const struct {
        const char* kind;
        const char* type;
        double lowest;
    } cases[] = {{"JCZFiber", "Fiber", 0.306}, {"JCZFiber", "CO2", 0.153}, {"JCZFiber", "UV/YAG", 0.153},
                 {"EZCad 3", "Fiber", 0.01},   {"KQWFiber", "Fiber", 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.type);
        openWith(QString::fromLatin1(c.kind));
        choose("cbLaserType", QString::fromLatin1(c.type));
        for (const char* name : {"sbMinFreq", "sbMaxFreq"})
            EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(name)->minimum(), c.lowest) << name;
        dialog.reset();
    }
    openWith(u"JCZFiber"_s, {{"Laser_Type", 1}, {"Laser_MinFreq", 0.1}});
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("sbMinFreq")->value(), 0.1) << "shown as stored";
    EXPECT_DOUBLE_EQ(acceptAndReadBack().value("Laser_MinFreq").toDouble(), float(0.1));
}
