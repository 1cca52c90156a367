#pragma once

#include <QMetaType>

#include <opencv2/core/mat.hpp>

// Matrices travel through queued signals and QVariants of the camera library.
Q_DECLARE_METATYPE(cv::Mat)
