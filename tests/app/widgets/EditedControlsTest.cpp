#include "widgets/EditedControls.h"
#include "widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A control counts as edited once it changed after watching began, unless its
// owner changed it inside a Quiet scope.
TEST(EditedControls, MarksChangesOfEveryKindOutsideQuietScopes)
{
    QWidget form;
    auto* check = new QCheckBox(&form);
    auto* slider = new QSlider(&form);
    auto* number = new QDoubleSpinBox(&form);
    auto* count = new QSpinBox(&form);
    auto* entry = new QNumEntry(&form);
    auto* combo = new QComboBox(&form);
    combo->addItems({"a", "b"});
    slider->setValue(3); // before watching: not an edit
    EditedControls edits;
    edits.watch({check, slider, number, count, entry, combo});
    EXPECT_FALSE(edits.anyEdited({check, slider, number, count, entry, combo}));

    {
        const EditedControls::Quiet quiet(edits);
        check->setChecked(true);
        number->setValue(4.5);
        entry->setUnits(QNumEntry::Inches);
    }
    EXPECT_FALSE(edits.anyEdited({check, number, entry})) << "the owner's own changes";

    const std::pair<QWidget*, std::function<void()>> changes[] = {
        {check, [&] { check->setChecked(false); }},
        {slider, [&] { slider->setValue(4); }},
        {number, [&] { number->setValue(1.25); }},
        {count, [&] { count->setValue(7); }},
        {entry, [&] { QTest::keyClicks(entry, "12"); }},
        {combo, [&] { combo->setCurrentIndex(1); }},
    };
    for (const auto& [control, change] : changes) {
        EXPECT_FALSE(edits.isEdited(control));
        change();
        EXPECT_TRUE(edits.isEdited(control)) << control->metaObject()->className();
    }
}
