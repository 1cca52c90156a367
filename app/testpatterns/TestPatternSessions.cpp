#include "testpatterns/TestPatternSessions.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "job/JobRoad.h"
#include "prefs/PreferencesSession.h"
#include "testpatterns/TestPatternJob.h"

TestPatternSessions::TestPatternSessions(const TestPatternRoad& jobs)
    : context(jobs.road ? &jobs.road->appContext() : nullptr)
{
    if (context)
        return;
    programProject = std::make_unique<ProjectSession>();
    programMachine = std::make_unique<MachineSession>();
}

TestPatternSessions::~TestPatternSessions() = default;

ProjectSession& TestPatternSessions::project() const
{
    return context ? context->project() : *programProject;
}

MachineSession& TestPatternSessions::machine() const
{
    return context ? context->machine() : *programMachine;
}

Preferences* TestPatternSessions::preferences() const
{
    return context ? context->preferences() : PreferencesSession::installed();
}
