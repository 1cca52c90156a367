#pragma once

#include "job/JobSettings.h"

#include <algorithm>

// Where a resumed job picks up, as every job writer reads it: the writer
// skips each output path before the resumed path, in that path each pass
// before the resumed pass, and in that pass each primitive before the
// resumed primitive. Negative numbers count as 0; a job that does not resume
// starts everywhere at 0.
class JobResumePoint
{
public:
    explicit JobResumePoint(const JobSettings& job)
        : enabled(job.resumeEnabled), path(job.resumePath), pass(job.resumePass), primitive(job.resumePrimitive)
    {
    }

    // The first output path written.
    int firstPath() const { return enabled ? std::max(0, path) : 0; }
    // The first pass written of output path `at`.
    int firstPass(int at) const { return resumesIn(at) ? std::max(0, pass) : 0; }
    // The first primitive written in pass `ofPass` of output path `at`.
    int firstPrimitive(int at, int ofPass) const
    {
        return resumesIn(at) && ofPass == pass ? std::max(0, primitive) : 0;
    }

private:
    bool resumesIn(int at) const { return enabled && at == path; }

    bool enabled;
    int path;
    int pass;
    int primitive;
};
