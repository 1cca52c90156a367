#include "geometry/SvgTransform.h"

#include <cmath>

// SVG transform attributes: items applied right to left.

namespace {

struct TransformCase {
    const char* text;
    bool ok;
    Point2 from;
    Point2 to;
};

TEST(SvgTransform, ItemsMapPointsAsSvgDoes)
{
    const float t = std::tan(float(M_PI) / 4.0f); // 45 degrees
    const TransformCase cases[] = {
        {"", true, {1, 2}, {1, 2}},
        {"translate(10)", true, {1, 2}, {11, 2}},
        {"translate(10) rotate(90)", true, {1, 0}, {10, 1}},
        {"translate(10,10) skewX(45)", true, {0, 1}, {10 + t, 11}},
        {"skewY(45)", true, {1, 0}, {1, t}},
        {"scale(2)", true, {1, 2}, {2, 4}},
        {"scale(2 3)", true, {1, 1}, {2, 3}},
        {"rotate(90 10 10)", true, {10, 0}, {20, 10}},
        {"matrix(1 2 3 4 5 6)", true, {1, 1}, {9, 12}},
        {" scale ( 2 ) , translate(1 1)", true, {0, 0}, {2, 2}},
        {"no items here", true, {1, 2}, {1, 2}},
        {"translate(10,10) bend(5)", false, {1, 2}, {1, 2}},
        {"matrix(1 0 0 1 5)", false, {1, 2}, {1, 2}},
        {"translate(x)", false, {1, 2}, {1, 2}},
        {"translate(inf)", false, {1, 2}, {1, 2}},
        {"scale(nan)", false, {1, 2}, {1, 2}},
        {"scale(1e39)", false, {1, 2}, {1, 2}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.text);
        XForm xf(2.0f); // replaced by the result
        EXPECT_EQ(parseSvgTransform(QString::fromLatin1(c.text), xf), c.ok);
        const Point2 p = xf.map(c.from);
        EXPECT_NEAR(p.x, c.to.x, 1e-4f);
        EXPECT_NEAR(p.y, c.to.y, 1e-4f);
    }
}

} // namespace
