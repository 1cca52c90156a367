// The canvas frames a user gets: each drawing of CanvasDrawings imported
// through the Import command's routine into the program's window (at the
// view centre, selected, its outer group undone as the command does), the
// window as `./run` shows it after a first device is made: a GRBL machine
// with a 300 x 200 mm bed chosen in it (CanvasWindow), the view fitted to the
// bed (5.18 px/mm, the import on the bed), the canvas 1920 x 1080 at pixel
// ratio 1 and 2, every window update timed from its event to the flush. The
// counters, in milliseconds:
// - every case: import_ms, the import itself (reading the file, the undo
//   step); first_ms, the first frame after it; whole_ms, from the import's
//   end until a frame shows the whole drawing, in `frames` frames, the
//   longest of them longest_ms, and whole_cpu_ms the process's processor
//   time meanwhile (every thread: what a busy machine stretches the least);
//   load, the machine's 1-minute load average; px_per_mm, the view's zoom;
// - BM_CanvasImportFrames: repaint_ms / repaint_max_ms, a warm repaint of the
//   whole view, median and largest of 20;
// - BM_CanvasDragImport, a drag of the whole import as it is selected, and
//   BM_CanvasDragOneShape, of one shape grabbed by its outline after a click
//   beside the bed took the selection away (the group as a whole, in the
//   drawing of one group; in the large crossing drawing a crossing polyline,
//   drawn over the circle whose outline the grab point is on): drag_ms /
//   drag_max_ms, 40 drag steps from the mouse event to the flush of the frame
//   that shows it, median and largest; drag_first_ms, the first of them;
//   drag_press_ms, the press that grabs (no frame of its own: it shows
//   nothing new); drag_stale, the drag frames that showed a dragged shape at
//   an earlier place; drag_release_ms, the drop from the mouse event to the
//   flush of its frame; drag_release_whole_ms and drag_release_longest_ms,
//   from the release until a frame shows the whole drawing again and the
//   longest frame meanwhile, and drag_release_whole_cpu_ms the processor time.
// The goals, on 3 cores of an otherwise idle machine (and no worse than twice
// these at a load of 10): every frame under 16 ms at ratio 1 and 25 ms at
// ratio 2, the drops' included; the drawing whole within 500 ms of the import
// at ratio 1 and 1 s at ratio 2; after the drop of one shape, whole again
// within 100 ms; after the drop of the whole import, within the import's own
// bound; no stale drag frame.
//
// Until 2 Jan 2027 this window had no machine: the view showed 3.78 px/mm
// about the origin and the import lay centred on (0, 0), off the bed, with
// about half the pixels a user's fitted bed shows, and the crossing drawing
// had 8,000 shapes. The figures recorded then are not comparable with these
// and are gone from here; what that work changed and what it traced is in
// docs/DESIGN.md ("Canvas picture").
//
// In this window, main 69a53b99 (before the canvas change of this note;
// release build, cores 9-11, 2 Jan 2027 22:29-22:31 UTC, load 1.1-1.2),
// ratio 1 / ratio 2, ms: whole after the import and the longest frame
// meanwhile; whole again after the drop of the whole import and of one
// shape; the longest drag step of either drag. No drag frame was stale; the
// frames after the drops took 9.5-13.8 ms at ratio 1 and 15.7-21.8 at 2.
//   drawing         import whole  longest      drop import   drop one shape  drag step
//   project         239 / 315     14.7 / 22.9  199 / 315      36 / 35        9.7 / 17.4
//   crossing        264 / 602     13.8 / 21.0  233 / 858      75 / 221       9.8 / 18.9
//   heavy           142 / 199     20.8 / 21.9  119 / 228      29 / 73        4.5 / 11.2
//   group           228 / 302     19.3 / 20.5  153 / 256     106 / 285       7.7 / 17.3
//   large-crossing  827 / 1,979   19.5 / 20.9  961 / 3,827   412 / 1,117    11.5 / 18.0
// Over the goals: the large crossing drawing's import and both its drops,
// the crossing drawing's drop of the whole import at ratio 2 (858 ms, its
// import 602) and of one shape at ratio 2, the group's one-shape drop (the
// group is the whole drawing), and frames of 19-26 ms at ratio 1 while a
// drawing fills in after its import. The large crossing drawing's import
// took 1,465 / 3,507 ms of processor time on the 3 cores. Its dragged
// polyline crosses the whole bed: its drop painted the box around both its
// places again, the whole bed, every one of its 8,000 polylines, and a
// stroke walks every pixel of every line of a path, clipped or not.
//
// After the damage is kept as places and tiles, long outlines are painted in
// part and the drag's check fetches ahead (release build, cores 9-11, 3 Jan
// 2027 00:53-01:10 UTC; the machine was not idle: other sessions' builds,
// test runs and a CPU stress test, load 21-41), beside main 29c4485c built
// and run the same way between the two runs (load 26-29), main / run 1 /
// run 2, ms: whole after the import; whole again after the drop of the
// whole import and of one shape; the longest frame of the case's three runs
// (import, drags, drops). No drag frame was stale in any run.
//   drawing    ratio  import whole        drop import          drop one shape     longest frame
//   project    1      328 / 274 / 323     291 / 222 / 263      32 / 30 / 34       24.1 / 19.7 / 24.3
//   crossing   1      310 / 302 / 273     472 / 224 / 254      189 / 198 / 100    15.4 / 14.4 / 17.8
//   heavy      1      267 / 144 / 143     505 / 61 / 120       78 / 49 / 46       22.1 / 23.8 / 21.0
//   group      1      291 / 435 / 279     151 / 189 / 185      187 / 197 / 163    24.7 / 34.5 / 21.0
//   large-x    1      845 / 1,010 / 991   2,802 / 919 / 1,601  1,181 / 894 / 518  23.7 / 25.4 / 29.9
//   project    2      373 / 565 / 492     1,025 / 487 / 609    41 / 38 / 41       29.0 / 27.4 / 27.6
//   crossing   2      751 / 1,300 / 942   3,135 / 1,069 / 1,352 1,013 / 730 / 283 28.3 / 28.5 / 27.1
//   heavy      2      237 / 293 / 224     912 / 116 / 313      283 / 150 / 91     24.8 / 28.5 / 25.8
//   group      2      338 / 501 / 541     442 / 406 / 439      495 / 521 / 263    25.6 / 49.4 / 32.8
//   large-x    2      3,728 / 3,877 / 2,896  11,394 / 3,247 / 5,180  2,712 / 2,148 / 1,317  32.8 / 27.7 / 41.8
// The drops are where the change shows: dropping the whole import repaints
// the picture once, not over and over (2,802 -> 919-1,601 ms and 11,394 ->
// 3,247-5,180 for the large crossing drawing); the frame of the drop itself
// took 6.5-12.3 ms at ratio 1 and 10.8-20.1 at ratio 2 in every case. What
// is left is the cost of the strokes themselves: a complete picture of the
// large crossing drawing is 1.1-1.6 s of processor time at ratio 1 and
// 3.4-4.9 s at ratio 2 (whole_cpu_ms), nearly all of it the toolkit's
// antialiased line stroking (profiled: its cosmetic stroker), so on 3 cores
// it cannot be whole within 500 ms / 1 s even with every core painting; a
// shape of it that crosses the bed covers most of the bed before and after
// its move, so its drop repaints most of the picture. At this load the
// painting helpers often wait for a core (the calling thread then paints the
// bands itself), which is also where most frames over 16 / 25 ms come from.
//
// After the frame's budget counts the other widgets of the window update
// painted before the canvas (release build, cores 0-2, 3 Jan 2027
// 06:58-07:19 UTC; other sessions' builds, tests and a fuzz run on the
// other cores, load 15-21), main cad05555 / this change, ms: whole after the
// import, with the longest frame meanwhile; whole again after the drop of
// the whole import and of one shape. No drag frame was stale.
//   drawing    ratio  import whole   longest      drop import    drop one shape
//   project    1      263 / 260      15.2 / 27.5  174 / 241      44 / 48
//   crossing   1      220 / 243      13.8 / 13.2  196 / 187      72 / 94
//   heavy      1      90 / 85        19.2 / 13.4  53 / 64        33 / 35
//   group      1      225 / 232      19.1 / 17.8  165 / 172      140 / 190
//   large-x    1      741 / 890      20.0 / 21.4  797 / 682      632 / 481
//   project    2      306 / 383      20.8 / 19.3  361 / 413      40 / 55
//   crossing   2      847 / 838      20.6 / 20.1  733 / 882      366 / 308
//   heavy      2      104 / 118      21.8 / 21.8  104 / 99       61 / 74
//   group      2      297 / 358      21.0 / 19.4  301 / 320      271 / 284
//   large-x    2      2,163 / 2,718  22.6 / 22.1  1,708 / 3,325  904 / 1,350
// At this load the runs differ from one another by as much as the two
// builds do (the large crossing drawing's import at ratio 2 took 2.1 to
// 5.1 s in runs of one build minutes apart). The change is in the frames
// after an import: the window is laid out again, and its tool bars took
// 9-20 ms at ratio 1 (29 at 2) before the canvas painted, which then spent
// its whole budget too (21.6 ms to the flush at ratio 1, 45 at 2, traced
// frame by frame); now it spends what the budget has left, three quarters
// at most taken. Where the tool bars alone take more than the goal, no
// frame of the canvas can meet it. Still over the goals here: the large
// crossing drawing (import and drops), the crossing drawing at ratio 2, the
// group's one-shape drop, and single frames of 17-21 ms at ratio 1.
//
// After hairline strokes ask for their pixels ahead, the canvas paints no
// background fill before its picture and the screens hold the window (release
// build, cores 12-14; other sessions' builds and a full test run on other
// cores, load 13-22), main b782fc3f / this change, ms: whole after the
// import; whole again after the drop of the whole import and of one shape;
// the longest frame of the case's three runs (import, drag steps, drops). No
// drag frame was stale.
//   drawing    ratio  import whole   drop import    drop one shape  longest frame
//   project    1      268 / 205      193 / 159      38 / 27         23.6 / 13.4
//   crossing   1      143 / 88       224 / 103      61 / 57         12.8 / 13.0
//   heavy      1      92 / 47        56 / 43        31 / 25         14.6 / 14.5
//   group      1      239 / 160      164 / 135      126 / 137       18.3 / 12.2
//   large-x    1      536 / 338      814 / 416      395 / 299       24.7 / 13.3
//   project    2      292 / 250      340 / 277      39 / 42         19.3 / 19.7
//   crossing   2      732 / 207      803 / 314      186 / 119       22.9 / 20.2
//   heavy      2      112 / 81       100 / 82       72 / 50         25.8 / 20.9
//   group      2      323 / 232      277 / 267      276 / 258       20.9 / 20.6
//   large-x    2      2,534 / 668    3,076 / 1,073  1,213 / 573     20.0 / 20.8
// The frames over 16 ms at ratio 1 were the bench's own: its screens were
// 2,600 pixels wide, the window 2,601, and the program fits a window to its
// screen a few seconds after the show, so while a drawing filled in the
// window shrank by 5 pixels, every widget of it was painted again (8-83 ms
// before the canvas) and the canvas, 1,915 pixels wide now, began its
// picture again. The large crossing drawing's picture at ratio 2 took half
// the processor time (5.6 -> 1.6 s): its hairlines had waited on memory.
// Still over the goals here: the one-shape drops of the large crossing
// drawing, the group and the crossing drawing at ratio 2 (their repairs),
// and the drop of the whole large crossing import at ratio 2 (1,073 ms).
//
// With two bands a thread in each of the picture's painting calls (the same
// cores, load 19-22, runs of each interleaved), one band a thread / two:
// the large crossing drawing whole after the import 379 / 327 ms at ratio 1
// and 873 / 772 at 2, after the drop of the whole import 408 / 406 and
// 1,123 / 915; four bands a thread gave 398 and 775, 444 and 1,036. A run of
// every case with two (load 10-12), main b782fc3f / this: import whole at
// ratio 1 project 268 / 224, crossing 143 / 105, heavy 92 / 55, group
// 239 / 167, large-x 536 / 347; at ratio 2 292 / 244, 732 / 244, 112 / 91,
// 323 / 262, 2,534 / 747; the drop of the whole large crossing import
// 814 / 428 and 3,076 / 957, of one of its shapes 395 / 308 and
// 1,213 / 477; the longest frame of each case 13.0-14.6 ms at ratio 1 and
// 19.3-20.4 at 2. The picture of the large crossing drawing at ratio 2 took
// 1.9 s of processor time (5.6 before). Over the goals: the one-shape
// drops of the large crossing drawing, the group and the crossing drawing
// (their repairs).
//
// After a long straight outline's change adds the tiles of 16 device pixels
// its lines pass instead of its box, and a repair of many tiles paints band
// by band, each line only in the tiles it meets (release build, cores 0-2,
// 3 Jan 2027 12:28-12:40 UTC, while this change's full test run took cores
// 3-8: load 13-16), main ea678be7 / this change, two runs each, ms: whole
// again after the drop of one shape. No drag frame was stale; the longest
// frame after a drop was 9.7-20.8 ms in both builds, the longest drag step at
// ratio 2 21.5 / 17.8.
//   drawing    ratio  drop one shape
//   project    1      32, 34 / 39, 44
//   crossing   1      62, 63 / 66, 74
//   heavy      1      28, 25 / 26, 25
//   group      1      177, 148 / 148, 148
//   large-x    1      333, 344 / 255, 267
//   project    2      49, 38 / 41, 43
//   crossing   2      131, 136 / 169, 153
//   heavy      2      52, 54 / 54, 49
//   group      2      258, 259 / 278, 236
//   large-x    2      607, 619 / 333, 347
// The dragged polyline of the large crossing drawing crosses the bed: its box
// was most of the bed at both places, its tiles are about 13 % of the
// picture at ratio 1 and 6.5 % at 2, and its repair walks the other lines'
// steps there (about 20 million at ratio 1, each line's set-up once a tile
// run it passes). The bench's 40 drag steps end before the repair of the
// place the shape left, which the drop then waits for too. The project's
// and the crossing drawing's drops took 5-20 ms longer: a repair of tiles
// begins at a safe painting estimate of its own, and the crossing drawing's
// large circles are stroked near each tile they meet. The group's shape is
// the drawing's one group: its drop is the drop of the whole import in effect
// (every shape leaves the picture and is walked back in), which this change
// leaves as it was. Still over the goal of 100 ms: the one-shape drops of the
// large crossing drawing, the crossing drawing at ratio 2 and the group. Tiles
// of 8 pixels were slower (more rectangles, each a line's set-up in
// HairlineRaster), of 32 slower on the large crossing drawing though faster on
// the crossing one; one clip of a band's tiles for a curved outline (instead
// of a clip a tile) was slower on the crossing drawing (a stroke under a clip
// of many rectangles).
//
// After a repair of many tiles sorts its items into its bands first (each
// band read every item, scattered in memory, again), tests a line against a
// row's tiles by a bit mask and sets a line up once a band (release build,
// cores 0-2, 3 Jan 2027 14:25-14:35 UTC, other sessions' builds and tests on
// the other cores, load 8.6-12; runs of each build interleaved), main
// 9fe4f884 / this change, ms: whole again after the drop of one shape, three
// runs of the large crossing drawing and one of the others. No drag frame was
// stale; the longest frame after a drop was 9.6-19.6 ms in both builds.
//   drawing    ratio  drop one shape
//   project    1      39 / 43
//   crossing   1      65 / 55
//   heavy      1      25 / 21
//   group      1      148 / 155
//   large-x    1      249, 252, 230 / 222, 223, 164
//   project    2      43 / 44
//   crossing   2      147 / 127
//   heavy      2      47 / 47
//   group      2      251 / 257
//   large-x    2      277, 288, 273 / 188, 176, 180
// Still over 100 ms: the large crossing drawing's drop (two walks of its
// 56,000 looks, 25-40 ms at ratio 2, and about twelve frames of repair: the
// lines' steps in its tiles, 19 million at ratio 1, and the toolkit's strokes
// of the circles there, bench/RegionRepairBench.cpp), the crossing
// drawing's at ratio 2 and the group's (the drop of the whole import in
// effect).
//
// After the frames that follow a drop stop blending the drag's own picture
// once the drawing's has painted its shapes again (release build, cores
// 12-14, 3 Jan 2027 13:55-14:30 UTC; other sessions' builds and tests on
// other cores, load 5-10 on the machine), main 9fe4f884 / this change, ms:
// the large crossing drawing whole after the import, and again after the
// drop of the whole import; the longest frame of either.
//   ratio  import whole           drop import whole          longest frame
//   1      349-358 / 283-375      401 / 289-388              13.5 / 13.6
//   2      644-790 / 526-760      915-969 / 686-849          19.7 / 19.4
// Every other case met its goals in a run of them all (load 8-10): import
// whole 49-259 ms, drop of the import 43-249, frames 10.4-20.8 ms. Beside
// seven busy loops on the same three cores (load 12-15): import whole at
// ratio 1 2,083 / 1,172 ms, at 2 4,302-6,353 / 3,079-3,328; drop of the
// import at 1 4,734 / 1,612, at 2 4,358-23,316 / 3,792-5,657; the longest
// frame 26.7 / 16.6 ms at 1 and 45.4 / 28.9 at 2. Still over twice the
// goals there: the import and its drop (the picture takes 0.6-0.9 s of
// processor time at ratio 1 and 1.6-2.2 s at 2; the three threads share
// three cores with seven busy loops, and the helpers that paint bands seldom
// get a core within a frame, so the calling thread paints most of them).
// With the hairline walk's steps inside the clip walked without a test of
// their bounds as well (same cores, 14:40-14:45 UTC, machine load 10-13):
// the large crossing drawing whole after the import 315, 330 ms at ratio 1
// and 655, 659 at 2, after the drop of the whole import 346, 326 and 696,
// 722; the longest frame 13.1 and 19.1 ms. Beside the seven busy loops
// (load 11-16): import 1,363-1,621 ms at ratio 1 and 2,465-2,975 at 2, drop
// of the import 1,306 and 4,023; the longest frame 23.9 and 30.5 ms.
// With outlines with curves drawn by the hairline raster, their curves cut
// into lines once (cores 12-14, load 8-11, 3 Jan 2027 16:45-16:55 UTC, runs
// interleaved with main 2b41a48c), the drop of one shape whole again, ratio
// 1 / ratio 2, before -> after, ms: crossing 68-92 / 139-161 -> 36-38 / 50;
// large crossing 219-311 / 271-384 -> 248-300 / 220-403; the longest frame
// after either drop 9-11 / 15-18 ms, unchanged. The large crossing drawing's
// drop stays over 100 ms: its circles are small, and what is left is the
// polylines' steps in the tiles and the walks of the drawing. Every case,
// at load 30-32 (a full test run beside), before -> after, ms: project
// 51-52 / 52-54 -> 45-55 / 39-43; crossing 68-72 / 146-148 -> 35-45 /
// 40-50; heavy 25-33 / 50-53 -> 27-29 / 49-51; group 203-206 / 296-430 ->
// 188-189 / 283-337; large crossing 251-259 / 313-371 -> 251-262 / 258-326.
//
// After a drag's snaps read the paths of lines that stay from a copy made at
// the press (their records fetched ahead) and the picture's walk fetches the
// shapes ahead, measured without the curves' raster above (release build,
// cores 0-2, 3 Jan 2027 17:26-17:28 UTC, other sessions' builds and this
// change's full test run on other cores, load 19.6-22.9; runs of each build
// interleaved), main 2b41a48c / this change, ms:
// whole again after the drop of one shape, four runs of the large crossing
// drawing and two of the others. No drag frame was stale; the longest frame
// after a drop was 9.5-19.5 ms in main and 7.5-20.2 in this change, the
// longest drag step of the large crossing drawing 10.4-12.1 / 10.1-12.0 ms at
// ratio 1 and 15.5-17.1 / 15.6-16.0 at 2, its press (now making the copy)
// 5.0-7.4 / 8.0-10.7 ms.
//   drawing    ratio  drop one shape
//   project    1      44, 40 / 28, 37
//   crossing   1      64, 56 / 53, 59
//   heavy      1      23, 23 / 23, 18
//   group      1      151, 151 / 137, 107
//   large-x    1      189, 188, 211, 158 / 132, 130, 133, 132
//   project    2      45, 43 / 41, 39
//   crossing   2      130, 127 / 128, 121
//   heavy      2      47, 47 / 48, 47
//   group      2      238, 255 / 247, 248
//   large-x    2      182, 181, 180, 165 / 184, 172, 181, 174
// Traced frame by frame: at ratio 1 the large crossing drawing's snap took
// 4.3-4.5 ms of each drag step against more than the 6.75 ms a frame counts
// of its input (so the picture had 2.25 of its 9 ms and the repair of the
// place the shape left was half done at the drop; now nine tenths), and a
// walk of its 56,000 looks about 35,000 leaves a frame against 25,000. At
// ratio 2 that repair was already done by the drop: the drop waits for the
// repair of where the shape came to (11 frames of painting, 4,000-5,800 of
// its items a frame) and two walks. Still over 100 ms: the large crossing
// drawing at both ratios and the crossing drawing at 2 (the repairs'
// painting), the group at both (the drop of the whole import in effect).
//
// After a drop puts one dragged shape back at its place without a walk, a
// walk comparing looks reads the clock once in eight leaves and asks for
// each outline's lists ahead (release build, cores 0-2, 3 Jan 2027
// 19:18-19:21 UTC, other sessions' builds and tests on other cores, load
// 7.5-13; runs of each build interleaved), main 13e1d087 / this change, ms:
// whole again after the drop of one shape, five runs of the large crossing
// drawing and two of the others. No drag frame was stale; the longest frame
// after a drop was 7.2-18.9 ms in this change and 8.2-19.1 in main, the
// longest drag step of the large crossing drawing 10.0-10.2 / 10.0-10.8 ms
// at ratio 1 and 15.3-17.1 / 15.4-15.6 at 2.
//   drawing    ratio  drop one shape
//   project    1      28, 34 / 15, 18
//   crossing   1      25, 24 / 25, 25
//   heavy      1      19, 22 / 19, 23
//   group      1      148, 136 / 140, 140
//   large-x    1      138, 133, 131, 125, 123 / 117, 111, 112, 111, 111
//   project    2      39, 39 / 20, 22
//   crossing   2      36, 35 / 33, 34
//   heavy      2      45, 43 / 43, 43
//   group      2      230, 237 / 237, 224
//   large-x    2      167, 157, 175, 181, 161 / 147, 147, 154, 149, 147
// The large crossing drawing whole after its import: 305-332 / 605-654 ->
// 261-264 / 500 ms (two runs each). Traced frame by frame at ratio 1, the
// drop's frame puts the polyline back and begins the repair, 11-12 frames
// repair where it came to, and the walk that finds the picture complete
// (56,000 looks in 5.2-5.4 ms, 10.7 before) ends in the frame after. Still
// over 100 ms: the large crossing drawing at both ratios (the repair's
// painting), the group at both (the drop of the whole import in effect).
//
// With a repair's small outlines of lines (circles) drawn whole within the
// tiles their boxes meet (the repair's processor time a tenth less; release
// build, cores 12-14, 3 Jan 2027 19:35-19:40 UTC, load 4-20, runs interleaved
// with main 13e1d087), the large crossing drawing's one-shape drop, main /
// this change, ms: whole again 121-136 / 125-133 at ratio 1, 163-175 /
// 171-179 at 2; the longest frame after it 9.6-10.2 / 9.8-10.0 and
// 14.8-16.7 / 14.4-16.8. Within the runs' spread. Merged with the drop
// above and measured again (cores 12-14, 19:58-19:59 UTC, load 4-7, five
// runs each interleaved with main 6ebe0e17), main / this change, ms: whole
// again 114-122 / 111-117 at ratio 1, 146-158 / 146-153 at 2; the longest
// frame after it 9.7-10.6 / 9.7-10.2 and 14.7-15.2 / 14.7-14.9. Still over
// 100 ms: the repair of where the shape came to.
//
// With a hairline step's two pixels blended at once under an opaque pen and
// a tile's walk taking only the steps with a pixel there (the repair's
// processor time a quarter less; release build, cores 12-14, 3 Jan 2027
// 21:19-21:20 UTC, load 10-11, three runs each interleaved with main
// b22ba7aa), the large crossing drawing, main / this change, ms: the drop of
// one shape whole again 123-128 / 109-115 at ratio 1, 160-231 / 140-163 at
// 2, the longest frame after it 10.0-10.4 / 9.9-10.3 and 14.8-15.4 /
// 14.9-16.2; whole after the import 352-354 / 314-333 and 712-763 / 643-768,
// the longest frame 13.0-13.5 / 13.0-13.3 and 18.7-19.4 / 18.7-19.6. Still
// over 100 ms: the repair of where the shape came to (its lines' walks and a
// band's tests of them against its rows of tiles).
//
// After a repair that outlasts its frame goes on between frames unseen (no
// copy of the picture, no flush for its steps) and weighs its items on the
// painting threads once (release build, cores 0-2, 3 Jan 2027 21:27-21:49
// UTC, other sessions' fuzzing and builds on the other cores, load 29-47;
// runs of each build interleaved; without the hairline change above), main
// b22ba7aa / this change, ms: the large crossing drawing's one-shape drop
// whole again 116-123 / 91-105 at ratio 1
// and 147-170 / 109-128 at 2, the longest frame after it 9.8-10.5 / 7.0-9.5
// and 14.7-15.5 / 12.7-14.3; its import whole 289-344 / 272-332 and 601-705
// / 524-815 (within the runs' spread); the group's one-shape drop 119-154 /
// 123-175 and 233-252 / 221-239, its import 164-187 / 155-201 and 245-270 /
// 223-256 (the group's drop is the drop of the whole import in effect: no
// repair, unchanged). Still over 100 ms: the large crossing drawing's drop at
// ratio 2 (its repair's painting, 101 ms of wall time on the three threads)
// and the group's at both. With the hairline change above as well (22:10-22:15
// UTC, load 24-32), main b22ba7aa / both: the one-shape drop whole again
// 106-107 / 82-87 at ratio 1 and 150-153 / 106-113 at 2, the longest frame
// after it 9.9-10.0 / 6.1-9.3 and 14.8-15.0 / 11.9-14.0; the import whole 291
// and 595 ms, the group's drop 128 / 219 ms and its import 164 / 219.
#include "BenchApplication.h"
#include "CanvasDrawings.h"
#include "CanvasWindow.h"
#include "ScatterDrawing.h"

