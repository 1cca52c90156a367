#pragma once

#include "vendor/GCodeSender.h"
#include "vendor/VexlarWatchingWizard.h"

// The Vexlar 2 lens cleaning, first-generation head: twelve pages of
// pictures and steps. Continue on page 0 waits for the machine; pages 0, 2,
// 3, 9, 10 and 11 move the laser unit through the sender when they are left
// (VexlarClean_SendGCode). There is no Cancel button: closing the window or
// Escape rejects, and the wizard then takes back every visited page newest
// first, which sends the backward blocks of pages 10 and 3 when they were
// visited, so the unit ends raised off the housing as the user left it.
class VexlarLensCleanWizard : public VexlarWatchingWizard
{
    Q_OBJECT
public:
    static constexpr int pageCount = 12;

    explicit VexlarLensCleanWizard(GCodeSender sender, QWidget* parent = nullptr);
};

// The lens cleaning of the second-generation head: five pages of pictures,
// nothing sent.
class VexlarLensCleanWizard2 : public QWizard
{
    Q_OBJECT
public:
    static constexpr int pageCount = 5;

    explicit VexlarLensCleanWizard2(QWidget* parent = nullptr);
};
