#include "application/ProgramSeams.h"

#include "ProgressDialogReporter.h"
#include "dialogs/DriverDialogHandlers.h"
#include "messages/CoreMessageHandlers.h"
#include "shell/BuildVersion.h"

#include "base/KeychainSecretStore.h"
#include "base/ProgressReporter.h"
#include "base/SecretStore.h"

void installProgramSeams()
{
    setProgressFactory(createProgressDialogReporter);
    installCoreMessageHandlers();
    installDriverDialogHandlers();
    // Receiver link codes live in the keyring (in memory for this run when none answers).
    static KeychainSecretStore secrets(appProductName());
    setSecretStore(&secrets);
}
