#pragma once

#include "markers/FeatureMap.h"
#include "targets/AlignmentPattern.h"

#include <memory>

// Where the detection expects the features of a pattern: exactly where the
// target builders burn them. Empty for none or an unknown kind.
FeatureMap patternFeatures(const std::shared_ptr<const AlignmentPattern>& pattern);
FeatureMap fiducialFeatures(const AlignmentPattern& pattern, bool withTags);
FeatureMap headTagFeatures(const AlignmentPattern& pattern);
