// How the cost of a drawing grows with its size: the scatter drawing (3,000
// circles and 500 polylines per unit of scale on one 300 x 200 mm bed) at
// scales 1, 4 and 16 (3,500, 14,000 and 56,000 shapes), through
// - the SVG translator alone, and the whole Import command for SVG and for
//   DXF (the DXF written by python3-ezdxf);
// - adding the shapes to a document one by one (AddShape), then finding and
//   removing each;
// - the job build with cut-order optimisation off, on, and on with the best
//   start point of each shape; after it (untimed) the GRBL program's rapid
//   travel and a digest of its bytes, so changes to the builder can show the
//   output stayed the same; the same for the crossing drawing
//   (BM_CrossingJobBuild: the same counts, each polyline's points anywhere
//   on the bed, so that every one crosses it, in a layer of their own cut
//   after the circles');
// - the optimised job built for a Ruida and written as its RD file, with the
//   file's size and digest;
// - the containment tree of the job's flattened paths alone, built a few
//   times (the fastest round counts: the tree is a small part of the job and
//   its changes drown in the job's noise), with a digest of every path's
//   parent.
// Each prints its seconds (wall and process CPU), the cost per shape and the
// peak resident memory of the stage, so that growth reads directly; growth
// in proportion to the drawing (times 16 from scale 1 to 16) is the goal.
// Rapid travel of the scatter drawing's GRBL program (mm; the program is the
// same run to run), 1x / 4x / 16x, with the default cut order: 10,852 /
// 20,921 / 44,182 (12,570 / 28,097 / 58,383 before open paths stopped
// holding others and picked loops were entered nearest the head); with the
// best start point 8,317 / 15,204 / 30,378 (9,394 / 18,634 / 35,036).
// Measured again on 29 December 2026 (release build, 15 cores shared with
// other builds, load average 11 to 19): default travel 10,852 mm at 1x, so
// within 11,500 mm, every G-code program byte for byte as before the Ruida
// flattening. The RD file at 1x / 4x / 16x: 487 / 1,936 / 7,743 KB (630 /
// 2,511 / 10,046 KB while curves were halved to the output tolerance, about
// 36 chords a circle against 27 now). Under that load the optimised job
// build took 0.071 to 0.076 s at 1x and 1.62 to 1.88 s at 16x (23 to 25
// times); the tree alone 3.4 to 3.5 ms and 154 to 185 ms.
// The tree with its line outlines copied side by side (PointChains), its
// nodes in one block and the areas summed from the copies, measured on 29
// December 2026 against the build before it, the two run in turn (release
// build, load average 17 to 31), fastest round CPU at 1x / 4x / 16x: before
// 3.8 to 6.8 / 33 / 210 to 256 ms, after 2.9 to 5.1 / 29 / 132 to 181 ms
// (growth 35 to 46 times, from 48 to 55); every parent, every G-code
// program and every RD file the same (digests). In the optimised job build
// the tree took 139 to 154 ms at 16x (257 to 274 before); the build's own
// figures, one round each, moved with the load more than with the change.
// The rest of the tree's growth is the drawing's: at 16x the circles lie 16
// times as dense on the same bed, so 96 times as many nest (250 / 23,974
// parents) and each nesting is one full line containment test.
// Measured on 30 December 2026 (release build, 15 cores shared with other
// builds, load average 4 to 15), the build before and after container
// bands were filed from the outline copies, run in turn three times: the
// tree alone, fastest round CPU at 1x / 4x / 16x, before 2.1 to 2.7 / 15 to
// 18 / 103 to 110 ms, after 2.3 to 2.4 / 16 to 18 / 100 to 106 ms (growth
// about 43 to 50 times either way); the optimised job build 0.071 to 0.095
// / 0.34 to 0.38 / 1.65 to 1.72 s before, 0.076 to 0.092 / 0.35 to 0.61 /
// 1.48 to 2.26 s after (wall; 19 to 25 times, the spread the load's). Every
// parent, G-code program and RD file the same (digests). With the crossing
// test left out (vertex-only, a different tree) the tree still grows about
// 37 times (2.1 / 79 ms): the pair test is not the whole of the growth; the
// first pass over the paths, linear in the drawing, reads memory that fits
// the cache at 1x and not at 16x.
// Measured on 30 December 2026 (release build, 15 cores shared with other
// builds, load average 1 to 3 for the runs in turn, 11 to 15 for the first),
// the build before and after the crossing test kept the inner outline's
// segment boxes, and boxes of runs of eight, over the candidates of its
// query and the container grid tested an entry in one test: the tree alone,
// fastest round CPU at 1x / 4x / 16x, before 2.1 to 3.5 / 16 to 19 / 108 to
// 119 ms, after 2.1 to 3.3 / 15.6 to 19.8 / 93 to 109 ms (growth about 42
// to 47 times, from 43 to 50); the optimised job build (wall) 0.068 to
// 0.090 / 0.31 to 0.39 / 1.50 to 1.94 s before, 0.064 to 0.075 / 0.30 to
// 0.37 / 1.52 to 1.70 s after (22 to 25 times either way), its tree 3 / 18
// to 21 / 106 to 120 ms before, 2 to 3 / 16 to 20 / 99 to 114 ms after.
// Every parent, G-code program and RD file the same (digests). Where the
// tree's time goes at 16x after it (perf): the pair tests a third (the
// point count over an outline before its bands are filed 12%, the crossing
// test 13%), the copy of the outlines in the first pass 14% (prefetching
// every line of the lists ahead changed nothing measurable), the search of
// the grid's cells 8%, the sorts 7%, the grid's filing 5%, the depths 5%,
// the rest allocation. The pair tests and the cell search grow with the
// density, not with the count: at 16x each query meets about 16 times as
// many boxes that hold its own, and 96 times as many paths nest. In the job
// build at 16x the tree is under a tenth; the cut order's scored tour and
// its improver take more than half, the gathering (flattening) a quarter.
// Measured on 31 December 2026 (release build, 15 cores shared with other
// sessions; load average 0.6 to 1.0, yet one binary's rounds varied by up
// to half), the optimised job build before and after the scored tour scored
// a path entered at its ends from copies of them read once (not from paths
// spread over memory), the spatial index filed its cells in one array and
// the tour and the improver asked for their paths ahead, run in turn (11
// rounds before, 7 after), fastest CPU at 1x / 4x / 16x: before 0.069 /
// 0.343 / 1.732 s (25 times), after 0.064 / 0.323 / 1.444 s (22.6 times);
// its cut order ("Optimize by score") 35 / 169 / 872 ms before, 30 / 147 /
// 691 ms after (23 times); its tree 2 to 3 / 18 to 23 / 102 to 145 ms
// either way (about 38 times). The tree alone, fastest round CPU, after: 2.5 to 4.5 / 19 to 20 /
// 109 to 112 ms (43 times; the tree was not changed). Every G-code program
// (optimisation off, on, best start point), RD file and parent the same at
// every scale (digests). The growth stays above 20 times: at 16x each pick,
// move and test reads memory the cache holds at 1x (1.3 to 1.7 times the
// cost each, with 1.3 times the candidates per pick in the denser drawing),
// and the tree nests 96 times as many paths.
// Measured on 31 December 2026 (release build, 15 cores shared with other
// sessions, load average 4 to 14), the build before and after the gathering
// made each flattened copy's lists once at their final size (the curves
// counted and flattened first, the records then written in place), the
// cleaning of a copy first asked whether it had anything to drop, merge or
// renumber (most have not: it built new lists only to throw them away), and
// the joining of open ends and the compaction read shared lists without
// copying them, run in turn (7 to 9 rounds at 1x, 3 to 4 at 16x): the
// gathering stage, fastest round, 18.4 to 20.9 / 427 to 532 ms before and
// 7.3 to 8.1 / 158 to 176 ms after at 1x / 16x (growth 23 to 25 times
// before, about 22 after); the stages of the optimised job build together
// 60 to 67 / 1,540 to 1,665 ms before, 48 to 52 / 1,299 to 1,422 ms after.
// Every G-code program (optimisation off, on, best start point), RD file and
// parent the same at every scale (digests). What is left of the gathering's
// growth at 16x is mostly the links from each path to its source and group
// (a quarter of the stage): each insertion lands in a random bucket that
// the cache no longer holds.
// Measured on 31 December 2026 (release build, 15 cores shared with other
// sessions, load average 2.5 to 6.9), the build before and after the
// stages between the gathering and the cut order read each path fewer
// times: the dependency graph's nodes lie side by side in blocks of their
// own and are looked up once, a layer's barrier takes its new cuts onto
// its lists unsearched (a node set files its places when a look-up first
// needs them), the containment edges find their nodes by the paths' tree
// places, the order keys are read once a path, the sub-layer split files
// no path as its own gathered path, and without overlap removal each path
// takes kerf, leads, tabs and dashes in one visit; passes ask for their
// paths ahead. Run in turn (4 rounds at 16x, 18 at 1x), fastest stage
// times before -> after at 1x / 16x (ms): graph 0.65 / 23.5 -> 0.32 / 8.6
// (growth 36 -> 27 times), edges 0.28 / 21.3 -> 0.33 / 15.5 (76 -> 47),
// split 0.54 / 21.1 -> 0.43 / 16.1, finish 0.26 / 9.5 -> 0.13 / 3.8,
// groupPass 0.23 / 5.4 -> 0.22 / 5.0; checks 1.8 / 44 either way (its time
// is the paths' bounds, summed from their vertices; asking for them ahead
// gained nothing). The optimised job build, fastest CPU: 0.069 / 1.574 s
// before, 0.068 / 1.480 s after. Every G-code program (optimisation off,
// on, best start point), RD file and parent the same at every scale
// Measured on 31 December 2026 (release build, 15 cores shared with other
// sessions, load average 2 to 11; one binary's rounds varied by up to half),
// the build before and after the scored tour filed each path in its index
// under the candidate's place (a query marks the places it meets in a small
// array, not in a record per path), a loop whose tree node has no children
// stopped reading the node for inner paths, and the improver was handed
// each pick as it was made, while its path is in the cache, not every path
// again after the tour: run in turn (22 rounds before, 9 after at 16x),
// fastest round of the cut order stage (CutPlanOrder::finalPass) at 1x /
// 4x / 16x, before 35.0 / 159 / 790 ms, after 34.1 / 164 / 773 ms (22.6
// and 22.7 times), within the spread of the load. Under perf at 16x the
// improver's setup after the tour fell from about 110 to 10 ms and the
// picks took about 40 ms more; a query's time stayed the same. A candidate
// padded to two whole cache lines (its scored fields in the first) made
// the tour slower and was left out. Every G-code program (optimisation
// off, on, best start point), RD file and parent the same at every scale
// (digests).
// Measured on 31 December 2026 (release build, 15 cores shared with other
// sessions, load average 2 to 8, the binaries run in turn), the tree before
// and after each container's line outline answered most tests from two
// discs about the middle of its bounds (an inner outline whose points lie
// well within the disc that every segment's line passes outside is
// enclosed, a tested vertex well beyond every vertex is outside; margins of
// twice the crossing filter's tolerance, far above the rounding of the count
// and of segmentIntersection), the crossing test built the inner outline's
// boxes only when a segment came near, the depths and sides were handed
// down in one pass over the nodes and the children linked parent by parent:
// at 16x 22,432 of 30,715 pair tests are answered by the discs, 2,105 more
// rejected, 4,639 left to the crossing test alone. The tree alone, fastest
// round CPU at 1x / 4x / 16x (load about 2): before 3.5 / 20.6 / 115 ms,
// after 2.8 / 18.4 / 94 ms; by timers not kept, its search 45 -> 27 ms,
// the depths 6.5 -> 2.5 ms. In the optimised job build the tree stage took
// 3.2 to 4.0 ms at 1x either way, 113 to 118 ms at 16x before and 90 to 96
// ms after (33 times before, 26 to 28 after). Every parent, G-code program (optimisation off,
// on, best start point) and RD file the same at every scale (digests). The
// rest stays above 20 times: the first pass (copying 56,000 outlines from
// paths all over memory) grows 24 times, the sorts and the grid's filing 20
// to 28, the scan of the grid's denser cells about 14 ms of the search, and
// the children's lists wait on the allocator.
// Measured on 31 December 2026 with all four changes above together (release
// build, quiet machine, load average 1.0 to 1.2), against the build before
// them, run in turn: CutBuilder's stages together, fastest of 9 rounds at 1x
// and 4 at 16x, 72.5 / 1,441 ms before and 55.5 / 1,127 ms after (growth
// 20.3 times; gathering 10.4 / 190 ms, cut order 36.9 / 751 ms, tree 4.2 /
// 89 ms); the job build as this benchmark times it, fastest CPU of 3 rounds,
// 0.066 / 1.644 s before and 0.056 / 1.286 s after (23 times: the job road
// around the builder adds 6 ms at 1x and about 135 ms at 16x, its two
// passes over every shape's bounds, for the work area and the bounds check);
// the tree alone 3.1 to 3.6 / 122 to 136 ms before, 2.4 to 4.1 / 78 to 89
// ms after (about 32 times). Every G-code program, RD file and parent the
// same at every scale (digests).
// Measured on 31 December 2026 (release build, 15 cores shared with other
// sessions, load average about 1), the tour and the improver before and
// after a path started elsewhere or turned round kept its bounds (they were
// worked out again over every picked path) and the best candidate's loop and
// graph node were asked for while the rest of the clump was scored: the
// tour's picks at 16x 94 to 128 ms before, 73 to 93 ms after (6 rounds each,
// in turn). The job build, fastest CPU of 10 rounds each, in turn: 0.055 /
// 1.283 s before, 0.056 / 1.279 s after (23.3 and 22.8 times); single rounds
// ranged 0.055 to 0.134 s at 1x and 1.28 to 2.32 s at 16x on this shared
// machine, more than any change of this size. Counted under callgrind (its
// caches set to 32 KiB and 32 MiB, the build alone), which no load moves:
// instructions 425 / 7,251 million before, 414 / 7,080 million after (17.1
// times either way); misses of the 32 MiB cache 0.22 / 11.8 million (52
// times). The build's work grows about as the drawing; the excess is
// memory: at 16x the job's paths (about 450 MB) no longer fit the cache, and
// the gathering, the tree's outline copy and the tour's entry choice each
// read every vertex from memory again; the drawing keeps its bed, so at 16x
// each circle overlaps 16 times as many others and the tree tests that many
// more pairs (its search 2.7 -> 161 million instructions). Every G-code
// program, RD file and parent the same at every scale (digests).
// Measured on 31 December 2026 (release build, load average about 1), with the
// optimised job build under perf at 1x / 16x (ms a build): the cut order's
// improver 23.7 / 473 (20 times), the scored tour around it 8.7 / 264 (30
// times; its queries alone 0.9 / 73), the gathering 8.8 / 171, the tree 4.3 /
// 95, the builder's other stages 3.6 / 94, the road's two passes over the
// shapes' bounds 6.4 / 112. The queries count 17 to 21 times the entries and
// candidates at 16x; the excess is memory. Tried and left out, neither faster
// beyond the spread of the load (rounds run in turn): the tour's candidates
// placed along a Z-shaped curve through the drawing by their first points, so
// that a clump's records lie side by side, its index still filled in item order
// (6 rounds: search 74 -> 69 ms, look-ahead 36 -> 43 ms, the build 1.353 ->
// 1.378 s; under callgrind the tour's first-level misses 2.5 % fewer); the
// lists' addresses kept in each candidate, so that its look-ahead asks for them
// without reading the path (3 rounds: the look-ahead 36 -> 1 ms, but the picks,
// which then wait for what it had read, 73 -> 124 ms; the three together 180 ->
// 182 ms). The heap in transparent huge pages
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1, a setting of the process's start, not
// of the program) took the build at 16x from 1.375 to 1.280 s and from 1.512 to
// 1.258 s in two series of 5 and 6 rounds (1x unchanged, 0.062 s): much of the
// excess is the translation of addresses of paths all over memory.
// Measured on 31 December 2026 (release build, load average about 1), the build
// before and after the sub-layer split asked whether a path is closed only
// where a fill needs the answer (an open path's answer is not kept, and finding
// it read every vertex of the path) and the check that keeps the block's tree
// for its containment edges asked for the paths' list records a few shapes
// ahead: fastest of 8 rounds at 1x and 5 at 16x, run in turn, the split 0.91 /
// 16.9 ms before and 0.41 / 10.1 ms after, the edges 0.77 / 20.4 ms before and
// 0.51 / 15.2 ms after; the stages together 57.8 / 1,175 ms before, 59.7 /
// 1,139 ms after, the job build 0.066 / 1.294 s before and 0.068 / 1.259 s
// after (19.6 and 18.5 times; the same binary's 1x builds took 0.058 to 0.062 s
// in the series of the same day above, 22.8 to 24.4 times). Every G-code
// program, RD file and parent the same at every scale (digests).
// Tried the same day and left out: the picked loop entered from the tree's copy
// of its outline (its points side by side, kept from the tree's build) in place
// of its lists. Under callgrind at 16x the entry choice's misses of the 32 MiB
// cache fell from 1.18 to 0.22 million, but turning the pick round and starting
// it elsewhere then read the lists from memory instead (0.05 to 0.43 million
// and next to none to 0.25 million): the tour's misses fell 2.7 %, as the
// pick's lists are rewritten in any case.
// Measured on 31 December 2026 (release build, load average 0.1 to 1.5), the
// heap of the whole process in huge pages against glibc's heap as it is, the
// runs in turn: with the program starting itself again under
// GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (built to try it, and left out), 3
// builds in each of 5 processes per scale, the optimised job build's fastest
// and median CPU at 1x / 16x were 0.057 and 0.062 / 1.205 and 1.400 s, against
// 0.055 and 0.087 / 1.272 and 1.426 s without; in the series before it, with
// the setting given at the start, 0.056 and 0.064 / 1.086 and 1.255 s against
// 0.052 and 0.060 / 1.261 and 1.398 s. Huge pages took 2 to 14 % off the build
// at 16x, and the growth by medians moved between 16 and 23 times with the
// spells of the shared machine's load, either way. Other allocators preloaded
// in place of glibc's (one build a process, 4 and 6 rounds, fastest at 1x /
// 16x): glibc's own 0.061 / 1.332 and 0.071 / 1.412 s; jemalloc 0.060 / 1.367
// s, with its heap in huge pages 0.067 / 1.102 and 0.057 / 1.294 s; mimalloc
// 0.067 / 1.343 s, with large pages 0.059 / 1.325 s; tcmalloc 0.061 / 1.386 s:
// none faster beyond the spread. The unchanged build, fastest of 6 one-build
// processes at the start of the day: 0.058 / 1.499 s (25.8 times). Pinned to
// one core that ran steadily (taskset, 2 builds a process, 3 processes each,
// in turn): 0.055 to 0.085 / 1.200 to 1.313 s without huge pages, 0.051 to
// 0.074 / 1.169 to 1.391 s with them: both scales faster, the growth about 22
// times either way; on that core the build is about 9 % short of 20 times.
// Measured on 31 December 2026 (release build, load average about 1), the
// tour's candidates with what scoring reads in one aligned cache line, the
// improver's tour with each cut's slot, neighbours and marks in one record,
// and a byte an item (RoundMarks) for what a query or a neighbour search met.
// Under callgrind with its last cache set to a core's own 512 KiB, which no
// load moves, the build at 1x / 16x: instructions 414 / 7,080 million before,
// 414 / 7,092 after; read misses 0.65 / 17.05 million before, 0.64 / 16.65
// after (the tour's own 1.85 -> 1.54 million at 16x), write misses 5.47 ->
// 5.59 million at 16x. That cache's misses grow 26 times while the work grows
// 17: the excess is the reads of a drawing that no longer fits a core's
// cache. On one steady core (taskset, 10 rounds each, in turn) the tour and
// improver stage at 16x took 792 ms before and 773 ms after, the job build
// 1.278 and 1.272 s: within the spread. Tried and left out: the neighbour
// search reading copies of the sites filed in the cells' order (as many
// misses, 36 million more instructions). Every G-code program and RD file
// the same at every scale (digests).
// Measured on 31 December 2026 (release build, load average about 1, the
// binaries run in turn), the tree before and after it put its paths in order
// of area by counting passes over their sizes' bits (not a merge sort), asked
// for a path's whole lists four paths ahead in its first pass and for a
// query's whole copied outline eight queries ahead (not their first lines),
// and its grid filed each box by its corners and scanned a cell in one loop:
// the tree alone, fastest round CPU (6 to 8 processes) at 1x / 16x, before
// 2.6 to 2.9 / 84 to 87 ms, after 1.8 to 2.0 / 61 to 69 ms; in the optimised
// job build (stage clock, fastest of 8 rounds at 1x and 4 at 16x) 3.8 to 4.2
// / 87 to 103 ms before, 3.0 / 72 to 84 ms after. Both scales gained about
// alike, so the growth stayed 24 to 36 times; the job build, fastest CPU of 8
// builds pinned to one core, 0.057 / 1.350 s before and 0.056 / 1.337 s after
// (the tree is under a tenth of it). Under perf at 16x the sort fell from 5.3
// to 0.2 ms and the discs' answers from 3.6 to 1.0 ms. Every parent, G-code
// program (optimisation off, on, best start point) and RD file the same at
// every scale (digests). Tried and left out: the whole path object asked for
// in the first pass (the prefetches themselves then took 6.7 ms and the
// bounds' read was as slow), and the discs' farthest vertex and largest
// coordinate found in a pass of their own (no faster).
// Measured on 31 December 2026 (release build, load average about 1, the
// binaries run in turn on one core), the tree before and after its grid kept a
// cell's boxes as corners apart from their keys (one vector comparison an
// entry, 16 bytes read), found each box's cells once when filing it, the discs
// of an outline were measured in one plain loop and the search read the clock
// for its progress every 64 queries: the tree alone, fastest of 8 rounds at 1x
// / 16x, 1.83 / 65.3 ms before and 1.74 / 57.4 ms after (36 and 33 times); in
// the optimised job build (stage clock, fastest of 8 rounds at 1x and 5 at 16x)
// 2.70 / 69.7 ms before and 2.40 / 63.2 ms after (26 times either way), the job
// build 0.056 / 1.273 s before and 0.055 / 1.197 s after. Counted under
// callgrind (before the clock change), the tree's instructions at 16x fell from
// 2,974 to 2,659 million (the search of the grid's cells 294 -> 159 million,
// the discs' measure 396 -> 327 million), at 1x from 137 to 129 million: growth
// 21.7 -> 20.7 times. Every parent, G-code program (optimisation off, on, best
// start point) and RD file the same at every scale (digests). Tried and left
// out: the rules of each query's first candidate asked for eight queries ahead
// (its cell scanned twice; slower), the sort by load serial from keys read once
// a shape (faster at 16x by 0.4 ms, slower at 1x), and asking for the cut nodes
// of the containment edges a few nodes ahead (no faster).
// Measured on 31 December 2026 (release build, one core, 15 shared with other
// sessions, the binaries run in turn), the tree before and after what its
// search reads of a candidate (setting, size, priority, slot, flags, where its
// copied outline lies, its discs) filled one aligned 64-byte record, with the
// path, bands and count of tests in a list beside it, both outlines of a test
// were found from those records (not from the index of the copies), and the
// queries' records were asked for ahead when put in cell order: in the
// optimised job build (stage clock, two series of 5 and 6 rounds at 16x) the
// search took 18.4 and 20.2 ms before, 15.9 and 17.1 ms after (fastest), the
// tree stage 54.4 and 63.6 ms before, 53.4 and 57.8 ms after, and 2.35 to 2.44
// ms at 1x either way; the tree alone, fastest of 6 rounds, 1.98 / 60.3 ms
// before and 1.97 / 56.1 ms after. Every parent, G-code program (optimisation
// off, on, best start point) and RD file the same at every scale (digests).
// Where the stage's time goes at 1x / 16x (ms, timers not kept): the first pass
// 1.5 / 27, the sort 0.09 / 0.8, the grid 0.28 / 5.5, the queries' order 0.09 /
// 2.6, the search 0.35 / 19.5 (before), the links 0.06 / 2.0, the depths 0.09
// / 3.1. Without the search the stage grows about 19.5 times; within 20 times
// in all it would need a search of about 8 ms at 16x, which nests 96 times as
// many paths as at 1x (30,715 pair tests against 314, 19,199 outlines
// measured for their discs against 274). The measure waits on the candidate's
// outline from memory: dividing only where a segment came nearer made it no
// faster. Tried and left out: the rules moved into the order of the queries,
// with or without the copied outlines (the copy into fresh memory cost 5 to 13
// ms at 16x, the rules alone 7 ms in the job build), the rules kept in the
// queries' own records (their move into cell order then took 4.6 ms, from 2.4,
// for a search 0.5 ms shorter), and a cell's queries taken largest first, so
// that a container's outline is asked for as a query before its inner paths
// test it (no faster).
// Measured on 31 December 2026 (release build, one core, 15 shared with other
// sessions, the binaries run in turn), the stages of the optimised job build,
// fastest of 3 rounds at 1x / 16x (ms): gathering 9.2 / 203, the duplicate
// check 0.55 / 15.6, the group pass 0.23 / 6.8, the tree 2.45 / 65.6, the
// sub-layer split 0.32 / 11.3, the block's graph 0.40 / 12.4, the sort by
// load serial 0.07 / 4.3, the containment edges 0.34 / 18.4, the cut order
// 32.6 / 852 (at 16x, in a later series, its tour 218 and its improver 509),
// the finish 0.54 / 13.7.
// The tree's search at 16x: 25,885 of the 56,000 paths lie in some
// container's bounds (309 of 3,500 at 1x), 30,715 pair tests find 23,974
// parents. Tried and left out, each with every parent, G-code program and RD
// file the same (digests), none faster beyond the spread: the queries' order
// finding where each query's search of its cell starts, keeping only the
// queries with a candidate, and the search asking ahead for the first
// candidate's rules and outline (search 17.3 -> 13.9 ms at 16x, the queries'
// order 2.7 -> 6.3 ms: the scan of the cells moved with it; the two 20.0 ->
// 20.1 ms); grid cells half the typical box (the grid 5.7 -> 10.0 ms, the
// queries' order 6.5 -> 5.6 ms); a cell's first key above the query's found
// by halving without branches (no faster); the tree's and the tour's passes
// over the shapes asking for each link of a path once the one before it is
// in (the shape 16 ahead, its list records, past the shape's first line, 12
// ahead, the lists' headers 8 ahead: the first pass 30.2 -> 29.8 ms, the
// edges 15.4 -> 15.5 ms); the tour's clump asking for the lines of each
// loop's list records with the path (the cut order 714 -> 719 ms, 8 rounds);
// and the clump's candidates asked for as the index meets them (the tour's
// query clock 66 -> 45 ms, the cut order 718 -> 720 ms: the wait moved to the
// scoring). An enclosing disc that holds the corners of the inner path's box
// would answer 36 % of the discs' enclosed answers at 16x without reading the
// inner outline (57 % at 1x): counted, not built, as that outline is in the
// cache by then.
// Measured on 1 January 2027 (release build, one core, load average about 1,
// the binaries run in turn), the build before and after the tree found a
// path's node at the tree index the build wrote into the path (a hash of
// every node filed only for the shapes that misses, where each build filed
// one and the tour looked every path up in it), the tree's outline copies
// lay in blocks that never move (one growing array copied every point again
// each time it grew) and the gathering handed a group down to the paths of
// its shapes (it filed the group for each shape, to read it back at once):
// the tree alone, fastest of 4 rounds at 16x and 6 at 1x, 1.77 / 57.9 ms
// before and 1.48 / 51.0 ms after; in the optimised job build (stage clocks,
// fastest of 5 rounds at 16x and 10 at 1x) the tree 2.57 / 61.5 ms before and
// 2.10 / 52.3 ms after, its first pass 1.52 / 35.1 ms before and 1.43 / 27.1
// ms after, the gathering 9.6 / 185 ms before and 9.0 / 175 ms after; the job
// build, fastest CPU, 0.057 / 1.259 s before and 0.057 / 1.198 s after (22.0
// and 21.1 times). Both scales gained about alike, so the tree still grows
// about 25 times in the job build: at 16x its search (18 ms, against 0.37 ms
// at 1x) makes 98 times the pair tests, each waiting on a container's record
// and outline from memory. Every parent, G-code program (optimisation off,
// on, best start point) and RD file the same at every scale (digests).
// Measured the same day, the containment edges' tree kept from the block's
// build (its depths left standing, its paths' tree indices and flags written
// in one pass, where the depths were worked out again and the paths written
// in two passes): that rebuild took 0.28 / 9.1 ms before and 0.18 / 5.9 ms
// after (fastest of 6 rounds at 1x and 5 at 16x, in turn).
// The containment edges grow the same way: at 16x their links take 5 to 9 ms
// for 23,974 edges, at 1x 0.06 ms for 250, about the same time an edge.
// Tried and left out: each edge asking for its parent some nodes ahead and
// for both cut nodes after it (the links 4.9 to 9.0 ms before, 5.8 to 10.3
// ms after, 5 rounds in turn).
// Measured on 1 January 2027 (release build, one core, load average about 1,
// the binaries run in turn), the tree before and after its grid's search of a
// cell started from where the last query of the cell stood (a binary search
// of the cell before), the discs summed their distances two segments at a
// time (each disc the same bit for bit), an inner outline whose bounds lie in
// the clear disc was enclosed without a pass over its points, and a point of
// the inner outline beyond every vertex of the container answered "not
// enclosed" without the crossing test or the count: in the optimised job
// build (stage clocks, two series each of 10 rounds at 1x and 5 at 16x) the
// search took 0.33 / 16.3 and 0.33 / 15.9 ms before, 0.32 / 13.8 and 0.31 /
// 13.7 ms after (fastest); the tree stage 2.23 / 49.8 and 1.81 / 47.9 ms
// before, 2.28 / 47.6 and 1.72 / 47.2 ms after (growth 22.3 and 26.4 times
// before, 20.9 and 27.5 after: the same binary's 1x stage moved by a quarter
// between the series, its 16x stage by a twentieth); the tree alone, fastest
// of 6 rounds at 1x and 4 at 16x, 1.42 / 49.6 ms before and 1.38 / 46.2 ms
// after; the job build, fastest CPU, 0.052 / 1.113 and 0.047 / 1.023 s
// before, 0.051 / 1.082 and 0.047 / 1.031 s after. Under a cycle counter at
// 16x the discs' measure fell from 12.2 to 10.6 million cycles, their answers
// from 4.5 to 4.1 million. Every parent, G-code program (optimisation off, on,
// best start point) and RD file the same at every scale (digests). Tried and
// left out: discs about the inner outline's middle for the tests the
// container's discs leave open (they told 76 of 6,178 at 16x and cost more
// than they saved), the query's own rules copied into its record (search 14.2
// -> 17.1 ms: the record spans more lines, and the rules asked for ahead warm
// the candidates of the cell as well), the count at the disc's centre four
// segments at a time (slower than the loop whose segments mostly pass the
// centre by), and no query's outline asked for ahead now that the bounds
// answer most enclosed outlines (search 13.7 -> 16.9 ms). In the tour, taking
// a pick's index entries out only by a mark that the queries skip (the
// entries stay) made the queries slower by more than the removals saved (at
// 16x the queries 70 -> 90 ms, the picks' own work 76 to 86 -> 72 ms); and
// the graph nodes and candidates that a pick's completion reads, and its
// tree parent's children, asked for while the pick is entered (the picks'
// own work 83 -> 76 ms fastest, 86 -> 87 ms mean, 4 rounds at 16x: within
// the spread).
// Measured on 1 January 2027 (release build, one core, load average below 1,
// the machine's spread about a twentieth: three copies of one binary took
// 956 to 1,123 ms at 16x over 6 rounds in turn, the one run first in each
// round no faster than the others), where the
// growth goes. The tree stage in the optimised job build, fastest of 5
// rounds, 1.78 / 42.6 ms at 1x / 16x (23.9 times); without its search the
// rest grows 20.4 times (1.47 / 30.0 ms), so no faster search alone brings
// the stage to 20 times: the rest is passes over every path, whose lists
// stay in the 32 MB cache at 1x and come from memory at 16x. The search
// makes 314 / 30,715 pair tests and measures 274 / 19,199 discs; at 16x the
// discs answer 22,432 tests enclosed, 2,105 first outside, 2,003 first
// inside, 2,636 escaping, 830 leaving, and leave 709 to the full test. In the
// job (stage clocks, fastest of 3) the final pass takes 30.1 / 607 ms (20.2
// times): the improver 22.4 / 414 ms (its neighbours 5.8 / 99.7, its moves
// 16.6 / 315: under 20 times), the tour's own work 7.7 / 192 ms (25 times);
// the gathering 8.2 / 146 ms, the duplicate check 0.46 / 11.1, the
// containment edges 0.18 / 7.6. The tour queries 1,922 / 33,232 clumps of
// 14.4 / 17.4 candidates, 1.8 / 1.7 picks a clump: the same work a pick at
// both scales, its reads from memory making the difference. Tried and left
// out (15 rounds at 16x, the binaries in a new random order each round, job
// build fastest / median): before 943 / 1,037 ms; scoring a candidate by its
// ends before asking whether it waits for an inner path 960 / 1,019; the
// clump's paths asked for without their items 965 / 1,015 (and without
// their list records as well, the picks' own work 58 -> 69 ms fastest); the
// drawing's shapes asked for ahead in the job's first pass over them 972 /
// 1,042: all within the spread. The scatter drawing's shapes written in
// bands by place, so that memory follows the tour, made it no faster (final
// pass 607 -> 642 ms, tree 41.3 -> 41.8 ms). Each candidate keeping where its
// path's list records and items lay, so that a query asks for them without
// reading the path first: the queries' asking fell from 20 to 1 ms, the
// picks' own work rose from 59 to 69 ms (8 rounds in random order: before
// 1,016 / 1,043 ms, with the items kept 974 / 1,045, with the records as well
// 994 / 1,049). The outlines copied for the tree without reading their
// primitives (an experiment that assumed plain chains, wrongly for some
// paths: its parents differed, so the figure is an estimate) took 3 of the
// first pass's 20 ms at 16x: a flag that every edit keeps would be needed to
// know a path is a plain chain, for a stage still near 22 times.
// Measured on 1 January 2027 (release build, one core, load average about 1,
// the machine about a tenth slower than earlier that day: one binary took
// 1,007 ms at 16x at 6 and 1,125 ms at 7 in the morning), the build before and
// after the job's links from each path to its source and group were kept in
// the order given and filed in a hash only when first asked (most builds never
// ask; each insertion landed in a random bucket the cache no longer held), and
// the dependency graph's ready nodes were kept in the order they were made (a
// set in hash order sent the tour's first pass over them all over the graph's
// blocks): the gathering, fastest of 6 rounds at 16x and 10 at 1x, 181.7 /
// 8.61 ms before and 157.2 / 8.48 ms after (the links alone, 5 rounds at 16x:
// 160.9 -> 146.4 ms); under perf at 16x the hash insertions 17.4 -> 0.3 ms, the
// tour's ready nodes (filing, reading, settling) 4.9 -> 1.5 ms. The job build,
// 10 rounds each in a new random order, fastest and median CPU at 1x / 16x:
// before 51.0 and 53.0 / 1,125 and 1,206 ms (22.1 and 22.8 times), after 50.2
// and 52.6 / 1,105 and 1,172 ms (22.0 and 22.3 times). Every G-code program
// (optimisation off, on, best start point), RD file and parent the same at
// every scale (digests). Tried and left out: the spatial index asking for each
// shape's bounds ahead in its first pass (7.1 -> 6.6 ms at 16x), and walks over
// a group's children asking for the next child while working on one (no
// change: the group's bounds 4.4 ms and the tabs' refresh 6.5 ms at 16x
// either way). What grows faster than the drawing at 16x, by perf against 1x
// (ms at 1x / 16x): the tour's own work 2.8 / 103 (its first pass over the
// candidates about 30 of it), the graph's completions 0.06 / 6.8, the
// containment edges' look-ups of their cut nodes 0.02 / 4.6, the tree's
// detaching of picked nodes 0.04 / 4.0, the improver's checks of related cuts
// 0.19 / 8.6: each a read of a path, node or candidate that the cache holds at
// 1x and not at 16x, or work that grows with the 96 times as many nestings.
// Measured on 1 January 2027 (release build, one core, load average about 1,
// the binaries run in turn), the build before and after the marks of a
// stretch of the improver's tour (SlotTour) were answered from a few words a
// level, with as many levels as the tour needs (three at 56,000 cuts: with
// two, a range read a word for every 4,096 slots it spanned, and the moves of
// a long tour ask about long ranges), and the marks of a round (RoundMarks)
// took two bytes an item (a count of a byte wrapped every 255 rounds, and
// the tour's queries and the neighbour search, about a round an item, then
// cleared the whole array 350 times at 16x): under perf at 16x the range
// marks took 3.6 ms before and 2.7 ms after, all clearing of memory 2.0 and
// 1.1 ms; the job build, fastest CPU of 8 rounds at 16x and 16 at 1x, 50.1 /
// 1,126 ms before and 49.5 / 1,085 ms after (medians 53.5 / 1,159 and 53.6 /
// 1,175 ms: within the spread). Every G-code program (optimisation off, on, best
// start point), RD file and parent the same at every scale (digests).
// Counted under callgrind (no cache model, the build alone, before these
// changes), the build's instructions at 1x / 16x: 408 / 6,948 million (17.0
// times). The improver's moves grow 17.3 to 17.4 times (in the denser
// drawing it looks at about 8 % more moves a cut before it stops), the
// containment tests, the improver's checks of related cuts and the graph's
// edges 30 to 180 times (the nestings grow 96 times); the rest about as the
// drawing. Tried again and left out: the process's heap in transparent huge
// pages, the program and this benchmark starting themselves again in place
// with GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (see docs/DESIGN.md): at 16x
// 3 to 10 % less CPU, at 1x the same; growth 18.9 to 22.2 times against 19.8
// to 22.6 in the same series (fastest of 6 to 12 rounds at 16x, 10 to 24 at
// 1x), the tree stage 2.00 / 47.7 ms against 2.07 / 50.8 ms (24 times
// either way); the canvas frames the same.
// Measured on 1 January 2027 (release build, one core, load average about
// 1), the build before and after the scored tour's pick asked ahead for the
// path's closure flags, bounds and start besides its lists: under perf at 16x
// (four builds of each, in turn) the pick's closure check took 9.2 ms before
// and 5.5 ms after; the tree alone, fastest round, 48.4 ms either way. The
// job build, the two binaries in turn (6 rounds at 16x, 18 at 1x), fastest
// CPU 50.4 / 1,085 ms before and 49.0 / 1,101 ms after (medians 54.0 / 1,143
// and 53.1 / 1,139 ms): within the spread, growth 21.2 to 22.5 times either
// way. Every G-code program (optimisation off, on, best start point), RD file
// and parent the same at every scale (digests).
// Measured on 1 January 2027 (release build, one core, load average about
// 1): counted under callgrind's cache model (32 KB first level, 32 MB last
// level, the build alone; it ignores prefetches), the build at 1x / 16x runs
// 408 / 6,936 million instructions (17.0 times), misses the first level 1.27
// / 23.8 million times (18.8 times) and the last level 42 thousand / 10.9
// million times: at 1x the build's data stays in the cache, at 16x about 700
// MB of it comes from memory. The largest shares are the paths' own lists,
// read twice: the tree's copies of the outlines 0.84 million lines and its
// closure checks 0.39 million, the tour's choice of an entry point 1.13
// million (2.4 million together); each of these passes asks for its paths
// ahead, so what stays of them is the wait the prefetches do not hide. Tried and left out: the shape's flags, bounds
// and layer placed first beside its links, and the path's start, direction,
// tree index and flags before its lists (fewer lines a pass reads of each):
// the job build, the two binaries in turn over 20 rounds, fastest and median
// CPU before 48.6 and 51.5 / 1,052 and 1,096 ms (21.6 and 21.3 times), after
// 48.0 and 50.9 / 1,037 and 1,110 ms (21.6 and 21.8 times); the tree alone
// (fastest of 5 at 16x) 49.3 ms before and 49.0 ms after.
// Measured on 1 January 2027 (release build, one core, load average about
// 1), the build before and after the scored tour's query asked for all of a
// clump's candidates before reading their picked flags (each read waited for
// the one before it, behind the flag's branch): under perf at 16x (six builds
// of each, in turn) the tour's own work took 2,215 to 2,849 samples before
// (median 2,680) and 1,903 to 2,722 after (median 2,270), about 20 ms less,
// the query's loop over the candidates 16 % of it before and 6 % after. The
// job build, the two binaries in turn (8 rounds at 16x, 24 at 1x), fastest
// and median CPU 47.7 and 49.5 / 985 and 1,044 ms before, 47.5 and 49.1 / 993
// and 1,047 ms after: within the spread. Every G-code program (optimisation
// off, on, best start point), RD file and parent the same at every scale
// (digests).
// Measured on 1 January 2027 (release build, one core, load average about 1),
// the build before and after a path's lists held their items in place beside a
// token that tells which lists share them (a pass reached each list's items
// through a shared block of its own, one more read from memory a list): the
// tree alone, fastest round at 16x (7 rounds, in turn), 44.3 ms before and 42.5
// ms after (medians 45.0 and 42.6); the tree stage in the job build (6 rounds
// at 16x, 12 at 1x) 1.76 / 45.0 ms before and 1.73 / 43.5 ms after (25 to 26
// times either way in this series); under perf at 16x (three builds of each, in
// turn) 1,207 ms before and 1,174 ms after. The job build, the two binaries in
// turn (10 rounds at 16x, 30 at 1x), fastest and median CPU 46.0 and 47.9 / 944
// and 984 ms before, 46.7 and 47.8 / 950 and 983 ms after: within the spread;
// its peak at 16x 455.6 MB before and 460.9 MB after (each list holds its
// items' record in place, and its token beside). Every G-code program
// (optimisation off, on, best start point), RD file and parent the same at
// every scale (digests). Counted the same day, the tree's search at 1x / 16x:
// its grid passes over 8.2 thousand / 916 thousand entries (111 times), tests
// 314 / 30,715 candidates (98 times) and finds 250 / 23,974 parents (96 times):
// the work that grows faster than the drawing is the drawing's own nesting,
// each test a read of a candidate the cache does not hold at 16x. Tried and
// left out: the pick asking ahead for its path's transform and parent, which
// taking it out of the tour's index reads (the world transform 11.8 -> 9.5 ms
// under perf at 16x, the tour's own work 91.7 -> 97.9 ms); the tree's query
// asking for only the first line of its outline, or none of it (fastest tree at
// 16x 44.2 ms before, 45.2 and 48.3 ms after).
// Measured the same day with a variant of this benchmark that was not kept, the
// drawing spread over a bed that grows with it (each side 4 times as long at
// 16x, so its density and the share of nested circles stay those of 1x), in
// turn with the drawing as it stands (5 rounds at 16x, 15 at 1x): the job build
// grew 18.1 / 18.3 times spread (fastest / median; 45.5 / 823 ms fastest)
// against 20.0 / 19.9 times as it stands (45.9 / 915 ms), the tree stage (5
// rounds at 16x, 10 at 1x) 22.6 times spread (1.61 / 36.3 ms) against 26.8
// times (1.59 / 42.6 ms): the denser drawing costs the build about a tenth at
// 16x, and even at one density the tree's passes over paths the cache no longer
// holds make it grow faster than the drawing.
// Measured on 1 January 2027 (release build, one core, load average about 1),
// the build before and after the scored tour asked for its pick's container
// (the cut node its completion counts down, the tree node whose children it
// leaves) while it took the pick out of its index: under perf at 16x (nine
// builds of each, in turn) the completions took 7.9 ms before and 0.5 ms
// after, the detaching 4.2 and 2.8 ms, the world transform 13.0 and 10.9 ms,
// the tour's own work 96.2 and 100.8 ms: the tour's functions together 165.9
// ms before and 159.6 ms after. The job build, the two binaries in turn (8
// rounds at 16x, 24 at 1x), fastest and median CPU 46.3 and 47.8 / 905 and
// 959 ms before, 46.0 and 47.6 / 935 and 947 ms after: within the spread,
// which at 16x is a few per cent from series to series; a longer series of
// the build after (20 rounds at 16x, 60 at 1x) 45.2 and 47.6 / 928 and 964 ms,
// 20.5 / 20.2 times. Every G-code program (optimisation off, on, best start
// point), RD file and parent the same at every scale (digests). Counted and
// timed the same day:
// - the tree's phases at 1x / 16x (fastest of 6): the first pass over the
//   paths 0.88 / 19.2 ms (22 times), the grid 0.24 / 4.4, the search 0.30 /
//   13.5 (45 times), the links and depths 0.08 / 3.7, the rest 0.15 / 2.4;
//   without the search the tree still grows 22 times (1.35 / 29.6 ms). The
//   search measures 274 / 19,199 outlines as containers at about 230 / 195 ns
//   each: its growth is the count of containers the nesting brings, not their
//   cost;
// - the tour scores 23.2 / 28.9 candidates a pick and queries its index 0.55
//   / 0.59 times (at 1x the clump's square is held at its largest size).
//   A clump sized for 13 paths instead of 16 changed the travel at every
//   scale (10,852 -> 10,885 mm at 1x, 20,921 -> 21,276 at 4x) and was left
//   out;
// - the drawing filed in the order of its place on the bed (a Z-order of its
//   shapes' starts) instead of shuffled: the job build at 16x 930 -> 904 ms
//   (fastest of 4), at 1x 46.6 -> 45.7 ms, so the order the shapes lie in
//   memory is worth about 3 % at 16x.
// Tried and left out: the tree's first pass asking for every line of each
// shape ahead (18.7 -> 19.6 ms at 16x); the pick asking for its container's
// candidate (in the candidate's second line, which scoring does not read: the
// tour's work rose by 16 ms); the tour's relations asking three stages ahead
// for the containers and prerequisites they read (4.1 -> 4.8 ms); the
// builder asking for each document shape ahead (the tab refresh 7.0 ms
// either way); the clump asking for the items of loops only once picked (no
// change); the pick's dependents asked for after the index update instead of
// before, or every clump candidate's graph node asked for with the clump (the
// tour's functions 161.6 ms as landed, 161.6 and 164.7 ms with these; four
// builds of each); the tour's index keeping each cell's start and count side
// by side (the tour's own work 105.7 -> 115.2 ms, four builds of each).
// Measured the same day, the build before and after the scored tour asked
// for the rest of its best candidate (the second cache line of its record:
// the shape whose bounds choose a loop's entry, its place in the items, its
// stretch) while it scored the clump: under perf at 16x (eight builds of
// each, in turn) the tour's functions took 161.3 ms before and 156.2 ms
// after, the choice of a loop's entry 13.0 and 10.1 ms, the tour's own work
// 103.0 and 100.9 ms. Every G-code program (optimisation off, on, best start
// point), RD file and parent the same at every scale (digests).
// Measured the same day, the build before and after the walks over a group's
// children that do much work a child (its output bounds, the gathering of its
// path) asked for the next child while working on one: the scatter drawing's
// group holds 56,000 shapes at 16x, linked in an order unrelated to where they
// lie in memory, so each step waited for the next child. Under perf at 16x
// (four builds of each) the group's output bounds took 6.8 ms before and 0.4
// ms after, the gathering's walk 3.0 and 1.1 ms. The job build, the two
// binaries in turn (20 rounds at 16x, 60 at 1x), fastest and median CPU 46.9
// and 48.4 / 943 and 979 ms before (20.1 / 20.2 times), 47.1 and 48.6 / 931
// and 978 ms after (19.8 / 20.1 times); main alone, just before, 46.4 and 47.9
// / 919 and 953 ms (19.8 / 19.9 times): within the spread, which moves the
// growth by about a fiftieth from series to series. Every G-code program
// (optimisation off, on, best start point), RD file and parent the same at
// every scale (digests). The walk that refreshes the tabs does little work a
// child and waits as before (about 7 ms at 16x under perf): asking ahead along
// a list cannot overlap its waits, and refreshing each shape's tabs as it is
// gathered instead would change when a shape's automatic tabs, which look at
// the other shapes of its layer, are made.
// Counted the same day, why the tree stage grows more than 20 times on this
// drawing: its search costs about as much a query and a test at both scales
// (the discs 230 / 195 ns each), so it grows as its work, 16 times as many
// queries and 98 times as many tests: 40 times in all (0.31 / 12.3 ms, fastest
// of 10 and 6 rounds with a timer on each phase). Were every other phase to
// grow exactly as the drawing (16 times, 1.31 -> 20.9 ms), the stage would take
// 20.9 + 12.3 ms at 16x against 1.62 ms at 1x: 20.5 times. They grow 22 times
// (the paths come from memory at 16x), and making them cheaper at both scales
// would raise the search's share and with it the growth.
// Tried the same day and left out: the even-odd count of a disc's outline four
// segments at a time (timed alone on circles of 28 segments, 63 ns an outline
// against 27 ns: the count as it stands passes over most segments with one
// branch that is rarely guessed wrong); and freed memory kept for reuse
// (glibc's mmap and trim thresholds raised at the process's start), to see
// whether fresh pages cost the tree: its stage took 40.3 ms at 16x against 39.8
// ms without (fastest of 5).
// Tried as well and left out: the walks over a group's children asking for the
// whole of the next child's shape, and the tour's index and the tree's first
// pass asking for each shape's transform and parent a few shapes ahead (its
// world transform reads them). Under perf at 16x (four builds) the world
// transform fell from 10.8 to 4.2 ms, but the index's own work rose from 4.4 to
// 8.4 ms and the walks' from 1.5 to 4.3 ms: the waits moved, about 1 ms more in
// all.
// Measured on 1 January 2027 on a machine of its own (15 cores, load average
// under 0.1, release build, one build a process): the optimised job build, 20
// rounds at 16x and 60 at 1x, fastest and median CPU 46 and 49 / 918 and 993
// ms (20.0 / 20.3 times; at 16x the rounds spread from 918 to 1,038 ms); the
// same binary with glibc's heap in huge pages (GLIBC_TUNABLES=
// glibc.malloc.hugetlb=1, a setting of the process's start) 46 and 47 / 909
// and 935 ms (19.8 / 19.9 times, 909 to 979 ms). The tree stage (stage clock,
// 10 rounds at 1x, 6 at 16x) 1.69 and 1.77 / 42.5 and 42.8 ms (25.1 / 24.1
// times), in huge pages 1.61 and 1.70 / 38.5 and 39.1 ms (23.8 / 23.0 times).
// Even with the search free, the tree's other phases grow 22 times: they would
// have to grow at most about 17.6 times (a tenth above the drawing) and each
// test cost half as much for the stage to reach 20 times. Tried the same day
// and left out: each query's outline measured, while its points were at hand
// in the first pass, as a disc about the middle of its bounds that holds all
// of them (so that an enclosed outline is told without a pass over its
// points): the tree alone, fastest round at 1x / 16x, 1.34 / 44.3 ms before,
// 1.70 / 47.0 ms after (the disc costs about 50 ns an outline, more than the
// passes it saves); with every container's discs measured in that pass too
// (not at its first test), 2.06 / 49.8 ms.
// Counted on 1 January 2027 on that machine (one build a process), three
// causes ruled out: fresh pages (the optimised build at 16x takes 869 minor
// faults and under 10 ms of system time of its 0.99 s, at 1x 58 faults: the
// heap the import freed is reused), the placement of the job's paths (the
// gathering's copies lie in the order it makes them: 88 % of them start
// within 4 KB of the one before, at 1x and 16x alike, so passes in that order
// read memory one run after another), and the road's two passes over every
// shape's bounds around the builder (for the work area 2.4 / 42.3 ms, for the
// bounds check 3.4 / 53.5 ms at 1x / 16x: 17 and 16 times, so doing either once
// would raise the growth).
// Measured on 2 January 2027 (release build, 15 cores shared with other
// sessions, load average 8 to 21), the rapid travel (mm) of both drawings'
// GRBL programs at 1x / 4x / 16x, before and after the improver swapped two
// neighbouring stretches of any length and, without the best start point,
// entered each run of loops where the travel through the run is least once
// its search was done. Read as the benchmark now reads a program (comments
// skipped: the "; Bounds" comment used to count as a move to the bounds' far
// corner, some 340 mm on every figure above; the old reading in brackets):
//   scatter, default: 10,507 / 20,578 / 43,838 before (10,852 / 20,921 /
//     44,182), 9,256 / 18,039 / 38,853 after (9,591 at 1x);
//   scatter, best start point: 7,975 / 14,859 / 30,032 (8,317 / 15,204 /
//     30,378), 7,758 / 15,031 / 30,012 after (8,101);
//   crossing, default: 12,196 / 23,764 / 51,002 (12,538 / 24,104 / 51,346),
//     10,869 / 21,108 / 45,235 after (11,209);
//   crossing, best start point: 10,664 / 20,453 / 39,299 (11,004 / 20,795 /
//     39,642), 10,542 / 19,980 / 39,065 after (10,882).
// Every program with optimisation off and every parent the same (digests);
// the optimised programs and RD files changed (487 / 1,936 / 7,743 KB
// either way). The job build's CPU at 16x, the two binaries in turn (5
// rounds each, one build a process), fastest and median: scatter default
// 0.574 and 0.602 s before, 0.678 and 0.685 s after (+18 and +14 %);
// scatter best start point 1.108 and 1.135 s, 1.144 and 1.154 s (+3 and
// +2 %); crossing default 0.632 and 0.650 s, 0.729 and 0.734 s (+15 and
// +13 %); crossing best start point 1.052 and 1.066 s, 1.089 and 1.108 s
// (+4 %). Under perf at 16x on the crossing drawing (default) the swaps take
// about 40 ms, the loops' entries about 22 ms (their vertices copied while
// each pick is in the cache, then a shortest path through eight of each
// loop's vertices: one loop at a time, eight sweeps of the tour did not
// settle and read every path eight times again).
// Measured again the same day (release build, 15 cores shared with other
// sessions, load average 9 to 14), the two binaries in turn, 7 rounds each,
// one build a process, at 16x, fastest and median CPU before -> after:
// scatter default 0.575 / 0.602 -> 0.663 / 0.693 s (+15 / +15 %), best start
// point 1.097 / 1.110 -> 1.135 / 1.144 s (+3 / +3 %); crossing default 0.639
// / 0.651 -> 0.726 / 0.747 s (+14 / +15 %), best start point 1.040 / 1.055 ->
// 1.044 / 1.102 s (+0 / +4 %). The travel figures above came out the same.
// Counted under callgrind (the build alone, no cache model), which no load
// moves, the default at 16x: scatter 6,900 -> 7,469 million instructions
// (+8 %), crossing 7,884 -> 8,692 million (+10 %); the CPU time grows more,
// as the loops' entries are read again from memory.
// Where the crossing drawing's 10,542 mm with the best start point go at 1x:
// the circles' layer 7,569 mm (3,000 legs, with the way into the polylines),
// the polylines' layer 2,698 mm (499 legs) and the way out to the finish
// position 266 mm (the order knows nothing of it). The polylines' ends
// taken alone, a search that looks at every move (not only the neighbours')
// ends at 2,611 mm, and 40 rounds of a random double bridge and that search
// again at 2,566 mm: at most about 130 mm are left there. No leg but the way
// out is longer than 49 mm. The order weighs travel along Y 1.5 times (the
// gantry's slower axis), so the millimetres read here are not what it
// minimises: weighing both axes alike, the same build travels 8,673 / 7,510
// mm on the scatter drawing and 10,431 / 10,395 mm on the crossing drawing
// (default / best start point, 1x). Tried the same day and left out, at 1x:
// the runs of loops entered together with the best start point as well and
// the search run again from there (one round 10,503 / 7,741 mm crossing /
// scatter, three rounds 10,492 / 7,740 mm, the build 0.07 -> 0.08 to 0.11 s);
// 16 neighbours a cut in place of 10 (10,642 / 7,788 mm); a work budget of 64
// a cut in place of 16 (no change: the search reaches its local optimum
// first); swaps with either stretch cut backwards as well, at 1x / 4x / 16x
// scatter 9,254 / 18,107 / 38,839 and 7,736 / 15,030 / 30,010 mm, crossing
// 10,944 / 21,075 / 45,106 and 10,584 / 19,991 / 38,976 mm (within a
// hundredth of the figures above, either way). The crossing polylines drawn
// in the circles' layer instead (a variant not kept), before -> after the
// swaps and the runs of loops, at 1x / 4x / 16x: default 10,181 / 20,952 /
// 44,003 -> 9,146 / 18,572 / 39,032 mm, best start point 8,350 / 14,644 /
// 29,764 -> 8,075 / 14,635 / 29,730 mm: in one layer the polylines carry
// the head across the bed between circles, and the layer of their own is
// the harder case.
// Measured on 2 January 2027 (release build, 15 cores shared with other
// sessions, load average 10 to 104), the rapid travel (mm) of both drawings'
// GRBL programs at 1x / 4x / 16x before (the figures above) and after the
// last block's tour counted the way out to where the head goes after the job
// (here the finish position at the origin: the tour may end near it, its
// last open path is turned and its last loop entered toward it) and, with
// the best start point only, the improver kicked its tour after the tenth of
// the cuts with the longest legs (two stretches of up to four cuts change
// places, ten steps of the search around them, the tour kept when shorter,
// else undone):
//   scatter, default: 9,256 / 18,039 / 38,853 -> 9,195 / 18,005 / 38,839;
//   scatter, best start point: 7,758 / 15,031 / 30,012 -> 7,836 / 15,015 /
//     29,971 with the way out alone, 7,822 / 14,946 / 29,913 with the kicks;
//   crossing, default: 10,869 / 21,108 / 45,235 -> 10,737 / 20,895 / 44,997;
//   crossing, best start point: 10,542 / 19,980 / 39,065 -> 10,367 / 19,967
//     / 38,945 with the way out alone, 10,280 / 19,862 / 38,468 with the
//     kicks.
// (Counting the "; Bounds" comment as a move, as the figures before 2
// January did, adds about 340 mm to each: crossing 11,077 and 10,620 mm at
// 1x.) Every program with optimisation off the same at every scale
// (digests, against 03609482). The job build against 03609482 at 16x,
// counted under callgrind (the build alone, no cache model), which no load
// moves: scatter default 5,730 -> 6,426 million instructions (+12 %), best
// start point 10,790 -> 12,983 million (+20 %; 10,855 million without the
// kicks); crossing default 6,850 -> 7,728 million (+13 %), best start point
// 11,690 -> 13,991 million (+20 %; 11,881 without the kicks). The job build's CPU at 16x against 03609482, the
// two binaries in turn (5 rounds each, one build a process, load average 17
// to 57), fastest and median: scatter default 0.648 and 0.691 s before,
// 0.765 and 0.810 s after (+18 and +17 %); scatter best start point 1.254 and
// 1.295 s, 1.411 and 1.476 s (+13 and +14 %); crossing default 0.717 and
// 0.724 s, 0.812 and 0.826 s (+13 and +14 %); crossing best start point
// 1.118 and 1.179 s, 1.266 and 1.368 s (+13 and +16 %).
// Tried the same day and left out, on the crossing drawing with the best
// start point at 1x (10,367 mm and 0.077 s CPU before the kicks): kicks from
// cuts drawn at random in place of the longest legs (a quarter of the cuts:
// 10,295 mm, 0.096 s); kicks after every cut, with 40 steps and stretches of
// up to 12 cuts (10,082 mm, 0.239 s; at 16x a tenth of the cuts twice over
// took the build from 1.2 to 1.5 s); more kicks (a quarter of the cuts:
// 10,226 mm, 0.101 s, and at 16x some 27 % more time); five steps a kick
// (10,332 mm); kicks given up at once when the bridge itself loses more than
// the leg it breaks (10,359 mm: the kicks that pay are those the search
// repairs). By layer, the polylines' layer gains about as much as the
// circles' layer (a quarter of the cuts kicked in one layer only: 10,295 and
// 10,297 mm), the polylines' for a fifth of the time. The crossing drawing
// with the best start point stays 280 mm (3 %) above 10,000 mm; even a kick
// after every cut, at three times the build's time, ended at 10,082 mm.
// Measured on 2 January 2027 (release build, cores 0-6 shared with other
// builds, load average 15 to 32), 03609482, the build before (61f4a7de) and
// the build after the job's bounds checks passed over each ellipse that the
// bounds grown so far hold (its samples' span kept with the transform it was
// found under), the tour's index took each pick out by the cells its build
// filed, cell columns and rows were worked out inline, the tour read the
// clock every 64 clumps (not three times a query and twice a pick), scored a
// candidate's closedness from the candidate and a flattened copy's distinct
// positions were told apart in one pass over a small table: the job build's
// fastest CPU (s; 6 rounds of 03609482 and the build before, 3 of each
// step after, one build a process, the binaries in turn) at 1x / 16x:
//   scatter default: 0.033 / 0.664, before 0.039 / 0.762 (+15 % at 16x),
//     after 0.035 / 0.680 to 0.708 (+2 to +7 %);
//   scatter best start point: 0.072 / 1.239, before 0.084 / 1.402 (+13 %),
//     after 0.081 / 1.296 to 1.342 (+5 to +8 %);
//   crossing default: 0.031 / 0.734, before 0.036 / 0.826 (+13 %), after
//     0.033 / 0.739 to 0.747 (+1 to +2 %);
//   crossing best start point: 0.069 / 1.157, before 0.083 / 1.330 (+15 %),
//     after 0.079 / 1.239 to 1.279 (+7 to +11 %).
// By stage under perf, one build each at load average 24 to 31 (ms, before ->
// after, 1x / 16x): the job road's two passes over the shapes' output bounds
// 4.4 to 8.0 / 85 to 90 -> 1.6 to 2.6 / 27 to 32 (their rest is the list of
// every shape and the polylines' points); the others within the spread of
// the load: gathering 5.8 to 7.8 / 104 to 111 -> 5.5 to 10.9 / 108 to 125,
// duplicate check 0.7 / 9 to 11, tree 1.4 to 2.1 / 28 to 33, split 0.3 to
// 0.6 / 6 to 8, graph 0.3 to 0.7 / 10 to 14, containment edges 0.2 to 0.4 / 7
// to 9, finish 0.5 / 6 to 8; the tour around the improver, default 5.9 to 8.5
// / 119 to 153 -> 2.1 to 7.4 / 128 to 169, best start point 14.1 to 19.6 /
// 327 to 411 -> 17.6 to 20.4 / 312 to 391 (at 16x with the best start
// point its index's removals 47 to 59 -> 44 to 46 ms, its clock reads 7 -> 0
// ms; the ellipses' output bounds in the road 62 to 66 -> 2 to 4 ms); the
// improver 29 to 31 / 459 to 482 default, 78 to 94 / 812 to 875 best start
// point (not changed). Every G-code program (optimisation off, on, best start
// point, both drawings), RD file and parent the same at every scale
// (digests). Tried and not built: skipping the vertices of a loop whose
// distance alone exceeds the best entry so far (the best entry's score holds
// the start's penalties and its change of direction, so almost no vertex
// would be passed over). Then the job's bounds walked the document's shapes
// in place instead of listing them first: under perf at 16x (crossing
// default, two builds each, load average 6 to 9) the bounds pass 15.5 to 16.5
// -> 9.0 to 9.5 ms, the road's checks 27.5 to 28.5 -> 19 to 22 ms; every
// program, RD file and parent the same (digests).
// Measured on 2 January 2027 (release build, 15 cores shared with other
// sessions, load average 10 to 26), the rapid travel (mm) at 1x / 4x / 16x
// before and after the improver found an open path's nearest cuts about
// each of its ends (up to ten about each; ranked by the nearer end alone, a
// path whose start lay among many cuts had few or none about the end it is
// left by, where the cut that follows it must lie):
//   scatter, default: 9,195 / 18,005 / 38,839 -> 8,988 / 17,950 / 38,792;
//   scatter, best start point: 7,822 / 14,946 / 29,913 -> 7,506 / 14,835 /
//     29,881;
//   crossing, default: 10,737 / 20,895 / 44,997 -> 10,761 / 20,734 / 44,483;
//   crossing, best start point: 10,280 / 19,862 / 38,468 -> 10,251 / 19,482
//     / 38,106.
// Every program with optimisation off the same at every scale (digests).
// Counted under callgrind (the job build's calls, no cache model; these
// counts hold 995 million more than the figures above in each case, work
// those did not count), at 16x, main before the change -> the
// change alone -> the change with the job build's lighter passes over
// ellipses and tour index that landed beside it (million instructions):
// scatter default 7,422 -> 7,861 (+6 %) -> 6,896; best start point 13,979 ->
// 15,085 (+8 %) -> 13,964; crossing default 8,723 -> 9,513 (+9 %) -> 8,549;
// best start point 14,986 -> 15,221 (+2 %) -> 14,099. Against 03609482, by the
// ratios recorded above, the build as landed: scatter default +4 %, best
// start point +20 %, crossing default +11 %, best start point +13 % (the
// change alone would have taken the scatter drawing's best start point to
// +30 %). The lists an open path's moves read are up to twice as long: the
// Or-opt places and swaps about each end are what costs.
// Tried the same day and left out: five to eight cuts about each end in
// place of ten (crossing best start point 10,220 to 10,320 mm at 1x, scatter
// 7,499 to 7,822 mm, crossing default 10,681 to 10,762 mm: no count shorter
// on every figure). With the best start point (1x figures
// against 10,280 / 7,822 mm crossing / scatter and 0.086 s CPU): a stretch
// cut backwards scored with the Rotatable loops at its two ends entered
// anew for their new neighbours (10,295 / 7,622 mm, 0.10 s; at 16x crossing
// 38,390 mm for 9 % more instructions: a tour of loops alone is already
// about as short as that move makes it, the gain is where loops and open
// paths mix); Or-opt moves scored with the loops beside the place entered
// anew as well (10,160 mm, twice the build's time; most of it the
// polylines' layer starting elsewhere); the loops' entries weighed four at
// a time in single precision (no fewer instructions: the bounds before the
// scan answer most places); kicks after every cut of a tour of up to 4,000
// cuts (10,158 / 7,581 mm at 1x, 19,639 mm at 4x, 0.18 s; at 16x the
// polylines' layer of 8,000 cuts then takes 3,200 kicks more, 14 % more
// instructions); kicks after every cut with the loops at a stretch's ends
// entered anew (10,025 mm; with 40 steps and stretches of up to 12 a kick
// 9,981 mm at 0.28 s, over three times the build's time). The crossing drawing's polylines' layer
// travels 3,188 to 3,345 weighted mm depending on where the circles' layer
// leaves the head, so any change of the circles' tour moves the figure by
// about 1 %; 10,000 mm at 1x is reached only with kicks that cost the
// build three times its time.
// Measured on 2 January 2027 (release build, 15 cores shared with other
// sessions, load average 4 to 23), the rapid travel (mm) at 1x / 4x / 16x
// before and after the improver, with the best start point, followed its
// first round of kicks with deeper rounds from a count of kicks fixed for
// the whole job (KickBudget: 5,000, the first rounds included, shared among
// the job's tours by their cuts, at most two a cut, so that a tiny job's
// build stays in proportion to its size): rounds after the 30 % of the cuts
// with the longest legs, ranked again each round, each kick moving
// stretches of up to 16 cuts with 80 steps of the search after it, and
// Or-opt moving a loop alone while they run. The first rounds at 16x
// take 5,600 kicks, more than the count, so that drawing gets no deeper
// kick; at 4x the tours get 3,600 and at 1x 4,650.
//   scatter, default: 8,988 / 17,950 / 38,792 (the same);
//   scatter, best start point: 7,506 / 14,835 / 29,881 -> 7,188 / 14,607 /
//     29,881;
//   crossing, default: 10,761 / 20,734 / 44,483 (the same);
//   crossing, best start point: 10,251 / 19,482 / 38,106 -> 9,810 / 19,185
//     / 38,106.
// Every program at 16x and every one without the best start point the same
// byte for byte, with optimisation off at every scale (digests, against a
// build of 1c269a8c). The job build with the best start point, scatter /
// crossing, at 1x 0.086 / 0.075 s CPU before and about 0.21 / 0.18 s after,
// at 4x 0.40 / 0.35 -> 0.50 / 0.42 s.
// At 16x against 03609482 (its benchmark given the crossing drawing), under
// callgrind (the job build's calls, no cache model), million instructions:
// scatter default 6,727 -> 6,843 (+2 %), best start point 11,787 -> 13,913
// (+18 %; main before the change 13,880); crossing default 7,845 -> 8,497
// (+8 %), best start point 12,686 -> 14,054 (+11 %). Timed (cores 13-14,
// the two binaries in turn, 5 rounds each, one build a process, load
// average 4 to 10), fastest and median CPU: scatter default 0.686 and 0.803
// -> 0.872 and 0.931 s (+27 and +16 %; 03609482's fastest round an outlier,
// its others 0.80 to 0.86 s), best start point 1.454 and 1.541 -> 1.737 and
// 1.761 s (+19 and +14 %); crossing default 0.855 and 0.857 -> 0.929 and
// 1.001 s (+9 and +17 %), best start point 1.359 and 1.426 -> 1.469 and
// 1.509 s (+8 and +6 %). Main before the change against the change the
// same way (3 rounds, load average 4 to 13), fastest: 0.887 -> 0.933, 1.751
// -> 1.797, 0.980 -> 0.938, 1.478 -> 1.464 s (within the rounds' spread:
// at 16x the build runs the same code as before).
// Tried the same day and left out, at 1x (crossing / scatter, best start
// point, mm): 40 or 160 steps a deep kick (9,940 / 7,174 and 9,818 /
// 7,208); stretches of up to 8, 12 or 24 cuts (10,015 / 7,206, 9,982 /
// 7,212, 9,859 / 7,205); rounds after 10 %, 60 % or all of the cuts (9,832
// / 7,172, 9,942 / 7,240, 9,889 / 7,164); runs of up to two or three loops
// moved by Or-opt while the deep rounds run (9,966 / 7,181, 9,865 / 7,185,
// the build 0.22 and 0.26 s); half the deep kicks (9,918 / 7,267, 0.14 s),
// 1.5 or 2 times as many (9,787 / 7,135 and 9,763 / 7,115, 0.23 and 0.28
// s), but a count above 5,600 a job would reach the 16x drawing. Each of
// these moves the crossing figure by up to 200 mm either way: 9,810 mm
// stands about 2 % below 10,000.
// Run one benchmark per process for clean peaks, e.g.
//   bench/CorvaneBench --benchmark_filter='BM_ScatterJobBuild/16/1/'
// With CORVANE_BENCH_DIGESTS naming a file, each job's program must match the
// digest that file holds for its stage and scale, and digests it lacks are
// added: run a build before a change to write the file and one after it to
// check that the change kept every program byte for byte.
#include "app/io/TranslatorSetup.h"
#include "BenchApplication.h"
#include "ScatterDrawing.h"
#include "ScatterJob.h"
#include "io/SvgTranslator.h"

