#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// An in-memory store of a sectioned key-value text file: "[section]" lines and "key=value"
// entries, ";" comment lines, LF or CR LF line ends. Keys and values are kept as they stand
// (no blanks removed); numbers stay text and are converted on each read.
namespace executor {

struct IniEntry {
    int32_t order = -1;  // position among the file's section and entry lines
    std::string key;
    std::string value;
};

struct IniSection {
    int32_t order = -1;
    std::string name;
    std::map<std::string, std::unique_ptr<IniEntry>> entries;
};

class IniFile {
public:
    IniFile() = default;
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The name that write-back uses; setting one form empties the other.
    void setPath(const std::string& name);
    void setPath(const std::wstring& name);
    // Parses the file (a wide name is opened as its UTF-8 form). A file that cannot be opened
    // leaves the store empty; the result is true either way.
    bool load(const std::string& name);
    bool load(const std::wstring& name);

    // The value of a present key converted, else the default. A present value that does not
    // convert (no number at its start, or out of range) also gives the default and marks the
    // store (hasBadNumber), so a reader can refuse the file instead of taking the default.
    float getFloat(const std::string& section, const std::string& key, float fallback) const;
    double getDouble(const std::string& section, const std::string& key, double fallback) const;
    int32_t getInt(const std::string& section, const std::string& key, int32_t fallback) const;
    std::string getString(const std::string& section, const std::string& key, const std::string& fallback) const;
    bool hasBadNumber() const { return badNumber_; }

    // Creates or replaces the entry and writes the whole store back to the set path.
    bool setValue(const std::string& section, const std::string& key, double value);
    bool setValue(const std::string& section, const std::string& key, float value);
    bool setValue(const std::string& section, const std::string& key, int32_t value);
    bool setValue(const std::string& section, const std::string& key, const std::string& value);
    // Writes the sections and entries in name order, through a temporary file renamed over the
    // target; an empty store writes nothing. False when the file could not be written.
    bool save(const std::string& name) const;
    bool save(const std::wstring& name) const;
    void clear();
    // The store in the kit's log at the debug level, for diagnosis.
    void dump() const;

private:
    const IniEntry* find(const std::string& section, const std::string& key) const;
    bool writeBack();

    std::string name_;
    std::wstring wideName_;
    std::map<std::string, std::unique_ptr<IniSection>> sections_;
    mutable bool badNumber_ = false;
};

} // namespace executor
