#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class Preferences;

namespace Ui {
class EULAViewer;
}

// Shows the built-in end-user agreement (":/res/EULA.html"), lets the user
// save it to a file, and records acceptance in the preferences it is given
// ("LastAcceptedEULA"; none: nothing is read or recorded) as the fingerprint
// of the exact text. Until the current
// text has been accepted it offers Accept and Reject; afterwards Ok alone.
// Reject (or Escape) leaves the preferences alone. Owners run it with exec;
// the start-up checks end the program on Reject.
class EULAViewer : public QDialog
{
    Q_OBJECT
public:
    static inline const QString resourcePath = QStringLiteral(":/res/EULA.html");

    // Asks where to save the agreement: the chosen paths, none when cancelled.
    using SavePathChooser = std::function<QStringList(QWidget* parent, const QString& caption,
                                                      const QString& filter, const QString& defaultSuffix)>;
    // Tests install a chooser that answers without a dialog; none restores the default.
    // hook-default: the file dialog
    static void setSavePathChooser(SavePathChooser chooser);

    explicit EULAViewer(Preferences* prefs, QWidget* parent = nullptr);
    ~EULAViewer() override;

    const QString& agreementText() const { return text; }
    const QByteArray& fingerprint() const { return print; }
    bool alreadyAccepted() const { return accepted; }

private slots:
    void on_pbSave_clicked();
    void on_buttonBox_accepted();

private:
    Preferences* prefs;
    Ui::EULAViewer* form;
    QString text;
    QByteArray print;
    bool accepted = false;
};