#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "geometry/XForm.h"
#include "job/CutBuilder.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "undo/UndoHistory.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int scales[] = {1, 4, 16};

// Wall and CPU seconds of the stages timed so far in a run.
class StageClock
{
public:
    void start()
    {
        wall.start();
        cpuAtStart = scatter::processCpuSeconds();
    }
    void stop()
    {
        wallSeconds += double(wall.nsecsElapsed()) / 1e9;
        cpuSeconds += scatter::processCpuSeconds() - cpuAtStart;
        ++rounds;
    }
    double meanWall() const { return rounds ? wallSeconds / rounds : 0.0; }
    double meanCpu() const { return rounds ? cpuSeconds / rounds : 0.0; }

private:
    QElapsedTimer wall;
    double cpuAtStart = 0.0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    int rounds = 0;
};

// The stage's figures as counters and one printed line.
void report(benchmark::State& state, const char* stage, int scale, const StageClock& clock)
{
    const int shapes = scatter::shapeCount(scale);
    state.counters["shapes"] = shapes;
    state.counters["wall_s"] = clock.meanWall();
    state.counters["cpu_s"] = clock.meanCpu();
    state.counters["us_per_shape"] = clock.meanCpu() * 1e6 / shapes;
    state.counters["peak_MB"] = scatter::peakMemoryMb();
    std::printf("%s at %dx (%d shapes): %.3f s (%.3f s CPU), %.2f us CPU per shape, peak memory %.0f MB\n", stage,
                scale, shapes, clock.meanWall(), clock.meanCpu(), clock.meanCpu() * 1e6 / shapes,
                scatter::peakMemoryMb());
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Checks the digest against the CORVANE_BENCH_DIGESTS file ("key digest"
// lines), adding it when the file has none for the key; the error, empty
// when they match or no file is named.
QString checkDigest(const QString& key, const QByteArray& digest)
{
    const QString path = qEnvironmentVariable("CORVANE_BENCH_DIGESTS");
    if (path.isEmpty())
        return {};
    QByteArray lines;
    if (QFile file(path); file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("%1 cannot be read").arg(path);
        lines = file.readAll();
    }
    for (const QByteArray& line : lines.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2 && fields[0] == key.toUtf8())
            return fields[1] == digest ? QString() : QStringLiteral("the program differs from the one recorded in %1").arg(path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines + key.toUtf8() + ' ' + digest + '\n') < 0 || !file.commit())
        return QStringLiteral("%1 cannot be written").arg(path);
    return {};
}

void BM_ScatterSvgTranslator(benchmark::State& state)
{
    ensureApplication();
    const int scale = int(state.range(0));
    const QByteArray svg = scatter::svg(scale);
    scatter::resetPeakMemory();
    StageClock clock;
    for (auto _ : state) {
        clock.start();
        SVGTranslator translator;
        setUpAsTheProgram(translator);
        std::unique_ptr<Shape> drawing(translator.Import(svg.constData(), svg.size()));
        clock.stop();
        if (!drawing) {
            state.SkipWithError("the drawing was not read");
            return;
        }
    }
    report(state, "SVG translator", scale, clock);
}

// 2x10^6 sibling paths (40 MB), twice the shapes an import may make: refused before any
// document is built. The peak is the process's, from what it held with the file in memory.
void BM_SvgTooManySiblingsRefused(benchmark::State& state)
{
    ensureApplication();
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\">";
    for (int i = 0; i < 2'000'000; ++i)
        svg += "<path d=\"M0 0L1 1\"/>";
    svg += "</svg>";
    const double before = scatter::peakMemoryMb();
    scatter::resetPeakMemory();
    StageClock clock;
    for (auto _ : state) {
        clock.start();
        SVGTranslator translator;
        setUpAsTheProgram(translator);
        translator.silentErrors = true;
        std::unique_ptr<Shape> drawing(translator.Import(svg.constData(), svg.size()));
        clock.stop();
        if (drawing) {
            state.SkipWithError("the drawing was imported");
            return;
        }
    }
    state.counters["wall_s"] = clock.meanWall();
    state.counters["peak_MB"] = scatter::peakMemoryMb();
    std::printf("SVG of 2,000,000 sibling paths (%lld bytes) refused: %.3f s, peak memory %.0f MB (%.0f MB before)\n",
                qint64(svg.size()), clock.meanWall(), scatter::peakMemoryMb(), before);
}

// The Import command for a file written by `write`; each round imports into
// an empty project again.
template <typename Write> void timeImport(benchmark::State& state, const char* stage, const QString& name, Write write)
{
    const int scale = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (const QString error = write(path, scale); !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    ScatterJob job(true);
    scatter::resetPeakMemory();
    StageClock clock;
    for (auto _ : state) {
        clock.start();
        const bool imported = job.import(path);
        clock.stop();
        if (!imported) {
            state.SkipWithError("the drawing was not imported");
            return;
        }
        state.PauseTiming();
        undoHistory().undo();
        state.ResumeTiming();
    }
    report(state, stage, scale, clock);
}

void BM_ScatterSvgImport(benchmark::State& state)
{
    timeImport(state, "SVG Import command", QStringLiteral("scatter.svg"), [](const QString& path, int scale) {
        return writeFile(path, scatter::svg(scale)) ? QString() : QStringLiteral("the drawing could not be written");
    });
}

void BM_ScatterDxfImport(benchmark::State& state)
{
    timeImport(state, "DXF Import command", QStringLiteral("scatter.dxf"), scatter::writeDxf);
}

// A document's shape list: AddShape for each shape timed; ContainsShape and
// RemoveShape for each follow as their own counters.
void BM_ScatterAddShapes(benchmark::State& state)
{
    ensureApplication();
    const int scale = int(state.range(0));
    const int count = scatter::shapeCount(scale);
    scatter::resetPeakMemory();
    StageClock adding;
    StageClock finding;
    StageClock removing;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Shape>> shapes;
        for (int i = 0; i < count; ++i)
            shapes.push_back(std::make_unique<PathShape>());
        ProjectDocument document;
        state.ResumeTiming();
        adding.start();
        for (const auto& s : shapes)
            document.AddShape(s.get(), false);
        adding.stop();
        finding.start();
        int found = 0;
        for (const auto& s : shapes)
            found += document.ContainsShape(s.get()) ? 1 : 0;
        finding.stop();
        removing.start();
        for (const auto& s : shapes)
            document.RemoveShape(s.get(), false);
        removing.stop();
        if (found != count || document.shapes.count != 0) {
            state.SkipWithError("the document lost shapes");
            return;
        }
    }
    state.counters["contains_s"] = finding.meanCpu();
    state.counters["remove_s"] = removing.meanCpu();
    report(state, "AddShape", scale, adding);
    std::printf("  then ContainsShape %.4f s, RemoveShape %.4f s\n", finding.meanCpu(), removing.meanCpu());
}

enum class Optimise : int { Off = 0, On = 1, BestStartPoint = 2 };

// The job of the imported drawing built once a round (timed) and written as
// the driver's program (untimed); false, the run skipped, when either fails.
bool buildRounds(benchmark::State& state, ScatterJob& job, StageClock& clock, QByteArray& program)
{
    Rect2 bounds;
    const QList<Shape*> shapes = job.jobShapes(bounds);
    scatter::resetPeakMemory();
    for (auto _ : state) {
        CutBuilder cuts;
        clock.start();
        const bool built = job.build(shapes, bounds, cuts);
        clock.stop();
        state.PauseTiming();
        program.clear();
        if (!built || !job.generate(cuts, bounds, program)) {
            state.SkipWithError("the job was not built");
            return false;
        }
        state.ResumeTiming();
    }
    return true;
}

// The job build of the imported drawing (the import untimed), then the program
// (untimed) for its rapid travel and digest, kept under the key's name.
void timeJobBuild(benchmark::State& state, scatter::OpenPaths paths, const char* key)
{
    const int scale = int(state.range(0));
    const auto optimise = Optimise(state.range(1));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scatter.svg"));
    if (!writeFile(path, scatter::svg(scale, paths))) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    ScatterJob job(optimise != Optimise::Off);
    job.setBestStartPoint(optimise == Optimise::BestStartPoint);
    if (!job.import(path)) {
        state.SkipWithError("the drawing was not imported");
        return;
    }
    StageClock clock;
    QByteArray program;
    if (!buildRounds(state, job, clock, program))
        return;
    static const char* const names[] = {"job build, optimise off", "job build, optimise on",
                                        "job build, best start point"};
    const double travel = scatter::rapidTravel(program);
    const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex();
    state.counters["rapid_mm"] = travel;
    report(state, names[int(optimise)], scale, clock);
    std::printf("  rapid travel %.0f mm; program %lld bytes, SHA-256 %s\n", travel,
                static_cast<long long>(program.size()), digest.constData());
    undoHistory().undo();
    if (const QString error = checkDigest(QStringLiteral("%1/%2/%3").arg(QLatin1String(key)).arg(scale).arg(int(optimise)), digest);
        !error.isEmpty())
        state.SkipWithError(qPrintable(error));
}

void BM_ScatterJobBuild(benchmark::State& state)
{
    timeJobBuild(state, scatter::OpenPaths::Wandering, "job");
}

// The same counts with every open polyline crossing the bed.
void BM_CrossingJobBuild(benchmark::State& state)
{
    timeJobBuild(state, scatter::OpenPaths::Crossing, "crossing");
}

// The optimised job of the imported drawing built for a Ruida and written as
// its RD file: the build's seconds, the file's size and digest.
void BM_ScatterRuidaFile(benchmark::State& state)
{
    const int scale = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scatter.svg"));
    ScatterJob job(true, ScatterDriver::Ruida);
    if (!writeFile(path, scatter::svg(scale)) || !job.import(path)) {
        state.SkipWithError("the drawing was not imported");
        return;
    }
    StageClock clock;
    QByteArray file;
    if (!buildRounds(state, job, clock, file))
        return;
    const QByteArray digest = QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex();
    state.counters["file_KB"] = double(file.size()) / 1000.0;
    report(state, "Ruida job build", scale, clock);
    std::printf("  RD file %lld bytes (%.0f KB), SHA-256 %s\n", static_cast<long long>(file.size()),
                double(file.size()) / 1000.0, digest.constData());
    undoHistory().undo();
    if (const QString error = checkDigest(QStringLiteral("rd/%1").arg(scale), digest); !error.isEmpty())
        state.SkipWithError(qPrintable(error));
}

// The job's paths as its builder gathers them: groups opened, each shape
// flattened, open ends joined.
void addFlattened(Shape* shape, std::vector<std::unique_ptr<PathShape>>& paths)
{
    constexpr float closeEndsDistance = 0.0001f;
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* child = static_cast<GroupShape*>(shape)->children.head; child; child = child->next)
            addFlattened(static_cast<Shape*>(child), paths);
        return;
    }
    std::unique_ptr<PathShape> path(shape->ToFlattenedPath(outputTolerance(), XForm()));
    if (!path)
        return;
    path->CloseOpenEnds(closeEndsDistance, false);
    paths.push_back(std::move(path));
}

