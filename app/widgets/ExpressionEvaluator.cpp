#include "widgets/ExpressionEvaluator.h"

#include <muParser.h>

#include <cmath>
#include <string>

namespace {
double floatRemainder(double a, double b)
{
    return std::fmod(a, b);
}
} // namespace

ExpressionEvaluator::ExpressionEvaluator()
    : parser(std::make_unique<mu::Parser>())
{
    parser->DefineOprt("%", floatRemainder, mu::prMUL_DIV, mu::oaLEFT);
}

ExpressionEvaluator::~ExpressionEvaluator() = default;

void ExpressionEvaluator::setVariable(char name, double value)
{
    const auto [slot, added] = variables.insert_or_assign(name, value);
    if (added)
        parser->DefineVar(std::string(1, name), &slot->second);
}

bool ExpressionEvaluator::evaluate(const QByteArray& latin1, double& result)
{
    try {
        parser->SetExpr(latin1.toStdString());
        result = parser->Eval();
        return true;
    } catch (const mu::Parser::exception_type&) {
        return false;
    }
}
