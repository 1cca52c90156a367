#include "utils/Vedio.h"

namespace utils {

SdkError Vedio::open(int32_t) { return SdkError::NotSupported; }
SdkError Vedio::open(const path&) { return SdkError::NotSupported; }
SdkError Vedio::grab() { return SdkError::NotSupported; }
SdkError Vedio::capture(Image&) { return SdkError::NotSupported; }
SdkError Vedio::fetch(Image&) { return SdkError::NotSupported; }

} // namespace utils
