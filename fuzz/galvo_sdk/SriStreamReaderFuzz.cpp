#include "KitFuzzTarget.h"
#include "SriStreamBytes.h"

#include "param/stream/SriFile.h"

#include <cstdlib>

// A serialised object stream read into an object with one property of each kind; whatever the
// bytes, the reader stays inside them (the sanitizers watch), a failure leaves its error text
// and a stream read whole reports a position inside it.
namespace {

void feedSriStream(const std::string& input)
{
    param::SriFile file;
    kitfuzz::SriSample sample;
    file.readFromStream(input.data(), input.size());
    sample.Read(&file);
    // Every failure of a read leaves its text; a good stream ends inside its data.
    if (!file.IsOk() && file.GetError().empty())
        std::abort();
    if (file.IsOk() && file.GetPos() + param::SriFile::kHeaderSize > file.Size())
        std::abort();
}

std::vector<std::string> sriStreamSeeds()
{
    std::vector<std::string> all;
    for (const int8_t version : {int8_t{1}, int8_t{2}}) {
        kitfuzz::SriStreamBytes stream(version);
        all.push_back(kitfuzz::sampleObject(stream).bytes());
    }
    kitfuzz::SriStreamBytes unknown;
    unknown.start().counted("skip").start().counted("a").value<int32_t>(1).split().counted("b").value<int32_t>(2).end();
    unknown.split().counted("id").value<int32_t>(5).end();
    all.push_back(unknown.bytes());
    return all;
}

} // namespace

KIT_FUZZ_TARGET(SriStreamReader, feedSriStream, sriStreamSeeds)
