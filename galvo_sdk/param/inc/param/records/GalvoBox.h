#pragma once

#include "param/seri/SeriObject.h"

namespace param {

// The box correction of a galvo head; a factor of 1 corrects nothing.
struct GalvoBox {
    double bucketX = 1.0;  // barrel or pincushion along X
    double bucketY = 1.0;
    double prrlX = 1.0;  // parallelogram along X
    double prrlY = 1.0;
    double trapeX = 1.0;  // trapezoid along X
    double trapeY = 1.0;
    double scaleX = 100.0;  // percent
    double scaleY = 100.0;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
