#include "testpatterns/TestPatternJob.h"

#include "job/JobRoad.h"

JobRequest testJobRequest(const JobRoad& road, JobType type, CutSelectedBox box)
{
    JobRequest job = road.request(type);
    job.optimisation = JobOptimisation{};
    if (box == CutSelectedBox::Cleared)
        job.selectionOnly = false;
    return job;
}

bool runTestJob(JobRoad& road, const QList<Shape*>& shapes, const Rect2& bounds, JobType type, CutSelectedBox box,
                QWidget* askOver)
{
    JobRequest job = testJobRequest(road, type, box);
    job.askOver = askOver;
    return road.processJob(shapes, bounds, job);
}
