#include "executor/calib/IniFile.h"

#include "calib/NumberPrefix.h"
#include "calib/ReplaceFile.h"
#include "executor/calib/StringHelpers.h"
#include "utils/log/Logger.h"

#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>

namespace executor {

IniFile::~IniFile()
{
    clear();
}

void IniFile::setPath(const std::string& name)
{
    name_ = name;
    wideName_.clear();
}

void IniFile::setPath(const std::wstring& name)
{
    wideName_ = name;
    name_.clear();
}

bool IniFile::load(const std::wstring& name)
{
    return load(wideToNarrow(name));
}

bool IniFile::load(const std::string& name)
{
    clear();
    const auto bytes = lens::readFile(name);
    if (!bytes)
        return true;
    int32_t order = 0;
    IniSection* current = nullptr;
    size_t start = 0;
    while (start < bytes->size()) {
        size_t end = bytes->find('\n', start);
        if (end == std::string::npos)
            end = bytes->size();
        std::string line = bytes->substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            trimRight(line, "\r");
            auto section = std::make_unique<IniSection>();
            section->order = order++;
            section->name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            current = section.get();
            sections_[section->name] = std::move(section);
            continue;
        }
        if (!current)
            continue;
        auto entry = std::make_unique<IniEntry>();
        entry->order = order++;
        const size_t equals = line.find('=');
        entry->key = equals == std::string::npos ? line : line.substr(0, equals);
        entry->value = equals == std::string::npos ? line : line.substr(equals + 1);
        current->entries.try_emplace(entry->key, std::move(entry));
    }
    return true;
}

const IniEntry* IniFile::find(const std::string& section, const std::string& key) const
{
    const auto s = sections_.find(section);
    if (s == sections_.end())
        return nullptr;
    const auto e = s->second->entries.find(key);
    return e == s->second->entries.end() ? nullptr : e->second.get();
}

float IniFile::getFloat(const std::string& section, const std::string& key, float fallback) const
{
    const IniEntry* entry = find(section, key);
    float value = fallback;
    if (entry && !lens::floatPrefix(entry->value, value)) {
        badNumber_ = true;
        return fallback;
    }
    return value;
}

double IniFile::getDouble(const std::string& section, const std::string& key, double fallback) const
{
    const IniEntry* entry = find(section, key);
    if (!entry)
        return fallback;
    float value = 0;
    if (!lens::floatPrefix(entry->value, value)) {
        badNumber_ = true;
        return fallback;
    }
    return value;
}

int32_t IniFile::getInt(const std::string& section, const std::string& key, int32_t fallback) const
{
    const IniEntry* entry = find(section, key);
    int32_t value = fallback;
    if (entry && !lens::intPrefix(entry->value, value)) {
        badNumber_ = true;
        return fallback;
    }
    return value;
}

std::string IniFile::getString(const std::string& section, const std::string& key, const std::string& fallback) const
{
    const IniEntry* entry = find(section, key);
    return entry ? entry->value : fallback;
}

bool IniFile::setValue(const std::string& section, const std::string& key, double value)
{
    // Six decimals in the C locale (the process's locale may use another decimal point).
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << value;
    return setValue(section, key, text.str());
}

bool IniFile::setValue(const std::string& section, const std::string& key, float value)
{
    return setValue(section, key, static_cast<double>(value));
}

bool IniFile::setValue(const std::string& section, const std::string& key, int32_t value)
{
    return setValue(section, key, formatString("%d", value));
}

bool IniFile::setValue(const std::string& section, const std::string& key, const std::string& value)
{
    auto& slot = sections_[section];
    if (!slot) {
        slot = std::make_unique<IniSection>();
        slot->name = section;
    }
    auto& entry = slot->entries[key];
    if (!entry) {
        entry = std::make_unique<IniEntry>();
        entry->key = key;
    }
    entry->value = value;
    return writeBack();
}

bool IniFile::writeBack()
{
    return name_.empty() ? save(wideName_) : save(name_);
}

bool IniFile::save(const std::wstring& name) const
{
    return save(wideToNarrow(name));
}

bool IniFile::save(const std::string& name) const
{
    if (sections_.empty())
        return true;
    std::string text;
    for (const auto& [sectionName, section] : sections_) {
        text += "[" + sectionName + "]\n";
        for (const auto& [key, entry] : section->entries)
            text += key + "=" + entry->value + "\n";
    }
    return !name.empty() && lens::replaceFile(name, text);
}

void IniFile::clear()
{
    sections_.clear();
    badNumber_ = false;
}

void IniFile::dump() const
{
    // Through the kit's log, as every kit message goes.
    for (const auto& [name, section] : sections_)
        for (const auto& [key, entry] : section->entries)
            utils::Logger(utils::LogLevel::Debug, "Executor").write("IniFile [" + name + "] " + key + " := " + entry->value);
}

} // namespace executor
