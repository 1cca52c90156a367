#pragma once

// The holding-tab parameters of a layer. A CutSetting keeps two blocks of this
// layout: the edited values and the last committed ones.
struct TabParams {
    bool tabsEnabled = false; // summary of the parameter sets' own flags
    bool manualTabs = true;
    float tabSize = 0.5f;
    bool tabsUseSpacing = true;
    int tabCount = -1;
    int tabCountMax = -1;
    bool limitMaxTabs = false;
    float tabSpacing = 50.0f;
    bool skipInnerTabs = false;
    float tabCutPower = 0.0f;
};
