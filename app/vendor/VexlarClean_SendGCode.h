#pragma once

#include "vendor/GCodeSender.h"

#include <QWizardPage>

// A page of the Vexlar 2 lens cleaning that moves the laser unit when it is
// left: Continue sends the step's forward block, Back its backward block, so
// going back and forth keeps the head where the pictures expect it. A step
// without a block (and the -1 of a page whose step is unset) sends nothing.
class VexlarClean_SendGCode : public QWizardPage
{
    Q_OBJECT
public:
    explicit VexlarClean_SendGCode(GCodeSender sender, QWidget* parent = nullptr);

    void setStepCode(int code) { stepCode = code; }

    bool validatePage() override;
    void cleanupPage() override;

    // The blocks of each step, one G-code line per line feed.
    static QByteArray forwardCode(int step);
    static QByteArray backwardCode(int step);

private:
    void send(const QByteArray& code) const;

    // hook-given: by the wizard that builds the page; unset sends nothing
    GCodeSender sender;
    int stepCode = -1;
};
