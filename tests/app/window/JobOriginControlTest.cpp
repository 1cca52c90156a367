#include "window/JobOriginControl.h"
#include "window/WindowTitle.h"

#include "app/PreferencesFixture.h"
#include "app/context/FakeAppContext.h"
#include "context/ProjectSession.h"
#include "document/ProjectDocument.h"

#include <QSignalSpy>
#include <QWidget>

namespace {

// The job-origin choice against a context of its own: where it goes, when it
// marks the project modified, and the title's modified mark that follows.
class JobOriginControlTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        document.fileName = QStringLiteral("/tmp/plate.cvp");
        context.openProject = &document;
        title.update(true);
    }

    ProjectDocument document;
    FakeAppContext context;
    QWidget window;
    OriginWidget selector;
    WindowTitle title{context, window};
    bool initializing = false;
    JobOriginControl control{context, &selector, title, initializing};
};

TEST_F(JobOriginControlTest, ChoiceMarksTheProjectModifiedOnlyWhenItIsKeptThere)
{
    const struct {
        bool keptInProject;
        bool modified;
        const char* title;
    } cases[] = {{false, false, "plate"}, {true, true, "plate *"}};
    QSignalSpy repaints(&context.project(), &ProjectSession::repaintRequested);
    for (const auto& c : cases) {
        document.modified = false;
        title.update(true);
        prefs->SaveJobOriginPrefsToProject = c.keptInProject;
        emit selector.originChanged(ALIGN_LEFT, ALIGN_BOTTOM);
        EXPECT_EQ(document.uiPrefs.alignH(), ALIGN_LEFT);
        EXPECT_EQ(document.uiPrefs.alignV(), ALIGN_BOTTOM);
        EXPECT_EQ(document.modified, c.modified);
        EXPECT_EQ(window.windowTitle(), c.title) << "kept in project: " << c.keptInProject;
        EXPECT_EQ(title.showsModified(), c.modified);
    }
    EXPECT_EQ(repaints.size(), 2) << "the canvas shows each new origin";
}

TEST_F(JobOriginControlTest, ChoiceIsIgnoredWhileInitializingOrWithoutAProject)
{
    prefs->SaveJobOriginPrefsToProject = true;
    const int alignH = document.uiPrefs.alignH();
    initializing = true;
    emit selector.originChanged(ALIGN_LEFT, ALIGN_TOP);
    EXPECT_EQ(document.uiPrefs.alignH(), alignH);
    EXPECT_FALSE(document.modified);

    initializing = false;
    context.openProject = nullptr;
    emit selector.originChanged(ALIGN_LEFT, ALIGN_TOP);
    EXPECT_EQ(document.uiPrefs.alignH(), alignH);
    EXPECT_EQ(window.windowTitle(), "plate") << "the title keeps its text without a project";
}

} // namespace
