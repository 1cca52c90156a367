// The canvas frames a user gets: each drawing of CanvasDrawings imported
// through the Import command's routine into the program's window (centred on
// the view, selected, its outer group undone as the command does), the canvas
// 1920 x 1080 at pixel ratio 1 and 2, every window update timed from its
// event to the flush (CanvasWindow). The counters, in milliseconds:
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
//   drawing of one group): drag_ms / drag_max_ms, 40 drag steps from the
//   mouse event to the flush of the frame that shows it, median and largest;
//   drag_first_ms, the first of them; drag_press_ms, the press that grabs
//   (no frame of its own: it shows nothing new); drag_stale, the drag
//   frames that showed a dragged shape at an earlier place;
//   drag_release_ms, the drop from the mouse event to the flush of its
//   frame; drag_release_whole_ms and drag_release_longest_ms, from the
//   release until a frame shows the whole drawing again and the longest
//   frame meanwhile, and drag_release_whole_cpu_ms the processor time.
// The goals: every frame under 16 ms at ratio 1 and 25 ms at ratio 2, the
// drawing whole within 500 ms of the import, no stale drag frame.
//
// Before (measured on the window by hand, main 03609482, release build),
// ratio 1 / 2: the scatter drawing's first frame 18.9 / 40.8, whole after
// 1,660 / 3,310 ms (111 frames at ratio 1), longest frame 25.8 / 40.7,
// repaint 21.1 / 35.8, drag steps 23.1 / 26.5 median and 26.7 / 46.5 at most;
// the crossing drawing whole after 5,182 / 15,212 ms, longest frame 340 /
// 1,057, drag steps up to 256 / 920; a drawing in one group redrew whole
// every frame (640 ms); 38-91 % of drag frames stale.
//
// After (release build, 15 cores shared, 2 Jan 2027 07:35-07:50 UTC, load
// 19 falling to 1), BM_CanvasImportFrames, ratio 1 / ratio 2:
//   drawing   first ms     longest ms   whole ms    repaint ms (max)        load
//   project   15.0 / 22.4  20.1 / 22.4  214 / 218   9.6 (9.8) / 14.5 (15.5) 19 / 10
//   crossing  13.1 / 23.5  13.1 / 23.5  117 / 291   1.1 (2.0) / 5.3 (5.7)   11 / 6
//   heavy     13.7 / 24.0  13.8 / 25.8   59 / 115   0.4 (0.9) / 3.4 (3.5)   11 / 5
//   group     13.7 / 22.7  15.0 / 22.7  459 / 287   9.5 (9.7) / 15.3 (15.7)  9 / 6
// BM_CanvasDragImport at ratio 1 (load 8 to 1): no stale drag frame in any
// case; drag steps median / max 206 / 212 ms (project), 25 / 27 (crossing),
// 9.8 / 14.7 (heavy), 197 / 204 (group); ratio 2, project: 214 / 223. Of a
// step of the group's drag, half the time is the circles making their
// outlines again after the move (EllipseShape::Update, profiled), not the
// frame. Drops 11-26 ms, whole again within 435 ms at most.
//
// Drag steps after a move shifts the shapes' cached bounds instead of
// rebuilding them, places each step in one pass from the shapes' starting
// offsets, and the moving layer checks its shapes in single precision
// (release build, 2 Jan 2027 10:41-10:49 UTC, load 10 falling to 1; every
// case drag_stale 0), BM_CanvasDragImport, median / max of the 40 steps, and
// the drop:
//   drawing   ratio 1 steps  drop   ratio 2 steps  drop   load (1 / 2)
//   project   19.1 / 64.4    14.8   26.6 / 54.8    26.5   10 / 1
//   crossing   3.8 / 10.1    11.8   15.1 / 20.7    23.0    4 / 2
//   heavy      2.0 / 3.7     11.3    7.4 / 21.9    22.0    4 / 3
//   group     16.3 / 43.2    11.3   20.4 / 61.3    21.9    2 / 5
// The goal (16 / 25 ms) is met by the crossing and heavy drawings; the
// 56,000-shape drawings still miss it: a step walks all of them several
// times (placing them, the moving layer's check of their placements, the
// picture's walk that leaves them out, the selection bar's readouts), each
// walk a few milliseconds of cache misses (profiled); the longest step,
// 43-64 ms, is not yet traced.
//
// Then the frames' fixed costs were found with a trace of each frame: at
// 56,000 shapes one leaf of a frame took 7 ms where the picture's item vector
// moved its 32,768 items as it grew and 2.3-5 ms where the outline hash grew
// at 32,768 entries (the 20 ms frames); a zigzag of the heavy drawing was
// estimated at 0.7 ms and took 7 ms on one thread (its rows in one band);
// after an import the other widgets paint 4 ms in the canvas's first update.
// Now items never move, the outline cache grows a few entries per look-up,
// a long outline is weighed by its stroke and stroked in strips of rows
// within the budget, bands divide the painted items' rows, and the budget at
// ratio 2 is 12 ms. Three runs (release build, 2 Jan 2027 10:47 UTC, cores
// 1-7, load 2.7 to 4.0 with a build of ours on cores 8-10), ratio 1 / 2:
//   drawing   longest ms (first)        whole ms               repaint ms (max)
//   project   13.8-14.5 / 20.5-22.1     197-218 / 239-276      9.6-9.8 (10.1) / 15.7-16.2 (17.7)
//   crossing  13.1-13.3 / 20.2-21.1      96-111 / 271-314      1.5-2.8 (3.3) / 5.3-5.9 (6.8)
//   heavy     13.0-13.8 / 20.8-23.0      63-126 / 78-114       0.33-0.36 (0.74) / 3.5-4.1 (4.5)
//   group     12.7-14.6 / 20.1-22.0     272-440 / 323-357      9.7-10.0 (10.3) / 15.6-16.6 (16.9)
// Every longest frame was the first after the import but the group's 14.6.
// BM_CanvasDragImport once (load 4.3 to 4.5), ratio 1 / 2: no stale frame;
// drag steps median / max 21.2 / 69.9 and 29.7 / 58.7 ms (project), 5.4 / 9.7
// and 14.7 / 20.4 (crossing), 1.8 / 4.5 and 7.0 / 22.1 (heavy), 11.0 / 39.7
// and 20.7 / 59.8 (group); drops 10.7-23.2 ms, whole again within 421 ms.
//
// A move drag's own work at each step, then (profiled on the project
// drawing, perf, ratio 1): of 243 ms in the 40 steps' mouse moves, the
// placement of the shapes (the transform rule asked again of every shape,
// 101 ms, and the move itself, 57 ms) and the handles' walk of the
// selection's bounds (70 ms); the selection bar's two walks; and, in the
// frames, the moving layer's check of every shape's placement (227 ms); the
// drop walked the bounds for the handles twice (3.5 ms at ratio 2).
// Now the handles and the bar's boxes shift the bounds taken at the drag's
// start, the steps place the shapes the first step's rule let through, the
// moving layer, once it saw the shapes of a move of top-level shapes move as
// one, checks only the first (71 ms left, in the frames that check all:
// before the shapes have left their start and after the drop), and the drop
// places the handles once. Three runs (release build, 2 Jan 2027
// 12:44-12:46 UTC, cores 7-10, load 11 to 12; drag_stale 0 in every run),
// BM_CanvasDragImport (before the picture's side below), median / max of
// the 40 steps, and the drop, ranges over the runs:
//   drawing   ratio 1 steps            drop         ratio 2 steps            drop
//   project    6.6-8.8 / 63.1-66.8     12.4-12.8    15.4-20.6 / 51.8-64.8    21.0-21.8
//   crossing   1.7-5.0 / 8.0-9.2       10.8-10.9    11.0-14.5 / 17.3-27.8    19.4-20.6
//   heavy      1.7-2.3 / 3.2-4.2       11.2-12.4     6.8-10.4 / 12.5-21.8    18.9-20.3
//   group      5.9-20.0 / 37.2-45.5    10.9-11.1    20.3-29.6 / 59.7-68.9    19.8-21.8
// Every drop is within its goal. The longest step is still the first, where
// the picture takes the dragged shapes out. A step of the group's drag walks
// its 56,000 members to shift their bounds (GroupShape::worldMoved, 4.3 ms a
// step, profiled), besides the picture's walk. The medians swing with the load.
// With the picture's side below too (main 5e30ff97, three runs, 2 Jan 2027
// 12:53-12:55 UTC, cores 7-10, load 30 falling to 26; drag_stale 0), ratio
// 1 / ratio 2, median / max of the steps, and the drop, ranges over the runs:
// project 7.0-8.1 / 30.1-33.8, drop 12.9-14.0 | 12.2-17.5 / 31.5-36.1, drop
// 21.5-24.1; crossing 5.7-6.1 / 8.7-9.7, 11.6-12.0 | 14.0-14.8 / 18.1-18.9,
// 20.2-21.3; heavy 2.3-2.8 / 4.2-5.1, 11.5-11.6 | 6.9-8.9 / 10.0-13.2,
// 19.5-20.3; group 9.3-12.2 / 12.9-17.3, 11.1-12.0 | 15.6-19.6 / 24.8-27.2,
// 20.3-21.5. Over the goal: the project drawing's first step at both ratios
// and, at ratio 2 in two runs, the group's longest step.
//
// The picture's side of a drag, then (traced per frame, project drawing,
// ratio 1): the first drag frame took the dragged shapes out of the picture
// by moving all 56,000 items into new lists (24.6 ms) and filled the moving
// layer's image and a set of its shapes (13 ms); every later frame walked
// all the dragged leaves to leave them out (7 ms); the drop's last frame let
// the drag's items go at once (7.7 ms). Now the taken items leave empty
// places (the kept ones stay where they are), a drag of everything hands
// over the items whole, the walk passes over a dragged top-level shape at
// once and over nothing when everything moves, the layer's image is cleared
// a band a thread, and the items are let go over frames. Three runs
// (release build, 2 Jan 2027 12:43-12:46 UTC, cores 7-10, load 10-11;
// drag_stale 0 in every run), BM_CanvasDragImport, median / max of the 40
// steps, the drop, ranges over the runs:
//   drawing   ratio 1 steps          drop         ratio 2 steps            drop
//   project   4.9-8.4 / 26.4-41.5    14.3-15.7    11.9-15.7 / 30.0-31.7    23.7-25.6
//   crossing  4.8-5.6 / 7.8-8.9      11.0-11.6    11.7-13.6 / 15.4-17.4    19.8-22.0
//   heavy     1.8-2.2 / 3.3-4.0      11.0-11.8     6.8-8.5 / 11.0-13.1     18.9-20.4
//   group    10.9-12.1 / 12.4-15.8   11.0-11.9    15.8-17.6 / 25.1-32.1    20.2-20.6
// After the drop every frame until the drawing is whole: 11.1-12.6 ms at
// ratio 1, 19.9-26.0 at ratio 2; whole again within 540 / 730 ms.
// BM_CanvasImportFrames, three runs (load 11-13): longest frame (the first)
// 13.2-15.4 / 20.9-23.3 ms; whole 110-522 / 121-442 ms (the group's 522 in
// one run); repaints as before. Still over the goal: the first step of the
// project drawing's drag (taking the 56,000 shapes out, the layer's set-up
// and the step's own first placement) and, at ratio 2, the group's. The
// drop of one shape out of the project drawing (BM_CanvasDragOneShape, load
// 13-15) took 32-78 ms at ratio 1: the walk that found it back copied the
// 54,332 unchanged items before it in one frame (20.6 ms, traced). Now a
// walk leaves the unchanged part before its first change in place; once
// (12:57 UTC, load 11-13), BM_CanvasDragOneShape ratio 1 / 2: the project
// drawing's drop 11.7 / 17.3 ms, whole again after 40 / 39 ms; the other
// drops 6.9-11.8 / 10.4-19.8 ms.
//
// The first step of a drag of many shapes (release build, 2 Jan 2027
// 15:44-16:12 UTC, cores 9-12). Traced, the project drawing's first step
// walked all 56,000 shapes a few times over on top of a later step's work:
// the selection's bounds for the handles, the snapper's set of the dragged
// shapes, the picture's moving set and its check that everything moves, the
// moving layer's clearing of its whole image and its check of every shape;
// and every step of a one-shape drag followed the drawing's list link by
// link to snap (4-7 ms). Now a press on the selection or a handle does the
// walks a move would need at its first step (a change announced before
// the drag starts has them done again; the press has no frame and shows
// nothing new: drag_press_ms), the snapper steps through a copy of the
// drawing's order with the next shapes fetched ahead (taken again when a
// shape comes or goes), the layer clears and checks a part a frame before
// it paints it, and the move command makes no index list when it moves
// everything. Left out: taking the picture's items without looking
// each top up when everything moves (a stale item of a deleted shape would
// follow the drag). Before (main 1c269a8c, load 20-23) and after (two runs,
// load 9-11), drag_ms / drag_max_ms / drag_first_ms, then the drop; no stale
// frame in any run:
//   case         drawing  before                                  after
//   import r1    project  5.3-6.5 / 27.1-29.4 / 27.1, 12.9-13.8   4.7-5.0 / 12.0 / 12.0, 12.9-13.3
//                crossing 2.8-4.3 / 7.1-8.5 / 7.1, 10.7-11.6      5.1 / 6.6-7.4 / 6.6-7.4, 10.7-11.0
//                heavy    1.5-2.5 / 5.2-5.4 / 3.0, 11.5           1.6-2.1 / 3.9-4.3 / 2.8-3.2, 11.3-11.7
//                group    7.5-9.4 / 14.4-14.7 / 14.4, 10.8-11.5   8.6-8.8 / 13.1-14.2 / 13.1-13.7, 10.4-11.1
//   import r2    project  11.4-12.0 / 28.8-30.6 / 28.8, 21.6-23.2 12.1-15.2 / 17.4-20.9 / 16.8-17.4, 21.6-21.9
//                crossing 12.2-12.4 / 16.4-17.9 / 16.4, 19.6-20.3 9.8-12.8 / 12.6-17.0 / 12.6-17.0, 19.5-20.3
//                heavy    6.3-6.7 / 9.6-12.0 / 8.5, 18.3-19.6     6.2-6.8 / 9.3-10.8 / 8.0-8.2, 17.8-18.1
//                group    14.4-17.2 / 23.1-25.2 / 25.2, 20.2-20.5 13.7-17.4 / 23.7-24.6 / 23.7-24.6, 18.9-19.3
//   one shape r1 project  11.5-13.8 / 16.5-17.6 / 15.6, 12.0-13.5 10.8-11.1 / 12.1-12.5 / 12.1-12.5, 13.5-14.3
//                crossing 5.0-6.4 / 14.6-15.0 / 13.2, 8.5-8.6     5.4-5.6 / 15.2-15.5 / 13.2-15.0, 8.5-8.7
//                heavy    1.4-1.6 / 5.6-5.8 / 5.6, 5.8-6.5        1.5-1.8 / 5.8-5.9 / 5.8-5.9, 4.8-5.0
//                group    9.1-9.5 / 14.0-14.1 / 14.1, 10.7-11.1   6.9-8.5 / 12.2-14.3 / 12.2-14.3, 10.4-10.9
//   one shape r2 project  20.7-22.2 / 24.7 / 24.7, 3.8-16.1       16.9-17.4 / 19.2-19.7 / 19.2-19.7, 16.2-16.4
//                crossing 9.4-9.8 / 20.5-21.3 / 21.0, 14.0-15.9   10.2-11.0 / 22.7-24.2 / 21.0-24.2, 14.9-20.6
//                heavy    4.9-5.1 / 10.0-10.3 / 10.0, 9.8-10.2    5.2-5.4 / 10.2-10.9 / 10.1-10.2, 10.5-11.0
//                group    13.1-13.4 / 22.5-30.9 / 22.5, 19.4-19.6 13.3-13.4 / 23.9-24.1 / 23.9-24.1, 19.4-20.0
// The press of the project drawing's drags takes 5.7-8.4 ms (0.2-0.9
// before). Three runs each way of the crossing drawing's one-shape drag at
// one load (8): its longest step, not the first, 13.5-15.1 / 21.4-25.7 ms
// before and 14.5-15.1 / 20.1-22.8 after, near the goal either way.
// Then the picture takes the dragged shapes out without a look-up for each
// top as far as the dragged list keeps to the drawing's order (the first
// frame's takeOut 3.0-3.6 -> 1.9-2.7 ms, traced). The figures swing with what
// else runs more than with the load: back to back with main, the project
// drawing's first step at ratio 1 / 2 was 34.2-34.5 / 37.0-39.0 ms before
// and 14.9-15.3 / 20.3-22.1 after (16:16-16:20 UTC, load 2), and 35.5-47.2 /
// 42.3-49.7 before and 17.4-23.6 / 25.6-26.6 after with three builds of
// others on cores 0-8 (16:29-16:32, load 3-4), when the later steps took
// 12-18 ms too (the move itself, placing 56,000 shapes, 5 ms of each step).
//
// A drag of the group drawing, then: each step's move walked the 56,000
// members to shift their bounds (5.3-5.8 ms a step, traced). Now the group
// keeps its moves and its members take them, each on its own, when next
// read (at the drop, in one pass of 7.2-7.5 ms at ratio 2), and the group
// learns whether its moves may wait on walks it makes anyway, so no step
// walks the members (a step's move 0.1-0.3 ms). Three runs each way, taken
// in turn (release build, cores 9-12, 2 Jan 2027 16:28-16:32 UTC, load 9
// falling to 3; drag_stale 0 in every run), main 5b88842a -> this change,
// median / max of the 40 steps (the max was the first step in every run but
// two of main's at ratio 2), then the drop, ranges over the runs:
//   drag of the import  r1 11.8-13.1 / 15.2-17.0, drop 11.0-12.0 -> 2.0-4.3 / 8.3-9.0, drop 11.6-13.6
//                       r2 19.2-23.8 / 26.0-30.2, drop 22.4-24.1 -> 12.7-15.9 / 20.3-23.0, drop 20.5-23.0
//   drag of one shape   r1 11.0-12.5 / 15.4-16.7, drop 11.0-11.8 -> 2.8-5.0 / 8.4-9.6, drop 11.6-12.0
//                       r2 19.5-24.9 / 27.6-30.1, drop 20.7-24.8 -> 14.5-15.2 / 21.3-23.2, drop 21.5-22.0
// Every step and drop of the group drawing is now within its goal; what is
// left of a step at ratio 2 is its frame (13-20 ms in the first steps).
//
// All four drawings again on an idle machine, main 7fbbe6c0 (release build,
// cores 9-12, 2 Jan 2027 17:07-17:35 UTC, load 0.3 to 0.9, nothing else
// running; two runs of the three cases, ranges over them). drag_stale 0 in
// every run. Frames, ratio 1 / 2 (ms): the longest of each case 13.5-19.5 /
// 22.2-29.5, each the first after the import, a drag's first step or the
// drop's; over the goal were the project drawing's first frame at ratio 1
// (16.1-16.4), at ratio 2 in the first run the first frames of the crossing,
// heavy and project drawings (25.3-26.6; 22.8-24.4 in the second), the
// project drawing's drag (27.9; 21.8 in the second), the crossing drawing's
// one-shape drag (29.5; 24.1) and the group's drop (26.6; 20.4), and at
// ratio 1 the one-shape drags' first steps of the project and crossing
// drawings (16.1-16.6 and 16.5-19.5). Whole after the import (ms): project 310-318 /
// 349-378, crossing 130-155 / 475-529, heavy 76-131 / 113-198, group
// 440-2,820 / 514-714 (72 to 269 frames at ratio 1; main 1c269a8c the same,
// 1,032-6,698 ms in 98 to 635 frames). Under perf, the group drawing's
// import case spends 66 % of the process's samples in the walk over the
// drawing's leaves: a frame resumes the walk at the top-level shape it
// stopped in, and in a drawing of one top-level group that means stepping
// again over every leaf walked so far, each frame, so the picture's build
// grows with the square of the group's shapes.
// Now the walk keeps its place between frames, inside groups too, and takes
// it up while neither the drawing nor any group list it is in changed (each
// list counts its inserts and removals). Three runs (release build, cores
// 9-12, 2 Jan 2027 17:27 UTC, load 11 with the test build on cores 0-8),
// whole after the import, ratio 1 / 2 (ms): group 255-342 / 398-461 (24 to
// 31 frames at ratio 1; 440-2,820 / 514-714 before), project 303-364 /
// 396-472 (the same as before).
//
// The last frames over the goal were drag steps whose mouse move took a
// share of the frame the picture did not know of: a step of the crossing
// drawing's one-shape drag spent 2.8-4.5 ms snapping (the shapes' bounds
// all hold the pointer) and its frame up to 9.9 ms building the picture
// (traced), 12.9-16.5 ms in all at ratio 1. Now a frame's budget counts the
// input it answers, and the moving layer's and its check's shares are of
// what the input left. Before (main 647c6e90, four runs) and after (three
// runs), release build, cores 9-12, 2 Jan 2027 17:58-18:10 UTC, load 0.9 to
// 3.0 with nothing else running; drag_stale 0 in every run. Longest drag
// step (drag_max_ms), ratio 1 / 2, ranges over the runs:
//   case          drawing   before                   after
//   drag import   project    9.6-11.0 / 20.7-22.3     7.9-9.9 / 15.5-17.7
//                 crossing   5.9-7.4 / 15.6-18.4      4.7-7.6 / 16.0-17.9
//                 heavy      2.4-3.9 / 8.7-9.6        4.0-4.3 / 9.4-10.7
//                 group      6.9-7.9 / 16.1-18.5      6.8-6.9 / 16.1-16.5
//   one shape     project   11.9-12.3 / 19.1-19.7     9.7-10.1 / 14.5-15.3
//                 crossing  14.1-16.5 / 20.5-22.6     9.7-10.2 / 15.3-15.6
//                 heavy      4.1-5.8 / 10.3-11.0      4.6-5.6 / 10.9-11.7
//                 group      7.6-8.6 / 17.8-18.5      5.7-7.5 / 13.4-16.1
// In the runs after, every frame of every case is within its goal: the
// longest 15.3 ms at ratio 1 (the first after the import, where the other
// widgets paint as well) and 22.9 at ratio 2; every drawing is whole within
// 351 ms of the import and within 481 ms of a drop. The work the longest
// steps held is spread over more steps: some medians rose (the project
// drawing's drag of the import at ratio 1 from 3.8-6.5 to 6.4-9.1 ms, the
// crossing drawing's one-shape drag at ratio 2 from 8.9-11.4 to 13.5-14.2),
// others fell (the project drawing's one-shape drag, 15.9-17.6 to 14.1-14.5
// at ratio 2); the drops took the same or up to 3 ms less. The crossing
// drawing's time until whole after the drop of the whole import at ratio 2
// swings between 245 and 550 ms with either build (four and five runs in
// turn).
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
    ensureWidgetApplication();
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
