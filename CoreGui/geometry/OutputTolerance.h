#pragma once

// The curve flattening tolerance in millimetres for bounds, hit tests, areas,
// leads and the conversion of shapes to output paths. The preferences store
// it under "OutputTolerance" and set it here when they load or change; until
// then it is 0.05 mm. GUI thread only.
float outputTolerance();
void setOutputTolerance(float mm);
