#include "KitFuzzTarget.h"

#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"

#include <cstdlib>

// A JSON document of the kit (parameter records, log settings, jobs): parsed, walked through
// its typed accessors, then written and parsed again, which must give the same text.
namespace {

void walk(const utils::JsonObject& object, int depth);

void walk(const utils::JsonArray& array, int depth)
{
    for (uint64_t i = 0; i < array.size(); ++i) {
        double number = 0;
        std::string text;
        int32_t small = 0;
        (void)array.get(i, number);
        (void)array.get(i, text);
        (void)array.get(i, small);
        utils::JsonObject child(utils::JsonLoad::instance);
        if (array.getJsonObject(i, child) == SdkError::Success)
            walk(child, depth + 1);
        utils::JsonArray list(utils::JsonLoad::instance);
        if (array.getJsonArray(i, list) == SdkError::Success)
            walk(list, depth + 1);
    }
}

void walk(const utils::JsonObject& object, int depth)
{
    for (const std::string& key : object.keys()) {
        (void)object.load(key.c_str(), 0.0);
        (void)object.load(key.c_str(), uint8_t{0});
        (void)object.load(key.c_str(), L"");
        (void)object.load(key.c_str(), 'c');
        unsigned char raw[64];
        uint64_t size = sizeof raw;
        (void)object.getRaw(key.c_str(), raw, size);
        utils::JsonObject child(utils::JsonLoad::instance);
        if (object.getJsonObject(key.c_str(), child) == SdkError::Success)
            walk(child, depth + 1);
        utils::JsonArray list(utils::JsonLoad::instance);
        if (object.getJsonArray(key.c_str(), list) == SdkError::Success)
            walk(list, depth + 1);
    }
}

void feed(const std::string& input)
{
    utils::JsonObject object(utils::JsonLoad::instance);
    if (object.parser(input) != SdkError::Success)
        return;
    walk(object, 1);
    // Every document the kit writes reads back to the same text.
    const std::string text = object.stringfy();
    utils::JsonObject again(utils::JsonLoad::instance);
    if (again.parser(text) != SdkError::Success || again.stringfy() != text)
        std::abort();
    (void)object.clone().stringfy();
}

std::vector<std::string> seeds()
{
    utils::JsonObject record(utils::JsonSave::instance);
    record.set("name", L"caf\u00e9");
    record.set("power", 0.1f);
    record.set("count", uint64_t{18446744073709551615u});
    record.setRaw("raw", "\x01\x02\x03", 3);
    utils::JsonArray list(utils::JsonSave::instance);
    list.add(-5);
    list.add(true);
    list.add("text");
    record.setJsonArray("list", std::move(list));
    return {record.stringfy(), "{}", "// comment\n{\"a\":[1,2,],\"b\":{\"c\":null},}", "{\"x\":NaN,\"y\":-Infinity}"};
}

} // namespace

KIT_FUZZ_TARGET(JsonObjectParser, feed, seeds)
