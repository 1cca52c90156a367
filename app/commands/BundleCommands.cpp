// The Bundles menu's export commands: the bundle export dialog, for a user's
// settings or, in vendor mode, for a vendor's devices and libraries.
#include "commands/Commands.h"

#include "bundles/BundleExportDialog.h"
#include "context/AppContext.h"

namespace {

template <bool VendorMode>
void exportBundle(AppContext& context)
{
    BundleExportDialog dialog(context.dialogParent(), VendorMode);
    dialog.exec();
}

} // namespace

QList<CommandRow> bundleCommands()
{
    return {
        {"actionExport_Bundle", exportBundle<false>},
        {"actionExport_Vendor_Bundle", exportBundle<true>},
    };
}
