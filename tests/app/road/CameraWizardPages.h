#pragma once

#include <QString>

#include <functional>

class NewCameraWizard;
class QWidget;

// The camera wizards' pages as a user walks them, by the wizards' own
// buttons and cards: each page (and each step of the lens calibration and
// the alignment they host) is handed to a visit, named, once it is shown.
namespace road {

using PageVisit = std::function<void(NewCameraWizard& wizard, const QString& page)>;

// Waits until the wizard shows the page (a failure when it does not).
void waitForPage(NewCameraWizard& wizard, int id);
// Clicks the button of the current page's card with that title ("USB", "Network").
void clickCard(NewCameraWizard& wizard, const QString& title);

// A new network camera at the address: every page from the type page to the
// summary, through the preset page, the lens pages, the mount page, the lens
// calibration's steps and the alignment's steps in both modes.
void walkNewCameraPages(NewCameraWizard& wizard, const QString& cameraUrl, const PageVisit& visit);

// An edited camera: the summary page, the lens calibration's steps from its
// Calibrate Lens, a precalibrated lens from its menu, then the alignment's
// steps from its Align to Workspace.
void walkEditCameraPages(NewCameraWizard& wizard, const PageVisit& visit);

} // namespace road
