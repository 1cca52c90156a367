#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace param {

class SriFile;

// An object read from a serialised stream: a derived class registers its fields by name in
// AddProps, and Read fills them from the stream, matching properties by name (in any order;
// unknown ones are skipped). A copy starts without properties and registers its own on its
// first Read.
class SriBase {
public:
    SriBase() = default;
    SriBase(const SriBase&) {}
    SriBase& operator=(const SriBase&) { return *this; }
    virtual ~SriBase() { SetEmpty(); }

    // One object from the stream; failures stay in the stream's state and error text.
    virtual void Read(SriFile* stream);
    virtual void AddProps() {}
    // A heap copy of the most derived object, for an owning proxy's copy; a class that an
    // owning proxy may hold overrides it.
    virtual SriBase* Clone() const { return new SriBase(*this); }

    // Each registration throws std::logic_error "name already exists" for a name taken, and
    // then registers nothing.
    void AddProp(const char* name, bool* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, char* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, unsigned char* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, short* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, unsigned short* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, int* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, unsigned int* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, float* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, double* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, int64_t* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, uint64_t* field) { AddProp(name, field, sizeof *field); }
    void AddProp(const char* name, void* field, uint64_t size);
    // count 2-byte wide characters, kept in their stream layout.
    void AddWchar(const char* name, char16_t* field, uint64_t count);
    // A nested object that stays the caller's.
    void AddProp(const char* name, SriBase* object);
    // A property object that the table owns from now on (the caller's still when it throws).
    void AddPropEx(const char* name, SriBase* property);

    bool IsPropMapEmpty() const { return props_.empty(); }
    void SetEmpty();

private:
    void CheckName(const char* name) const;
    void Register(const char* name, std::unique_ptr<SriBase> property);

    std::unordered_map<std::string, std::unique_ptr<SriBase>> props_;
};

} // namespace param
