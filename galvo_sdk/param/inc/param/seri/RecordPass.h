#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/seri/SeriArray.h"
#include "param/seri/SeriObject.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// How every parameter record loads and saves itself: key by key in one fixed order, each
// failing key offered to the error hub with the answers Abort and Ignore. Abort (also the
// answer when the hub is not started) ends the pass with that key's code, leaving the later
// keys untouched; Ignore goes on, the failed field keeping its value. A record writes its key
// list once, as a template over the pass, and runs it with a RecordLoad or a RecordSave:
//
//     template <typename Pass, typename Self>
//     Pass& visitKeys(Pass& pass, Self& self) { return pass.field("a", self.a).field("b", self.b); }
//
// The kinds of field: bool, integers (in their range, no fraction), enumerations (as their
// underlying integer), float, double and std::string as JSON scalars; a nested record
// (anything with load and save) as its object; a point as {"x", "y"}; a std::array as a JSON
// array of at most N values (of records: each loaded in place, the first failure ending it); a std::vector of float or double and a std::vector of records as a JSON array
// replaced whole.
namespace param {

// Offers a failed step's code to the error hub: true when the caller must stop.
bool abortsOn(SdkError code);

template <typename T>
concept SeriRecord = requires(T& record, const T& constRecord, const SeriObject& in, SeriObject& out) {
    { record.load(in) } -> std::same_as<SdkError>;
    { constRecord.save(out) } -> std::same_as<SdkError>;
};

namespace _impl {

template <typename T>
struct IsStdArray : std::false_type {};
template <typename E, size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <typename T>
struct IsRecordArray : std::false_type {};
template <SeriRecord R, size_t N>
struct IsRecordArray<std::array<R, N>> : std::true_type {};

template <typename T>
struct IsRecordList : std::false_type {};
template <SeriRecord R>
struct IsRecordList<std::vector<R>> : std::true_type {};

template <typename T>
struct IsNumberList : std::false_type {};
template <typename E>
    requires std::is_floating_point_v<E>
struct IsNumberList<std::vector<E>> : std::true_type {};

template <typename T>
struct IsPoint : std::false_type {};
template <typename C>
struct IsPoint<Point2dConcept<C>> : std::true_type {};

// A record under key: its load on a view of the member.
template <SeriRecord R>
SdkError readRecord(const SeriObject& object, const char* key, R& record)
{
    SeriObject child(utils::JsonLoad::instance);
    const SdkError found = object.getSeriObject(key, child);
    return found == SdkError::Success ? record.load(child) : found;
}

// A record under key: saved into a new object, stored only when that succeeded.
template <SeriRecord R>
SdkError writeRecord(SeriObject& object, const char* key, const R& record)
{
    SeriObject child(utils::JsonSave::instance);
    if (const SdkError code = record.save(child); code != SdkError::Success)
        return code;
    return object.setSeriObject(key, std::move(child));
}

template <typename T>
SdkError readMember(const SeriObject& object, const char* key, T& value)
{
    if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        const SdkError code = object.get(key, raw);
        if (code == SdkError::Success)
            value = static_cast<T>(raw);
        return code;
    } else if constexpr (IsPoint<T>::value) {
        SeriObject child(utils::JsonLoad::instance);
        typename T::value_type x{}, y{};
        SdkError code = object.getSeriObject(key, child);
        if (code == SdkError::Success)
            code = child.get("x", x);
        if (code == SdkError::Success)
            code = child.get("y", y);
        if (code == SdkError::Success)
            value = {x, y};
        return code;
    } else if constexpr (IsRecordArray<T>::value) {
        SeriArray array(utils::JsonLoad::instance);
        if (const SdkError found = object.getSeriArray(key, array); found != SdkError::Success)
            return found;
        const size_t n = std::min(value.size(), array.size());
        for (size_t i = 0; i < n; ++i) {
            SeriObject child(utils::JsonLoad::instance);
            SdkError code = array.getSeriObject(i, child);
            if (code == SdkError::Success)
                code = value[i].load(child);
            if (code != SdkError::Success)
                return code;
        }
        return SdkError::Success;
    } else if constexpr (IsStdArray<T>::value) {
        SeriArray array(utils::JsonLoad::instance);
        const SdkError found = object.getSeriArray(key, array);
        return found == SdkError::Success ? array.copyTo(value.data(), value.size()) : found;
    } else if constexpr (IsNumberList<T>::value) {
        SeriArray array(utils::JsonLoad::instance);
        if (const SdkError found = object.getSeriArray(key, array); found != SdkError::Success)
            return found;
        T fresh(array.size());
        if (const SdkError code = array.copyTo(fresh.data(), fresh.size()); code != SdkError::Success)
            return code;
        value = std::move(fresh);
        return SdkError::Success;
    } else if constexpr (IsRecordList<T>::value) {
        SeriArray array(utils::JsonLoad::instance);
        if (const SdkError found = object.getSeriArray(key, array); found != SdkError::Success)
            return found;
        T fresh(array.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            SeriObject child(utils::JsonLoad::instance);
            SdkError code = array.getSeriObject(i, child);
            if (code == SdkError::Success)
                code = fresh[i].load(child);
            if (code != SdkError::Success)
                return code;
        }
        value = std::move(fresh);
        return SdkError::Success;
    } else if constexpr (SeriRecord<T>) {
        return readRecord(object, key, value);
    } else {
        return object.get(key, value);
    }
}

template <typename T>
SdkError writeMember(SeriObject& object, const char* key, const T& value)
{
    if constexpr (std::is_enum_v<T>) {
        return object.set(key, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsPoint<T>::value) {
        SeriObject child(utils::JsonSave::instance);
        child.set("x", static_cast<double>(value.x));
        child.set("y", static_cast<double>(value.y));
        return object.setSeriObject(key, std::move(child));
    } else if constexpr ((IsStdArray<T>::value && !IsRecordArray<T>::value) || IsNumberList<T>::value) {
        return object.setSeriArray(key, SeriArray::of(value.data(), value.size()));
    } else if constexpr (IsRecordList<T>::value || IsRecordArray<T>::value) {
        SeriArray array(utils::JsonSave::instance);
        array.reserve(value.size());
        for (const auto& element : value) {
            SeriObject child(utils::JsonSave::instance);
            if (const SdkError code = element.save(child); code != SdkError::Success)
                return code;
            array.addSeriObject(std::move(child));
        }
        return object.setSeriArray(key, std::move(array));
    } else if constexpr (SeriRecord<T>) {
        return writeRecord(object, key, value);
    } else {
        return object.set(key, value);
    }
}

} // namespace _impl

// The state of one load or save: stopped once the hub answered Abort, with that code.
class RecordPass {
public:
    // Offers a nonzero code of a step the record ran itself (nothing once stopped).
    RecordPass& check(SdkError code)
    {
        if (!stopped_ && code != SdkError::Success && abortsOn(code)) {
            stopped_ = true;
            result_ = code;
        }
        return *this;
    }
    bool stopped() const { return stopped_; }
    SdkError result() const { return result_; }

private:
    SdkError result_ = SdkError::Success;
    bool stopped_ = false;
};

// Reads fields from an object.
class RecordLoad : public RecordPass {
public:
    explicit RecordLoad(const SeriObject& object) : object_(object) {}

