#include "param/ext/ExtParamProxy.h"
#include "param/seri/RecordPass.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::ExtParam;
using param::ExtParamProxy;
using param::SeriObject;

namespace {

// Two extension kinds, as the marking modes define them.
struct RingExt : ExtParam {
    int32_t turns = 1;
    int* destroyed = nullptr;  // counts the destructor's runs
    ~RingExt() override
    {
        if (destroyed)
            ++*destroyed;
    }
    ExtParam* clone() const override { return new RingExt(*this); }
    SdkError load(const SeriObject& object) override { return param::RecordLoad(object).field("turns", turns).result(); }
    SdkError save(SeriObject& object) const override { return param::RecordSave(object).field("turns", turns).result(); }
};

struct PlainExt : ExtParam {
    ExtParam* clone() const override { return new PlainExt(*this); }
};

int turnsOf(const ExtParamProxy& proxy)
{
    const auto* ring = dynamic_cast<const RingExt*>(proxy.get());
    return ring ? ring->turns : -1;
}

} // namespace

TEST(ParamExtParamProxy, HoldsItsOwnCloneAndCopiesByCloning)
{
    int destroyed = 0;
    RingExt ring;
    ring.turns = 3;
    ring.destroyed = &destroyed;
    ExtParamProxy proxy(ring);
    ring.turns = 4;
    EXPECT_EQ(turnsOf(proxy), 3);

    const ExtParam* held = proxy.get();
    ExtParamProxy& self = proxy;
    proxy = self;
    EXPECT_EQ(proxy.get(), held) << "self-assignment keeps the same record";

    ExtParamProxy copy(proxy);
    dynamic_cast<RingExt*>(copy.get())->turns = 9;
    EXPECT_EQ(turnsOf(proxy), 3);
    ExtParamProxy assigned;
    assigned = copy;
    EXPECT_EQ(turnsOf(assigned), 9);
    assigned = ExtParamProxy();
    EXPECT_EQ(assigned.get(), nullptr);

    ExtParamProxy moved(std::move(copy));
    EXPECT_EQ(turnsOf(moved), 9);
    EXPECT_EQ(copy.get(), nullptr);

    moved.setExtParam(PlainExt());
    EXPECT_NE(dynamic_cast<const PlainExt*>(moved.get()), nullptr) << "replaced by the other kind";
    const int before = destroyed;
    proxy.clear();
    EXPECT_EQ(destroyed, before + 1) << "through the virtual destructor";
}

TEST(ParamExtParamProxy, LoadsAndSavesThroughTheHeldRecord)
{
    kittest::CountingHub hub;
    ExtParamProxy empty;
    SeriObject out(utils::JsonSave::instance);
    EXPECT_EQ(empty.save(out), SdkError::Success);
    EXPECT_EQ(out.stringfy(), "{}");
    EXPECT_EQ(empty.load(kittest::parsed(R"({"turns":5})")), SdkError::Success);
    EXPECT_EQ(empty.get(), nullptr) << "an empty holder makes no record";

    ExtParamProxy proxy{RingExt()};
    EXPECT_EQ(proxy.load(kittest::parsed(R"({"turns":5})")), SdkError::Success);
    EXPECT_EQ(turnsOf(proxy), 5);
    EXPECT_EQ(proxy.save(out), SdkError::Success);
    EXPECT_EQ(out.stringfy(), R"({"turns":5})") << "under no key of the holder's own";
    EXPECT_EQ(proxy.load(kittest::parsed("{}")), SdkError::NotFound);

    PlainExt plain;
    EXPECT_EQ(plain.save(out), SdkError::Success);
    EXPECT_EQ(plain.load(kittest::parsed("{}")), SdkError::Success);
    EXPECT_EQ(hub.count(), 1u);
}
