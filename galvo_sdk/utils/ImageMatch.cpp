#include "utils/ImageMatch.h"

namespace utils {

SdkError ImageMatch::setImage(const Image&) { return SdkError::NotSupported; }
SdkError ImageMatch::setImage(Image&&) { return SdkError::NotSupported; }
bool ImageMatch::imageMatch(const Image&, double, Image*) const { return false; }

} // namespace utils
