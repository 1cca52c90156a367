#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The built-in compatibility notice (":/res/CompatWarning.html") and whether
// the user has acknowledged its current text ("CompatWarningHash" in the
// preferences). Its owner reads the members and shows the notice.
class CompatWarning : public QObject
{
    Q_OBJECT
public:
    static inline const QString resourcePath = QStringLiteral(":/res/CompatWarning.html");

    explicit CompatWarning(QObject* parent = nullptr);
    ~CompatWarning() override;

    bool acknowledged = false;
    QString noticeText;
    QByteArray fingerprint;
};
