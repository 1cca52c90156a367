#pragma once

#include <QWizardPage>

// A wizard page whose Next (or Finish) waits for a step the owner watches
// (a mark made, a source chosen): the owner says when the step is done, and
// the wizard enables the button then, as it does for mandatory fields.
class GatedWizardPage : public QWizardPage
{
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;

    // Whether the step is done; the wizard's buttons follow at once.
    void setStepDone(bool done);
    bool stepDone() const { return done; }
    bool isComplete() const override;

private:
    bool done = true;
};
