#pragma once

#include "param/seri/SeriObject.h"
#include "utils/time/TimeDate.h"

#include <string>

namespace param {

// The settings of a data record file: six switches, the reset time (today at 08:00:00 by
// default) and the file's path; starts from the stored defaults ("struct DataRecordParam").
struct DataRecordParam {
    bool writeToFile = false;
    bool enableDupCheck = false;
    bool writeTimeToFile = true;
    bool writeAfterMark = true;
    bool overwrite = false;
    bool timedReset = false;
    utils::TimeDate resetTime;
    std::string filePath;

    DataRecordParam();

    // All switches, the reset time (date and time of day) and the path (case counts) equal.
    bool isSameEffect(const DataRecordParam& other) const;

    // "resetTime" is ISO text; an empty one keeps the time, one that is no date is WrongType
    // (through the error hub) and keeps it too.
    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
