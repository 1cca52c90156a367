#include "param/records/DataRecordParam.h"

#include "param/DefaultParamMgr.h"

#include <exception>
#include <type_traits>

namespace param {

namespace {

// The text as a time; the date library throws for one that is no date. It reads
// "not-a-date-time" and "+infinity" as special values, whose date parts throw at their first
// use: asking for the year refuses them here.
SdkError readIsoTime(const std::string& text, utils::TimeDate& time)
{
    try {
        utils::TimeDate read = utils::TimeDate::fromISOString(text);
        read.year();
        time = std::move(read);
        return SdkError::Success;
    } catch (const std::exception&) {
        return SdkError::WrongType;
    }
}

template <typename Pass, typename Self>
Pass& resetTimeField(Pass& pass, Self& self)
{
    if constexpr (std::is_const_v<Self>) {
        return pass.field("resetTime", self.resetTime.toISOString());
    } else {
        std::string text;
        bool read = false;
        pass.field("resetTime", text, [&read] { read = true; });
        if (read && !text.empty())
            pass.check(readIsoTime(text, self.resetTime));
        return pass;
    }
}

template <typename Pass, typename Self>
Pass& dataRecordParamKeys(Pass& pass, Self& self)
{
    pass.field("writeToFile", self.writeToFile)
        .field("enableDupCheck", self.enableDupCheck)
        .field("writeTimeToFile", self.writeTimeToFile)
        .field("writeAfterMark", self.writeAfterMark)
        .field("overwrite", self.overwrite)
        .field("timedReset", self.timedReset);
    return resetTimeField(pass, self).field("filePath", self.filePath);
}

} // namespace

DataRecordParam::DataRecordParam()
{
    resetTime.setTime(8, 0, 0);
    DefaultParamMgr::applyStoredDefaults("struct DataRecordParam", *this);
}

bool DataRecordParam::isSameEffect(const DataRecordParam& other) const
{
    return writeToFile == other.writeToFile && enableDupCheck == other.enableDupCheck &&
           writeTimeToFile == other.writeTimeToFile && writeAfterMark == other.writeAfterMark &&
           overwrite == other.overwrite && timedReset == other.timedReset && resetTime == other.resetTime &&
           filePath == other.filePath;
}

PARAM_RECORD_IO(DataRecordParam, dataRecordParamKeys)

} // namespace param
