#pragma once

// JSON text in and out of the parameter records' objects, for the kit's tests.
#include "param/seri/SeriArray.h"
#include "param/seri/SeriObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kittest {

inline param::SeriObject parsed(const std::string& json)
{
    param::SeriObject object(utils::JsonLoad::instance);
    EXPECT_EQ(object.parser(json), SdkError::Success) << json;
    return object;
}

// The record saved into a new object.
template <typename Record>
param::SeriObject saved(const Record& record)
{
    param::SeriObject object(utils::JsonSave::instance);
    EXPECT_EQ(record.save(object), SdkError::Success);
    return object;
}

template <typename Record>
std::string savedText(const Record& record)
{
    return saved(record).stringfy();
}

// The record saved and loaded into a default one.
template <typename Record>
Record roundTripped(const Record& record)
{
    Record back;
    EXPECT_EQ(back.load(saved(record)), SdkError::Success);
    return back;
}

// The object under key, as a view.
inline param::SeriObject member(const param::SeriObject& object, const char* key)
{
    param::SeriObject child(utils::JsonLoad::instance);
    EXPECT_EQ(object.getSeriObject(key, child), SdkError::Success) << key;
    return child;
}

// Puts the JSON value text (an object, an array or a number) under key in place of the member.
inline void replaced(param::SeriObject& object, const char* key, const std::string& valueJson)
{
    const param::SeriObject holder = parsed("{\"v\":" + valueJson + "}");
    object.erase(key);
    param::SeriObject child(utils::JsonLoad::instance);
    param::SeriArray array(utils::JsonLoad::instance);
    double number = 0;
    if (holder.getSeriObject("v", child) == SdkError::Success)
        object.setSeriObject(key, child.clone());
    else if (holder.getSeriArray("v", array) == SdkError::Success)
        object.setSeriArray(key, array.clone());
    else
        ASSERT_EQ(holder.get("v", number), SdkError::Success) << valueJson;
    if (holder.get("v", number) == SdkError::Success)
        object.set(key, number);
}

} // namespace kittest
