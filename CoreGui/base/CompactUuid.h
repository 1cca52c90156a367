#pragma once

#include <QString>

// A short random id of letters and digits: a new UUID's text form, Base64
// encoded, with everything but ASCII letters and digits removed; longer than
// maxLength, a random window of exactly maxLength characters of it.
QString newCompactUuid(int maxLength);