#include "canvas/EditWindow.h"
#include "undo/UndoHistory.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

using canvasdrawings::Drawing;

constexpr int WholeTimeoutMs = 60000;
constexpr int Repaints = 20;
constexpr int DragSteps = 40;
constexpr QPointF DragStep(6, 3);

// Each drawing written once per run.
QString drawingFile(Drawing drawing, QString& error)
{
    static QTemporaryDir folder;
    static QHash<int, QString> written;
    if (!written.contains(int(drawing)))
        written.insert(int(drawing), canvasdrawings::write(drawing, folder.path(), error));
    return written.value(int(drawing));
}

struct Counters {
    benchmark::State& state;
    void operator()(const char* name, double value) { state.counters[name] = value; }
};

// The frames from the import until the drawing shows whole; false when it never did.
bool importAndShow(benchmark::State& state, CanvasWindow& window, const QString& path)
{
    Counters set{state};
    const double importMs = window.import(path);
    if (importMs < 0) {
        state.SkipWithError("the drawing was not imported");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = scatter::processCpuSeconds();
    const QList<CanvasWindow::Frame> frames = window.framesUntilWhole(WholeTimeoutMs);
    const double wholeMs = double(clock.nsecsElapsed()) / 1e6;
    const double wholeCpuMs = (scatter::processCpuSeconds() - cpuBefore) * 1000.0;
    if (frames.isEmpty() || !frames.last().complete) {
        state.SkipWithError("the drawing did not show whole");
        return false;
    }
    set("import_ms", importMs);
    set("first_ms", frames.first().ms);
    set("whole_ms", wholeMs);
    set("whole_cpu_ms", wholeCpuMs);
    set("frames", double(frames.size()));
    set("longest_ms", longestMs(frames));
    state.SetIterationTime(wholeMs / 1000.0);
    return true;
}

void repaints(benchmark::State& state, CanvasWindow& window)
{
    QList<CanvasWindow::Frame> frames;
    for (int i = 0; i < Repaints; ++i)
        frames.append(window.repaint());
    Counters set{state};
    set("repaint_ms", medianMs(frames));
    set("repaint_max_ms", longestMs(frames));
}

// Drags the selection from the grab point and drops it; the counters are
// named after the drag (`what`).
bool dragAndDrop(benchmark::State& state, CanvasWindow& window, const QPointF& grab, const std::string& what)
{
    const auto set = [&](const char* name, double value) { state.counters[what + "_" + name] = value; };
    const UndoNode* before = undoHistory().newestUndo();
    const double pressMs = window.send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    QList<CanvasWindow::Frame> steps;
    int stale = 0;
    QPointF at = grab;
    for (int i = 0; i < DragSteps; ++i) {
        at += DragStep;
        const double moveMs = window.send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        CanvasWindow::Frame frame = window.nextFrame(10000);
        stale += frame.stale ? 1 : 0;
        frame.ms += moveMs;
        steps.append(frame);
    }
    // Whole again counts from the release's event to the flush of the frame that shows it whole.
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = scatter::processCpuSeconds();
    const double releaseMs = window.send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    const CanvasWindow::Frame drop = window.nextFrame(10000);
    const QList<CanvasWindow::Frame> after = drop.complete ? QList<CanvasWindow::Frame>() : window.framesUntilWhole(WholeTimeoutMs);
    const double wholeMs = double(clock.nsecsElapsed()) / 1e6;
    const double wholeCpuMs = (scatter::processCpuSeconds() - cpuBefore) * 1000.0;
    if (undoHistory().newestUndo() == before) {
        state.SkipWithError("the drag moved nothing");
        return false;
    }
    set("ms", medianMs(steps));
    set("max_ms", longestMs(steps));
    set("first_ms", steps.first().ms);
    set("press_ms", pressMs);
    set("stale", double(stale));
    set("release_ms", releaseMs + drop.ms);
    set("release_whole_ms", wholeMs);
    set("release_whole_cpu_ms", wholeCpuMs);
    set("release_longest_ms", std::max(drop.ms, longestMs(after)));
    return true;
}

// Clicks beside the bed, so that nothing stays selected, then grabs the
// first shape of the drawing by its outline (which selects it alone) and drags it.
bool dragOneShape(benchmark::State& state, CanvasWindow& window)
{
    const QPointF beside(4, 4);
    window.send(QEvent::MouseButtonPress, beside, Qt::LeftButton, Qt::LeftButton);
    window.send(QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
    window.framesUntilWhole(WholeTimeoutMs);
    const QPointF grab = window.pointOnFirstShape();
    return dragAndDrop(state, window, grab, "drag");
}

// The window with the drawing of the case imported and shown whole, then the
// case's own part.
template <typename Part> void runCase(benchmark::State& state, Part part)
{
    ensureApplication();
    const auto drawing = Drawing(state.range(0));
    const qreal ratio = qreal(state.range(1));
    state.SetLabel(canvasdrawings::nameOf(drawing));
    QString error;
    const QString path = drawingFile(drawing, error);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        state.counters["load"] = machineLoad();
        CanvasWindow window(ratio);
        if (!window.ready()) {
            state.SkipWithError("no screen of the pixel ratio, or the canvas did not get 1920 x 1080");
            return;
        }
        // The empty window settled: a frame asked for, in case the window's
        // first paint came before the timing (then nothing else would paint).
        window.canvas().update();
        window.framesUntilWhole(WholeTimeoutMs);
        const QPointF origin = window.canvas().mapToWidget(QPointF(0, 0));
        state.counters["px_per_mm"] = window.canvas().mapToWidget(QPointF(100, 0)).x() / 100.0 - origin.x() / 100.0;
        if (!importAndShow(state, window, path))
            return;
        part(window);
    }
}

// The import's frames and warm repaints.
void BM_CanvasImportFrames(benchmark::State& state)
{
    runCase(state, [&](CanvasWindow& window) { repaints(state, window); });
}

// A drag of the whole import, as it is selected.
void BM_CanvasDragImport(benchmark::State& state)
{
    runCase(state, [&](CanvasWindow& window) { dragAndDrop(state, window, window.pointOnSelection(), "drag"); });
}

void BM_CanvasDragOneShape(benchmark::State& state)
{
    runCase(state, [&](CanvasWindow& window) { dragOneShape(state, window); });
}

void cases(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"drawing", "ratio"})
        ->ArgsProduct({{int(Drawing::Project), int(Drawing::Crossing), int(Drawing::Heavy), int(Drawing::Group),
                        int(Drawing::LargeCrossing)},
                       {1, 2}})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

} // namespace

BENCHMARK(BM_CanvasImportFrames)->Apply(cases);
BENCHMARK(BM_CanvasDragImport)->Apply(cases);
BENCHMARK(BM_CanvasDragOneShape)->Apply(cases);
