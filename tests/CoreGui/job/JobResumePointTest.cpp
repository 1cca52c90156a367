#include "job/JobResumePoint.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

JobSettings jobResumedAt(bool enabled, int path, int pass, int primitive)
{
    JobSettings job;
    job.resumeEnabled = enabled;
    job.resumePath = path;
    job.resumePass = pass;
    job.resumePrimitive = primitive;
    return job;
}

// The first path, and the first pass and primitive of each (path, pass) asked.
struct ResumeCase {
    const char* name;
    JobSettings job;
    int firstPath;
    struct Probe {
        int path;
        int pass;
        int firstPass;
        int firstPrimitive;
    };
    QList<Probe> probes;
};

} // namespace

TEST(JobResumePoint, SkipsThePathsPassesAndPrimitivesBeforeTheResumedOne)
{
    const QList<ResumeCase> cases{
        {"a job that does not resume starts everywhere at 0",
         jobResumedAt(false, 2, 1, 3),
         0,
         {{2, 0, 0, 0}, {2, 1, 0, 0}}},
        {"the resumed path starts at its pass, that pass at its primitive",
         jobResumedAt(true, 2, 1, 3),
         2,
         {{2, 1, 1, 3}, {2, 2, 1, 0}, {3, 0, 0, 0}, {3, 1, 0, 0}}},
        {"negative numbers count as 0",
         jobResumedAt(true, -4, -1, -7),
         0,
         {{0, 0, 0, 0}, {-4, -1, 0, 0}}},
        {"a negative primitive in the resumed pass starts at 0",
         jobResumedAt(true, 1, 0, -2),
         1,
         {{1, 0, 0, 0}}},
    };
    for (const ResumeCase& c : cases) {
        const JobResumePoint resume(c.job);
        EXPECT_EQ(resume.firstPath(), c.firstPath) << c.name;
        for (const ResumeCase::Probe& p : c.probes) {
            EXPECT_EQ(resume.firstPass(p.path), p.firstPass) << c.name << " path " << p.path;
            EXPECT_EQ(resume.firstPrimitive(p.path, p.pass), p.firstPrimitive)
                << c.name << " path " << p.path << " pass " << p.pass;
        }
    }
}
