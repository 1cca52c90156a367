#pragma once

#include "param/stream/SriBase.h"

#include <string>

namespace param {

// A wide string that reads itself from a stream as a counted entry of 2-byte units (widened to
// wchar_t), up to its first zero unit.
class PymWString : public SriBase {
public:
    PymWString() = default;
    PymWString(const wchar_t* text) : text_(text ? text : L"") {}
    PymWString(wchar_t unit) : text_(1, unit) {}
    PymWString(const PymWString& other) : SriBase(other), text_(other.text_) {}
    PymWString& operator=(const PymWString& other)
    {
        text_ = other.text_;
        return *this;
    }

    PymWString& operator+=(const PymWString& other)
    {
        text_ += other.text_;
        return *this;
    }
    bool operator==(const PymWString& other) const { return text_ == other.text_; }
    bool operator!=(const PymWString& other) const { return text_ != other.text_; }
    // Lexicographic on the units as unsigned values, a proper prefix being smaller.
    bool operator<(const PymWString& other) const;
    bool operator>(const PymWString& other) const { return other < *this; }

    const wchar_t* c_str() const { return text_.c_str(); }
    size_t size() const { return text_.size(); }
    void clear() { text_.clear(); }
    bool empty() const { return text_.empty(); }

    void Read(SriFile* stream) override;
    PymWString* Clone() const override { return new PymWString(*this); }

private:
    std::wstring text_;
};

} // namespace param
