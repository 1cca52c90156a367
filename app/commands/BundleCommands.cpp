// The Bundles menu: the bundle export dialog, for a user's settings or, in
// vendor mode, for a vendor's devices and libraries, and the bundle import.
#include "commands/Commands.h"

#include "bundles/BundleExportDialog.h"
#include "bundles/BundleImportDialog.h"
#include "context/AppContext.h"
#include "context/WindowTr.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "document/BundleManifest.h"

namespace {

template <bool VendorMode>
void exportBundle(AppContext& context)
{
    BundleExportDialog dialog(context.dialogParent(), VendorMode, context.preferences());
    dialog.exec();
}

// A settings or vendor bundle chosen by the user; a cancelled choice does nothing.
void importBundle(AppContext& context)
{
    const QString filter = windowTr("%1 Bundle (*.%2 *.%3)")
                               .arg(QStringLiteral("Corvane"), QLatin1String(bundle::bundleExtension),
                                    QLatin1String(bundle::vendorBundleExtension));
    const Preferences* prefs = context.preferences();
    const QString path = openFilesDialog(context.dialogParent(), windowTr("Import Bundle"),
                                         filter, prefs ? prefs->LastImportPath : QString(), OpenOneFile, QString(),
                                         QString())
                             .value(0);
    if (!path.isEmpty())
        runBundleImport(path, context.dialogParent(), false, false, context);
}

} // namespace

QList<CommandRow> bundleCommands()
{
    return {
        {"actionImport_Bundle", importBundle},
        {"actionExport_Bundle", exportBundle<false>},
        {"actionExport_Vendor_Bundle", exportBundle<true>},
    };
}
