#pragma once

#include "param/InitParam.h"
#include "param/Param.h"
#include "param/seri/RecordPass.h"
#include "param/seri/SeriDocument.h"

#include <memory>
#include <string>

namespace param {

namespace _impl {
struct TestAccess;
}

// The process's default-parameter document: one member per record type, keyed by the type's
// name as "struct <Name>" (the same text on every platform), holding that type's defaults in
// its own JSON form. Records that take stored defaults load their member after setting their
// built-in values; without a started store they keep the built-in ones.
class DefaultParamMgr : public SeriDocument {
public:
    // The store, or nothing (after an Error line) before param::load.
    static std::shared_ptr<DefaultParamMgr> instance();

    // Loads the record from the started store's member key, if there is one; the outcome is
    // the record's business (a partial member leaves the later keys at their values).
    template <SeriRecord R>
    static void applyStoredDefaults(const char* key, R& record)
    {
        const auto store = instance();
        if (!store)
            return;
        SeriObject member(utils::JsonLoad::instance);
        if (store->getDefaultValue(key, member) == SdkError::Success)
            record.load(member);
    }

    // Writes the whole document to the file with option 0.
    SdkError save(const utils::path& file) const;
    // Reads the document from the file (as readFromFile).
    SdkError load(const utils::path& file);

protected:
    explicit DefaultParamMgr(const std::string& extension = {});

    // Makes obj a view of the member key: NotFound when missing, WrongType for a non-object.
    SdkError getDefaultValue(const char* key, SeriObject& obj) const;
    // Puts obj under key (replacing the member) and then writes the document to the path of
    // the library's start, whatever the storing gave; that save's outcome is not reported.
    SdkError setDefaultValue(const char* key, SeriObject&& obj);

private:
    friend SdkError param::load(InitParam);
    friend void param::unload();
    friend struct _impl::TestAccess;

    // Creates and reads the store once; a read failure is logged, not returned.
    static SdkError load(InitParam param);
    static void unload();
};

} // namespace param
