#pragma once

#include <QByteArray>

#include <map>
#include <memory>

namespace mu {
class Parser;
}

// Arithmetic as typed into number fields: the operators, functions and
// constants of muParser plus "%" as the floating-point remainder, with
// one-letter variables. The parser reads the variables from storage of its
// own, so an assignment typed into an expression changes nothing outside.
class ExpressionEvaluator
{
public:
    ExpressionEvaluator();
    ~ExpressionEvaluator();
    ExpressionEvaluator(const ExpressionEvaluator&) = delete;
    ExpressionEvaluator& operator=(const ExpressionEvaluator&) = delete;

    // Defines the variable on first use; the value holds until set again.
    void setVariable(char name, double value);
    // Evaluates Latin-1 text; false on any error the parser reports. The
    // result may be infinite or NaN (a division by zero).
    bool evaluate(const QByteArray& latin1, double& result);

private:
    std::unique_ptr<mu::Parser> parser;
    std::map<char, double> variables; // nodes stay put: the parser keeps their addresses
};
