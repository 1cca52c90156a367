#include "laser/framework/TargetFileNameQuestion.h"
#include "base/SeamRegistry.h"

namespace {
TargetFileNameHandler& nameHandler()
{
    static TargetFileNameHandler handler;
    return handler;
}
} // namespace

const SeamRegistration fileNameQuestionSeam("setTargetFileNameHandler", [] { return bool(nameHandler()); });

void setTargetFileNameHandler(TargetFileNameHandler handler) { nameHandler() = std::move(handler); }

bool askTargetFileName(Protocol* driver, const QString& title, const QString& prompt, int maxLength, QString& name,
                       bool& overwrite, bool canOverwrite)
{
    if (!nameHandler())
        return false;
    TargetFileNameRequest request{title, prompt, maxLength, maxLength > 0 ? name.left(maxLength) : name, overwrite,
                                  canOverwrite};
    if (!nameHandler()(driver, request))
        return false;
    name = request.name;
    overwrite = request.overwrite;
    return true;
}
