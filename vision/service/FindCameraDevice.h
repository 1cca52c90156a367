#pragma once

#include <memory>

class VisionDevice;
class VisionSourceList;
struct UserDeviceCamera;

// The present device that a stored camera record stands for: by id (exact,
// else ignoring letter case) unless the record's "MatchById" is false, then
// by name (the same way) unless its "MatchByName" is false; empty when
// nothing matches. The first form looks in the camera service's sources.
std::shared_ptr<VisionDevice> findCameraDevice(const std::shared_ptr<UserDeviceCamera>& camera);
std::shared_ptr<VisionDevice> findCameraDevice(const VisionSourceList& sources, const UserDeviceCamera& camera);
