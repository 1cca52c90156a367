#include "laser/framework/TargetFileNameQuestion.h"
#include "base/SeamRegistry.h"

namespace {
TargetFileNameHandler& nameHandler()
{
    static TargetFileNameHandler handler;
    return handler;
}
} // namespace

const SeamRegistration fileNameQuestionSeam("setTargetFileNameHandler (file name question)", [] { return bool(nameHandler()); });

void setTargetFileNameHandler(TargetFileNameHandler handler) { nameHandler() = std::move(handler); }

std::optional<QString> askTargetFileName(const QString& title, const QString& prompt, const QString& defaultName,
                                         int maxLength, bool overwrite)
{
    if (nameHandler())
        return nameHandler()(title, prompt, defaultName, maxLength, overwrite);
    return defaultName;
}
