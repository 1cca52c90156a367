#include "geometry/SvgTransform.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// A number of the argument list that fits a float, else none.
std::optional<float> finiteArgument(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return float(value);
}

float radians(float degrees)
{
    return float(double(degrees) * std::numbers::pi / 180.0);
}

// One item as a matrix; none when its arguments do not suit it.
std::optional<XForm> itemTransform(const QString& name, const QStringList& args)
{
    if (args.isEmpty())
        return std::nullopt;
    QList<float> v;
    for (const QString& a : args) {
        const std::optional<float> value = finiteArgument(a);
        if (!value) {
            // Only the arguments an item reads must be numbers.
            if (v.isEmpty() || name == QLatin1String("matrix"))
                return std::nullopt;
            break;
        }
        v.append(*value);
    }
    if (name == QLatin1String("translate"))
        return XForm(1.0f, 0.0f, 0.0f, 1.0f, v[0], v.size() > 1 ? v[1] : 0.0f);
    if (name == QLatin1String("scale"))
        return XForm(v[0], 0.0f, 0.0f, v.size() > 1 ? v[1] : v[0], 0.0f, 0.0f);
    if (name == QLatin1String("rotate")) {
        const float a = radians(v[0]);
        const XForm turn(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0.0f, 0.0f);
        if (v.size() < 3)
            return turn;
        return XForm(Point2(-v[1], -v[2])) * turn * XForm(Point2(v[1], v[2]));
    }
    if (name == QLatin1String("skewX"))
        return XForm(1.0f, 0.0f, std::tan(radians(v[0])), 1.0f, 0.0f, 0.0f);
    if (name == QLatin1String("skewY"))
        return XForm(1.0f, std::tan(radians(v[0])), 0.0f, 1.0f, 0.0f, 0.0f);
    if (name == QLatin1String("matrix") && v.size() >= 6)
        return XForm(v[0], v[1], v[2], v[3], v[4], v[5]);
    return std::nullopt;
}

} // namespace

bool parseSvgTransform(const QString& text, XForm& out)
{
    static const QRegularExpression item(QStringLiteral("\\s*([a-zA-Z]+)\\s*\\(([^)]+)\\)"));
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    out = XForm();
    // Every item has an argument list: a text without one (most elements have
    // no transform) reads as no item, without the expression's match.
    if (!text.contains(u'('))
        return true;
    XForm result;
    for (auto it = item.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QStringList args = match.captured(2).split(separators, Qt::SkipEmptyParts);
        const std::optional<XForm> m = itemTransform(match.captured(1), args);
        if (!m)
            return false;
        result = *m * result; // SVG applies the rightmost item first
    }
    out = result;
    return true;
}
