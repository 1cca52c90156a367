#pragma once

#include <QString>

// Explanations of GRBL's "error:N" and "ALARM:N" replies (translated); empty
// for a number GRBL does not define.
QString grblErrorText(int number);
QString grblAlarmText(int number);
