#pragma once

#include <functional>

class CameraReproject;

// How well a lens model predicts captures it was not fitted to: each
// capture in turn is left out, the model (its kind and flags) fitted to the
// others, the board's pose found in the left-out capture with that fit and
// its points projected. The RMS distance of all left-out points, in pixels
// at the reference width (as the calibration error is). A model with more
// coefficients always fits its own captures better; only this tells whether
// it also describes the lens better.
//
// 0 with fewer than two captures; CameraReproject::failedRunError when a fit
// without one capture fails. The folds run in parallel on OpenCV's threads;
// foldDone, when given, is called once a fold is done, from the thread that
// ran it.
double heldOutCaptureError(const CameraReproject& model, const std::function<void()>& foldDone = {});
// The number of folds heldOutCaptureError runs: one per capture, none for fewer than two.
int heldOutFoldCount(const CameraReproject& model);
