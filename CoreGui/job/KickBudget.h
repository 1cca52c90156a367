#pragma once

#include <QtGlobal>

// How many kicks a tour's improver makes past the search's local optimum:
// a first round after the tenth of its cuts with the longest legs, then
// deeper kicks from a count fixed for the whole job, shared among the job's
// tours by their cuts. A small job gets a deep search, and a large one no
// more kicks than its first rounds: the work stays bounded however large the
// drawing, and counts of kicks, not a clock, keep the result the same on a
// busy machine. A tiny job gets at most a few deep kicks a cut, so that its
// build's time stays in proportion to its size.
class KickBudget
{
public:
    // The first round's share of a tour's cuts.
    static constexpr double firstShare = 0.1;
    // Every kick of a job, first rounds included.
    static constexpr qint64 perJob = 5000;
    // The most deep kicks a tour gets for each of its cuts.
    static constexpr double deepPerCut = 2.0;

    // The deeper kicks of a tour of `cuts` cuts in a job of `jobCuts`.
    static qint64 deepKicks(qsizetype cuts, qsizetype jobCuts);
};