    template <typename T>
    RecordLoad& field(const char* key, T& value)
    {
        return field(key, value, [] {});
    }
    // then() runs right after the field was read.
    template <typename T, typename Then>
    RecordLoad& field(const char* key, T& value, Then then)
    {
        if (stopped())
            return *this;
        const SdkError code = _impl::readMember(object_, key, value);
        if (code == SdkError::Success)
            then();
        check(code);
        return *this;
    }

private:
    const SeriObject& object_;
};

// Writes fields into an object.
class RecordSave : public RecordPass {
public:
    explicit RecordSave(SeriObject& object) : object_(object) {}

    template <typename T>
    RecordSave& field(const char* key, const T& value)
    {
        if (!stopped())
            check(_impl::writeMember(object_, key, value));
        return *this;
    }
    template <typename T, typename Then>
    RecordSave& field(const char* key, const T& value, Then)
    {
        return field(key, value);
    }

private:
    SeriObject& object_;
};

// A record's load and save through its one key list (visit: a function template over the pass
// and the record, as above).
#define PARAM_RECORD_IO(Record, visit) \
    SdkError Record::load(const SeriObject& object) \
    { \
        RecordLoad pass(object); \
        return visit(pass, *this).result(); \
    } \
    SdkError Record::save(SeriObject& object) const \
    { \
        RecordSave pass(object); \
        return visit(pass, *this).result(); \
    }

} // namespace param
