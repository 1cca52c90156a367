#pragma once

#include "app/messages/ModalDialogDriver.h"

#include "ScopedVariable.h"
#include "SocketFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class CutSetting;
class NewDeviceWizard;
class QTreeWidget;
class QTreeWidgetItem;
class ProgramSession;
class QMessageBox;
class QPushButton;
class QAction;
class QAbstractSpinBox;
class QMenu;
class QMenuBar;

// What a user does in the program's windows on the roads: clicks, typing,
// list and combo choices, the new-device wizard's road for a GRBL machine,
// and stages that name themselves in their failures.
namespace road {

inline constexpr int dialogTimeoutMs = 30000;

void click(QAbstractButton* button);

template <class T>
T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The shown push button with exactly that text; a failure when there is none.
QPushButton* buttonWithText(QWidget& parent, const QString& text);
// Clicks the message box's button of that text (mnemonic marks ignored).
void clickMessageButton(QMessageBox& box, const QString& text);
// The shown message box with that title that waits beside the window (not
// modal), once it shows; null when none showed within the time.
QMessageBox* waitingBox(const QString& title, int timeoutMs = dialogTimeoutMs);
void clickDialogButton(QWidget& dialog, int standardButton);
void clickListItem(QListWidget* list, const std::function<bool(QListWidgetItem*)>& match);
// Replaces the text of an entry field by typing, and leaves it with Tab.
void typeInto(QWidget* field, const QString& text);
// Replaces a number box's value by typing and leaves it with Enter. The old
// text is selected as a click on the box's label selects it (Ctrl+A in a
// number box is the window's Select All).
void enterNumber(QAbstractSpinBox* box, const QString& text);
// Moves a combo box to the entry with that text by keys.
void chooseByKeys(QComboBox* box, const QString& text);
// The layer list's row of a layer; a failure and null when it has none.
QTreeWidgetItem* layerRow(QTreeWidget* list, const CutSetting* layer);
// Clicks the row, scrolled into view, and checks it is selected.
void clickRow(QTreeWidget* list, QTreeWidgetItem* row);

// The new-device wizard's road for a GRBL controller on a serial port with
// that name and work area; the other pages keep their defaults.
void addGrblMachine(NewDeviceWizard& wizard, const QString& name, int widthMm, int heightMm);

// Lets the modal windows of a road answer themselves, then waits until none
// is open; fails naming the step still waited for.
void walk(ModalDialogDriver& steps);

// A first run's (no preferences could be loaded) first window: Help and
// Notes on its usage notes, closed.
ModalDialogDriver::Step closeFirstRunNotes();

// The first start's questions up to the device set-up question: the agreement
// accepted, the empty device list closed.
QList<ModalDialogDriver::Step> agreementAndEmptyDeviceList();

// The first start's windows on a new user's road to a GRBL machine: the
// first run's notes closed, the agreement accepted, the empty device list,
// back to create a device, the wizard with that name and work area, the
// device list kept.
QList<ModalDialogDriver::Step> firstStartWithGrblMachine(const QString& name, int widthMm, int heightMm);

// Clicks through the menu bar: the first menu's title in the bar, each
// further (sub)menu's entry in the menu before it, then the action's entry in
// the last menu. A modal window the action opens is answered by the caller's
// ModalDialogDriver (set up before).
void clickMenus(QMenuBar& bar, const QList<QMenu*>& menus, QAction& action);

// File > Import with the toolkit's own file dialog, the path typed into it.
void importThroughTheFileDialog(QAction& importAction, const QString& path);

// Runs a stage with its name on every failure inside; false after a fatal one.
bool stage(const char* name, const std::function<void()>& body);

// A fresh home for the program in this process: its settings folder and the
// desktop's folders (with a documents folder) are temporary, as on a new user's
// first start; or the home an earlier process of the same road made, given by
// its folder. The runtime folder is a short one of this process's own.
struct FreshHome {
    explicit FreshHome(const QString& existing = QString());
    QString filePath(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    std::unique_ptr<QTemporaryDir> temporary; // none for a given folder
    QString root;
    ScopedVariable settingsFolder{"QV_SETTINGSFOLDER", filePath("settings").toUtf8()};
    ScopedVariable configHome{"XDG_CONFIG_HOME", filePath("config").toUtf8()};
    ScopedVariable dataHome{"XDG_DATA_HOME", filePath("data").toUtf8()};
    ScopedVariable cacheHome{"XDG_CACHE_HOME", filePath("cache").toUtf8()};
    SocketFolder runtimeFolder;
    ScopedVariable runtime{"XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path())};
};

// What a new process starts with: the global record, the layer tables.
void freshProcessState();

// The program as main starts it (its seams installed), shown, with the
// system's serial ports excluded so that no road opens a real one.
std::unique_ptr<ProgramSession> startShownProgram();

// The number fields below the layer list that its scrolled panel leaves cut
// off once scrolled to its end, each named with where it lies; empty when a
// user reaches every field by scrolling the panel.
QStringList cutOffLayerFields(QWidget& window);

} // namespace road