// Each path's parent, by place in the list (-1 for none), as a digest.
QByteArray parentDigest(const PathTree& tree)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const PathTreeNode* node : tree.nodes) {
        const qint32 parent = node->parent ? node->parent->index : -1;
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&parent), sizeof parent));
    }
    return hash.result().toHex();
}

// The containment tree of the job's paths (under the job builder's rules for
// a tree over one layer), the flattening untimed.
void BM_ScatterContainmentTree(benchmark::State& state)
{
    const int scale = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scatter.svg"));
    ScatterJob job(true);
    if (!writeFile(path, scatter::svg(scale)) || !job.import(path)) {
        state.SkipWithError("the drawing was not imported");
        return;
    }
    Rect2 bounds;
    std::vector<std::unique_ptr<PathShape>> paths;
    for (Shape* shape : job.jobShapes(bounds))
        addFlattened(shape, paths);
    QList<Shape*> list;
    for (const auto& p : paths)
        list.append(p.get());
    scatter::resetPeakMemory();
    StageClock clock;
    double fastest = std::numeric_limits<double>::max();
    QByteArray digest;
    for (auto _ : state) {
        PathTree tree;
        tree.logTiming = false;
        tree.includeOpen = false; // as the job builder's: only closed outlines contain
        const double before = scatter::processCpuSeconds();
        clock.start();
        tree.build(list, false, false, true);
        clock.stop();
        fastest = std::min(fastest, scatter::processCpuSeconds() - before);
        state.PauseTiming();
        digest = parentDigest(tree);
        state.ResumeTiming();
    }
    state.counters["fastest_s"] = fastest;
    report(state, "containment tree", scale, clock);
    std::printf("  fastest round %.4f s CPU; parents SHA-256 %s\n", fastest, digest.constData());
    undoHistory().undo();
    if (const QString error = checkDigest(QStringLiteral("tree/%1").arg(scale), digest); !error.isEmpty())
        state.SkipWithError(qPrintable(error));
}

void scaleArguments(benchmark::internal::Benchmark* b)
{
    for (int scale : scales)
        b->Arg(scale);
}

void jobArguments(benchmark::internal::Benchmark* b)
{
    for (int scale : scales) {
        for (Optimise o : {Optimise::Off, Optimise::On, Optimise::BestStartPoint})
            b->Args({scale, int(o)});
    }
}

} // namespace

BENCHMARK(BM_ScatterSvgTranslator)->Apply(scaleArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SvgTooManySiblingsRefused)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScatterSvgImport)->Apply(scaleArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScatterDxfImport)->Apply(scaleArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScatterAddShapes)->Apply(scaleArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScatterJobBuild)->Apply(jobArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CrossingJobBuild)->Apply(jobArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScatterRuidaFile)->Apply(scaleArguments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScatterContainmentTree)->Apply(scaleArguments)->Unit(benchmark::kMillisecond)->Iterations(7);
