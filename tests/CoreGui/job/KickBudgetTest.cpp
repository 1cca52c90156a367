#include "job/KickBudget.h"

#include <gtest/gtest.h>

#include <QList>

#include <numeric>

namespace {

// The deep kicks of each tour of a job of these tours' cuts.
QList<qint64> deepKicksOf(const QList<qsizetype>& tours)
{
    const qsizetype job = std::accumulate(tours.begin(), tours.end(), qsizetype(0));
    QList<qint64> kicks;
    for (qsizetype cuts : tours)
        kicks.append(KickBudget::deepKicks(cuts, job));
    return kicks;
}

} // namespace

// A job's deep kicks are one count however its cuts are split into tours,
// each tour's share in proportion to its cuts; a tour that knows no job is a
// job of its own.
TEST(KickBudget, AJobsToursShareOneCountByTheirCuts)
{
    const qint64 whole = KickBudget::deepKicks(3500, 3500);
    ASSERT_GT(whole, 0);
    for (const QList<qsizetype>& tours : {QList<qsizetype>{3000, 500}, {1750, 1750}, {2000, 1000, 500}}) {
        const QList<qint64> kicks = deepKicksOf(tours);
        EXPECT_NEAR(double(std::accumulate(kicks.begin(), kicks.end(), qint64(0))), double(whole),
                    double(tours.size()))
            << tours.size() << " tours";
        for (qsizetype t = 1; t < tours.size(); ++t)
            EXPECT_NEAR(double(kicks[t]) / double(tours[t]), double(kicks[0]) / double(tours[0]),
                        2.0 / double(tours[t]))
                << tours[t];
    }
    for (qsizetype cuts : {qsizetype(40), qsizetype(3500), qsizetype(60000)})
        EXPECT_EQ(KickBudget::deepKicks(cuts, 0), KickBudget::deepKicks(cuts, cuts)) << cuts;
    EXPECT_EQ(KickBudget::deepKicks(0, 3500), 0);
}

// The larger the job, the fewer deep kicks a cut, none once its first rounds
// take the whole count (a large job costs no more than they do); a tiny job
// gets no more a cut than one ten times its size, so that its build's time
// stays in proportion to its size.
TEST(KickBudget, DeepKicksThinOutWithTheJobsSize)
{
    auto perCut = [](const QList<qsizetype>& tours) {
        const QList<qint64> kicks = deepKicksOf(tours);
        return double(kicks[0]) / double(tours[0]);
    };
    const double small = perCut({3000, 500});
    const double four = perCut({12000, 2000});
    EXPECT_GT(small, four);
    EXPECT_GT(four, 0.0);
    for (const QList<qsizetype>& large : {QList<qsizetype>{48000, 8000}, {56000}, {150000, 50000}}) {
        for (qint64 kicks : deepKicksOf(large))
            EXPECT_EQ(kicks, 0) << large[0];
    }
    EXPECT_GT(KickBudget::deepKicks(40, 40), 0);
    EXPECT_LE(perCut({40}), perCut({400}));
}
