#include "calib/GridFile.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace executor::GC::gridfile {

static_assert(std::endian::native == std::endian::little, "the grid file is little-endian");

namespace {

constexpr char kMagic[] = "KQWGRID";
constexpr char kSectionTag[] = "kqw-cor";
constexpr size_t kMagicLength = 7;
constexpr size_t kCountsOffset = 256;

class GridBytesOut {
public:
    template <typename T>
    void put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void put(Point p)
    {
        put(p.x);
        put(p.y);
    }
    void text(const char* t, size_t n) { bytes_.append(t, n); }
    // Zero bytes up to the offset (the writer's gaps).
    void padTo(size_t offset) { bytes_.resize(offset, '\0'); }
    void head(Kind kind, uint8_t version, double fieldSize, uint32_t resolution)
    {
        text(kMagic, kMagicLength);
        put(static_cast<uint8_t>(kind));
        put(version);
        padTo(10);
        put(fieldSize);
        put(resolution);
    }
    void flags(const GridFlags& f)
    {
        put(f.xInvert);
        put(f.yInvert);
        put(f.xyFlip);
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads values in order; once a read runs past the end every later one fails too.
class GridBytesIn {
public:
    explicit GridBytesIn(const std::string& bytes) : bytes_(bytes) {}

    template <typename T>
    bool get(T& value)
    {
        if (!ok_ || bytes_.size() - at_ < sizeof value)
            return ok_ = false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool get(Point& p) { return get(p.x) && get(p.y); }
    bool seek(size_t offset)
    {
        if (offset > bytes_.size())
            return ok_ = false;
        at_ = offset;
        return ok_;
    }
    bool skip(size_t n) { return seek(at_ + n); }
    bool tag(const char* text, size_t n)
    {
        if (!ok_ || bytes_.size() - at_ < n || std::memcmp(bytes_.data() + at_, text, n) != 0)
            return ok_ = false;
        at_ += n;
        return true;
    }
    bool flags(GridFlags& f)
    {
        uint8_t x = 0, y = 0, s = 0;
        if (!get(x) || !get(y) || !get(s))
            return false;
        f = {static_cast<uint8_t>(x != 0), static_cast<uint8_t>(y != 0), static_cast<uint8_t>(s != 0)};
        return true;
    }
    // Counts within the engine's limit; n becomes their product.
    bool counts(int32_t& cols, int32_t& rows, size_t& n)
    {
        if (!get(cols) || !get(rows))
            return false;
        const int64_t product = static_cast<int64_t>(cols) * rows;
        if (cols < 0 || rows < 0 || product > kMaxGridPoints)
            return ok_ = false;
        n = static_cast<size_t>(product);
        return true;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

bool readGridHead(GridBytesIn& in, double& fieldSize, uint32_t& resolution)
{
    return in.seek(10) && in.get(fieldSize) && in.get(resolution);
}

bool readVersion0(GridBytesIn& in, GridCorPar& par)
{
    size_t n = 0;
    if (!in.skip(8) || !in.flags(par.flags) || !in.seek(kCountsOffset + 4) || !in.counts(par.cols, par.rows, n))
        return false;
    par.logicPts.resize(n);
    par.measPts.resize(n);
    par.ctrlPts.resize(n);
    for (size_t i = 0; i < n; ++i)
        if (!in.get(par.logicPts[i]) || !in.get(par.measPts[i]))
            return false;
    for (size_t i = 0; i < n; ++i)
        if (!in.get(par.ctrlPts[i]))
            return false;
    return true;
}

bool readVersion1(GridBytesIn& in, GridCorPar& par)
{
    size_t n = 0;
    int32_t m = 0;
    uint8_t zero = 0;
    uint32_t trailer = 0;
    if (!in.flags(par.flags) || !in.seek(kCountsOffset) || !in.counts(par.cols, par.rows, n))
        return false;
    par.logicPts.resize(n);
    par.measPts.resize(n);
    par.ctrlPts.resize(n);
    for (size_t i = 0; i < n; ++i)
        if (!in.get(par.logicPts[i]))
            return false;
    if (!in.tag(kSectionTag, 7) || !in.get(zero) || zero != 0 || !in.get(m) || m < 0 || static_cast<size_t>(m) != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!in.get(par.ctrlPts[i]) || !in.get(par.measPts[i]))
            return false;
    return in.get(trailer);
}

bool readLayer(GridBytesIn& in, GridLayerData& layer)
{
    size_t n = 0;
    if (!in.counts(layer.cols, layer.rows, n))
        return false;
    layer.logicPts.resize(n);
    layer.measPts.resize(n);
    for (size_t i = 0; i < n; ++i)
        if (!in.get(layer.logicPts[i]) || !in.get(layer.measPts[i]))
            return false;
    return true;
}

} // namespace

bool listsMatchCounts(const GridCorPar& par)
{
    const int64_t n = static_cast<int64_t>(par.cols) * par.rows;
    const auto holds = [n](const std::vector<Point>& list) { return static_cast<int64_t>(list.size()) == n; };
    return par.cols >= 0 && par.rows >= 0 && holds(par.logicPts) && holds(par.measPts) && holds(par.ctrlPts);
}

std::string singleGridBytes(const GridCorPar& par, uint8_t version)
{
    GridBytesOut out;
    out.head(Kind::SingleGrid, version, par.fieldSize, par.resolution);
    const size_t n = par.logicPts.size();
    if (version == 0) {
        out.put(uint64_t{0});
        out.flags(par.flags);
        out.padTo(kCountsOffset);
        out.put(uint32_t{0});
        out.put(par.cols);
        out.put(par.rows);
        for (size_t i = 0; i < n; ++i) {
            out.put(par.logicPts[i]);
            out.put(par.measPts[i]);
        }
        for (size_t i = 0; i < n; ++i)
            out.put(par.ctrlPts[i]);
        return out.take();
    }
    out.flags(par.flags);
    out.padTo(kCountsOffset);
    out.put(par.cols);
    out.put(par.rows);
    for (size_t i = 0; i < n; ++i)
        out.put(par.logicPts[i]);
    out.text(kSectionTag, 7);
    out.put(uint8_t{0});
    out.put(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        out.put(par.ctrlPts[i]);
        out.put(par.measPts[i]);
    }
    out.put(uint32_t{0});
    return out.take();
}

std::string layerStackBytes(const GridMultiLayerPar& par)
{
    GridBytesOut out;
    out.head(Kind::LayerStack, 0, par.fieldSize, par.resolution);
    out.put(uint64_t{0});
    out.flags(par.flags);
    out.padTo(kCountsOffset);
    out.put(static_cast<int32_t>(par.layers.size()));
    for (const GridLayerData& layer : par.layers) {
        out.put(layer.cols);
        out.put(layer.rows);
        for (size_t i = 0; i < layer.logicPts.size(); ++i) {
            out.put(layer.logicPts[i]);
            out.put(layer.measPts[i]);
        }
    }
    return out.take();
}

Err readHead(const std::string& bytes, Head& head)
{
    GridBytesIn in(bytes);
    uint8_t kind = 0;
    if (!in.tag(kMagic, kMagicLength) || !in.get(kind) || !in.get(head.version))
        return Err::ErrFile;
    head.kind = static_cast<Kind>(kind);
    return Err::ErrNone;
}

Err readSingleGrid(const std::string& bytes, uint8_t version, GridCorPar& par)
{
    Head head;
    if (readHead(bytes, head) != Err::ErrNone || head.kind != Kind::SingleGrid || head.version != version)
        return Err::ErrFile;
    GridBytesIn in(bytes);
    GridCorPar read;
    if (!readGridHead(in, read.fieldSize, read.resolution))
        return Err::ErrFile;
    if (!(version == 0 ? readVersion0(in, read) : readVersion1(in, read)))
        return Err::ErrFile;
    par = std::move(read);
    return Err::ErrNone;
}

Err readLayerStack(const std::string& bytes, GridMultiLayerPar& par)
{
    Head head;
    if (readHead(bytes, head) != Err::ErrNone || head.kind != Kind::LayerStack)
        return Err::ErrFile;
    GridBytesIn in(bytes);
    GridMultiLayerPar read;
    int32_t count = 0;
    if (!readGridHead(in, read.fieldSize, read.resolution) || !in.skip(8) || !in.flags(read.flags) ||
        !in.seek(kCountsOffset) || !in.get(count) || count < 0)
        return Err::ErrFile;
    for (int32_t i = 0; i < count; ++i) {
        GridLayerData layer;
        if (!readLayer(in, layer))
            return Err::ErrFile;
        read.layers.push_back(std::move(layer));
    }
    par = std::move(read);
    return Err::ErrNone;
}

} // namespace executor::GC::gridfile
