#include "param/seri/SeriArray.h"
#include "param/seri/SeriDocument.h"
#include "param/seri/Variant.h"
#include "support/CountingHub.h"
#include "support/SeriJson.h"

#include <gtest/gtest.h>

using param::SeriArray;
using param::SeriObject;
using param::SeriOption;
using utils::ErrorResponseType;

TEST(ParamSeriObject, ChildrenCarryTheHeaderPointerOfTheirParent)
{
    const param::SeriDocument document(utils::JsonSave::instance, ".prm");
    SeriObject root(utils::JsonLoad::instance);
    ASSERT_EQ(document.getSeriObject("none", root), SdkError::NotFound);
    EXPECT_EQ(root.info(), document.info()) << "given out before the lookup";

    param::SeriDocument written(utils::JsonSave::instance, "");
    SeriObject child(utils::JsonSave::instance);
    SeriArray list(utils::JsonSave::instance);
    list.addSeriObject(kittest::parsed(R"({"a":1})"));
    list.add(2);
    child.setSeriArray("list", std::move(list));
    written.setSeriObject("child", std::move(child));

    SeriObject view(utils::JsonLoad::instance);
    ASSERT_EQ(written.getSeriObject("child", view), SdkError::Success);
    EXPECT_EQ(view.info(), written.info());
    SeriArray listView(utils::JsonLoad::instance);
    ASSERT_EQ(view.getSeriArray("list", listView), SdkError::Success);
    EXPECT_EQ(listView.info(), written.info());
    SeriObject element(utils::JsonLoad::instance);
    ASSERT_EQ(listView.getSeriObject(0, element), SdkError::Success);
    EXPECT_EQ(element.info(), written.info());
    EXPECT_EQ(element.load("a", 0), 1);
    EXPECT_EQ(listView.getSeriObject(1, element), SdkError::WrongType);
    EXPECT_EQ(listView.getSeriObject(2, element), SdkError::OutOfRange);
    EXPECT_EQ(view.getSeriObject("list", element), SdkError::WrongType);

    const SeriObject copy = view.clone();
    EXPECT_EQ(copy.info(), written.info());
    written.erase("child");
    EXPECT_EQ(copy.stringfy(), R"({"list":[{"a":1},2]})") << "the clone owns its contents";
}

TEST(ParamSeriObject, TheOptionsDetailIsItsLowByte)
{
    SeriOption option(0xFFFF00);
    option.detail = SeriOption(0x42).detail;
    EXPECT_EQ(option.value, 0xFFFF42u) << "bits 8 to 63 unchanged";
    EXPECT_EQ(option.bodyMode(), param::SeriBodyMode::Aes);
    EXPECT_EQ(option.aesMode(), param::SeriAesMode::Aes128Cbc);
    EXPECT_EQ(option.keyIndex(), 1u);
    EXPECT_EQ(option.detail.keyIndex, 1u);
    option = SeriOption(7);
    EXPECT_EQ(option.value, 7u) << "the whole word";
    EXPECT_EQ(SeriOption().value, 0u);
}

TEST(ParamSeriObject, AVariantIsADeepCopyUnderItsKey)
{
    kittest::CountingHub hub(ErrorResponseType::Ignore);
    const SeriObject holder = kittest::parsed(R"({"variant":{"speed":[1,2],"name":"x"}})");
    param::Variant variant;
    EXPECT_EQ(variant.load(holder), SdkError::Success);
    const param::Variant copy = variant;
    variant.erase("name");
    EXPECT_EQ(copy.stringfy(), R"({"speed":[1,2],"name":"x"})");

    SeriObject out(utils::JsonSave::instance);
    EXPECT_EQ(copy.save(out), SdkError::Success);
    EXPECT_EQ(out.stringfy(), R"({"variant":{"speed":[1,2],"name":"x"}})");
    EXPECT_EQ(copy.stringfy(), R"({"speed":[1,2],"name":"x"})") << "saving copies, it does not move";

    EXPECT_EQ(variant.load(kittest::parsed("{}")), SdkError::Success);
    EXPECT_EQ(variant.stringfy(), R"({"speed":[1,2]})") << "kept under Ignore";
    hub.answer(ErrorResponseType::Abort);
    EXPECT_EQ(variant.load(kittest::parsed(R"({"variant":3})")), SdkError::WrongType);
    EXPECT_EQ(hub.count(), 2u);
}
