#include "param/records/GalvoBox.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& galvoBoxKeys(Pass& pass, Self& self)
{
    return pass.field("bucketX", self.bucketX)
        .field("bucketY", self.bucketY)
        .field("prrlX", self.prrlX)
        .field("prrlY", self.prrlY)
        .field("trapeX", self.trapeX)
        .field("trapeY", self.trapeY)
        .field("scaleX", self.scaleX)
        .field("scaleY", self.scaleY);
}

} // namespace

PARAM_RECORD_IO(GalvoBox, galvoBoxKeys)

} // namespace param
