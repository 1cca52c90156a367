#include "widgets/GatedWizardPage.h"

void GatedWizardPage::setStepDone(bool stepIsDone)
{
    if (done == stepIsDone)
        return;
    done = stepIsDone;
    emit completeChanged();
}

bool GatedWizardPage::isComplete() const
{
    return done && QWizardPage::isComplete();
}
