#include "move/ArrowKeyHandler.h"

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A dialog that notes the keys its own key handler receives.
class NudgeDialog : public QDialog
{
public:
    NudgeDialog()
    {
        auto* layout = new QVBoxLayout(this);
        box = new QDoubleSpinBox(this);
        box->setRange(0, 100);
        box->setValue(50);
        layout->addWidget(box);
        box->installEventFilter(&handler);
    }
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
    };
    QList<Key> keys;
    QDoubleSpinBox* box;
    ArrowKeyHandler handler{this, this};

protected:
    // Modifier keys pressed on their own are not what the handler forwards.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!isModifierKey(event->key()))
            keys.append({event->key(), event->modifiers(), event->isAutoRepeat()});
    }
    static bool isModifierKey(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
    }
};
} // namespace

TEST(ArrowKeyHandler, ArrowsReachTheDialogOtherKeysStayWithTheControl)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool forwarded;
        double boxValue;
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, true, 50},
        {Qt::Key_Down, Qt::ShiftModifier, true, 50},
        {Qt::Key_Left, Qt::ControlModifier, true, 50},
        {Qt::Key_Right, Qt::NoModifier, true, 50},
        {Qt::Key_PageUp, Qt::NoModifier, false, 60}, // still steps the box (ten steps)
    };
    for (const auto& c : cases) {
        NudgeDialog dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.box->setFocus();
        QTest::keyClick(dialog.box, c.key, c.modifiers);
        if (c.forwarded) {
            ASSERT_EQ(dialog.keys.size(), 1) << c.key;
            EXPECT_EQ(dialog.keys[0].key, c.key);
            EXPECT_EQ(dialog.keys[0].modifiers, c.modifiers);
        } else {
            EXPECT_TRUE(dialog.keys.isEmpty()) << c.key;
        }
        EXPECT_EQ(dialog.box->value(), c.boxValue) << c.key;
    }
}

TEST(ArrowKeyHandler, AutoRepeatedPressesAreForwardedReleasesAreNot)
{
    NudgeDialog dialog;
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    EXPECT_TRUE(dialog.handler.eventFilter(dialog.box, &repeat));
    EXPECT_FALSE(dialog.handler.eventFilter(dialog.box, &release));
    ASSERT_EQ(dialog.keys.size(), 1);
    EXPECT_TRUE(dialog.keys[0].autoRepeat);
}
