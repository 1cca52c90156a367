#include "WarningQuestion.h"

namespace {
WarningQuestionHandler& handler()
{
    static WarningQuestionHandler h;
    return h;
}
} // namespace

void setWarningQuestionHandler(WarningQuestionHandler h) { handler() = std::move(h); }

bool askWarningQuestion(const QString& title, const QString& text, bool defaultYes)
{
    return handler() ? handler()(title, text, defaultYes) : defaultYes;
}
