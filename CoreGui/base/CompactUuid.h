#pragma once

#include <QString>

// A random id of ASCII letters and digits. Shorter than a new UUID's text form
// in Base64 (with everything but letters and digits removed), exactly
// maxLength characters, each drawn from the system's random source; otherwise
// (or with a negative maxLength) that whole encoded form.
QString newCompactUuid(int maxLength);
