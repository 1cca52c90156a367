#pragma once

// Whether the program runs as a vendor's edition: the environment variable
// QV_ISVENDOR decides when it is set and not empty ("1" on, anything else
// off); otherwise the installation's default, off (no vendor edition is
// built). Read by the main window.
bool isVendorMode();
