#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class Preferences;

// The built-in compatibility notice (":/res/CompatWarning.html") and whether
// the user has acknowledged its current text ("CompatWarningHash" in the
// preferences given; none: not acknowledged). Its owner reads the members and
// shows the notice.
class CompatWarning : public QObject
{
    Q_OBJECT
public:
    static inline const QString resourcePath = QStringLiteral(":/res/CompatWarning.html");

    explicit CompatWarning(const Preferences* prefs, QObject* parent = nullptr);
    ~CompatWarning() override;

    bool acknowledged = false;
    QString noticeText;
    QByteArray fingerprint;
};
