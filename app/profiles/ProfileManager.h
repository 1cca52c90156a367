#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class FlowLayout;
class QAction;
class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// The managed preference profiles as one big button each: a click launches
// a new copy of the program on the profile's settings folder; Add, Edit,
// Duplicate and Delete change "profiles.json" (and the profile folders
// through the profile store's checked functions). In start-up mode it is
// the chooser shown before the main window: no menus, no Add, and choosing
// the default profile launches nothing. Entries whose key could not be a
// profile folder's name are not shown and never reach a path.
class ProfileManager : public QDialog
{
    Q_OBJECT
public:
    // Starts a detached program with arguments; true when it started.
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;

    ProfileManager(QWidget* parent, bool startupMode);
    ~ProfileManager() override;

    // Tests replace the process start; the default starts the program itself.
    void setStarter(Starter starter) { start = std::move(starter); }

    bool launched = false;

public slots:
    void btnProfileTriggered(QAction* action);
    void btnAddTriggered(QAction* action);
    void SaveCurrent();
    void on_pbSaveProfile_clicked();
    void on_pbCancelProfile_clicked();
    void on_txtProfileName_textChanged(const QString& text);
    void ProfileDelete(bool checked = false);
    void ProfileDuplicate(bool checked = false);
    void ProfileEdit(bool checked = false);
    void on_buttonBox_accepted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void reloadProfiles();
    void loadIcons();
    void showEditor(bool visible, const QString& name, const QString& icon);
    void storeShowAtStart();
    QToolButton* makeProfileButton(const QString& key);
    QString senderProfileKey() const;
    void launch(const QString& key);

    bool startupMode;
    // hook-default: a detached start
    Starter start;
    FlowLayout* flowLayout = nullptr;
    QList<QToolButton*> profileButtons;
    QToolButton* addButton = nullptr;
    QHash<QAction*, QString> actionKeys;
    QMap<QString, QListWidgetItem*> iconItems;
    QListWidgetItem* fallbackIconItem = nullptr;
    QVariantMap profiles;
    QString editedKey;

    QLabel* lblGreeting = nullptr;
    QFrame* frameEdit = nullptr;
    QLineEdit* txtProfileName = nullptr;
    QPushButton* pbSaveProfile = nullptr;
    QPushButton* pbCancelProfile = nullptr;
    QListWidget* lstIcons = nullptr;
    QCheckBox* chkShowAtStart = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

// The start-up step before the window: on the core profile, when the list
// asks for it ("ShowAtStart"), the chooser runs. True when the user started
// another profile; this copy then ends without a window.
bool runStartupProfileChooser();
