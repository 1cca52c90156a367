#pragma once

#include "utils/debug/SdkError.h"

#include <cmath>
#include <cstdint>

namespace param {

class SeriObject;

// The kit's 2-D affine transform, six floats: (x, y) maps to
// (m[0]·x + m[2]·y + m[4], m[1]·x + m[3]·y + m[5]). "A then B" maps p to B(A(p)); every in-place
// operation appends its transform after the matrix's own, so chained calls apply in call order.
// The static forms change the matrix given and return it; a member of the same name changes
// this matrix when it is not const and returns a changed copy when it is. Angles are degrees.
struct Matrix2d {
    float m[6] = {1, 0, 0, 1, 0, 0};

    static constexpr float kRadiansPerDegree = 0.017453292f;
    static constexpr float kDegreesPerRadian = 57.29578f;

    Matrix2d() = default;
    explicit Matrix2d(const float (&values)[6])
    {
        for (int i = 0; i < 6; ++i)
            m[i] = values[i];
    }

    float& operator[](uint64_t i) { return m[i]; }
    float operator[](uint64_t i) const { return m[i]; }
    // Equal when every element differs by less than 0.0001.
    bool operator==(const Matrix2d& other) const
    {
        for (int i = 0; i < 6; ++i) {
            const double d = other.m[i] - m[i];
            if (!(d > -0.0001 && d < 0.0001))
                return false;
        }
        return true;
    }
    bool operator!=(const Matrix2d& other) const { return !(*this == other); }

    static Matrix2d make(float a, float b, float c, float d, float e, float f) { return Matrix2d({a, b, c, d, e, f}); }
    static Matrix2d makeTranslate(float dx, float dy) { return make(1, 0, 0, 1, dx, dy); }
    static Matrix2d makeScale(float sx, float sy, float cx, float cy)
    {
        return make(sx, 0, 0, sy, (1 - sx) * cx, (1 - sy) * cy);
    }
    static Matrix2d makeRotate(float angle, float cx, float cy)
    {
        Matrix2d r;
        return rotate(r, cx, cy, angle);
    }
    static Matrix2d makeMirror(bool b1, bool b2, float cx, float cy)
    {
        Matrix2d r;
        return mirror(r, cx, cy, b1, b2);
    }
    static Matrix2d makeShear(float ax, float ay, float cx, float cy)
    {
        Matrix2d r;
        return shear(r, cx, cy, ax, ay);
    }

    static Matrix2d& resetMatrix(Matrix2d& t) { return t = Matrix2d(); }
    Matrix2d& reset() { return resetMatrix(*this); }

    static Matrix2d& translate(Matrix2d& t, float dx, float dy)
    {
        t.m[4] += dx;
        t.m[5] += dy;
        return t;
    }
    static Matrix2d& translateTo(Matrix2d& t, float fromX, float fromY, float toX, float toY)
    {
        return translate(t, toX - fromX, toY - fromY);
    }
    // A scale by (sx, sy) about (cx, cy).
    static Matrix2d& scale(Matrix2d& t, float cx, float cy, float sx, float sy)
    {
        t.m[0] *= sx;
        t.m[2] *= sx;
        t.m[1] *= sy;
        t.m[3] *= sy;
        t.m[4] = (1 - sx) * cx + sx * t.m[4];
        t.m[5] = (1 - sy) * cy + sy * t.m[5];
        return t;
    }
    // A mirror is a scale by -1 along an axis.
    static Matrix2d& mirrorEx(Matrix2d& t, float cx, float cy, float sx, float sy) { return scale(t, cx, cy, sx, sy); }
    // A rotation about (cx, cy) given by its sine and cosine; positive turns +x towards +y.
    static Matrix2d& rotateEx(Matrix2d& t, float cx, float cy, float s, float c)
    {
        const Matrix2d o = t;
        t.m[0] = o.m[0] * c - o.m[1] * s;
        t.m[1] = o.m[1] * c + o.m[0] * s;
        t.m[2] = o.m[2] * c - o.m[3] * s;
        t.m[3] = o.m[3] * c + o.m[2] * s;
        t.m[4] = (o.m[4] - cx) * c + cx - (o.m[5] - cy) * s;
        t.m[5] = (o.m[5] - cy) * c + cy + (o.m[4] - cx) * s;
        return t;
    }
    static Matrix2d& rotate(Matrix2d& t, float cx, float cy, float angle)
    {
        const float a = angle * kRadiansPerDegree;
        return rotateEx(t, cx, cy, std::sin(a), std::cos(a));
    }
    // flipY negates y about cy, flipX negates x about cx.
    static Matrix2d& mirror(Matrix2d& t, float cx, float cy, bool flipY, bool flipX)
    {
        return scale(t, cx, cy, flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    }
    // (x, y) to (x + kx·(y − cy), y + ky·(x − cx)).
    static Matrix2d& shearEx(Matrix2d& t, float cx, float cy, float kx, float ky)
    {
        const Matrix2d o = t;
        t.m[0] = o.m[0] + o.m[1] * kx;
        t.m[1] = o.m[1] + o.m[0] * ky;
        t.m[2] = o.m[2] + o.m[3] * kx;
        t.m[3] = o.m[3] + o.m[2] * ky;
        t.m[4] = o.m[4] + o.m[5] * kx - cy * kx;
        t.m[5] = o.m[5] + o.m[4] * ky - cx * ky;
        return t;
    }
    // By the slant angles; 90 degrees is not guarded.
    static Matrix2d& shear(Matrix2d& t, float cx, float cy, float ax, float ay)
    {
        return shearEx(t, cx, cy, std::tan(ax * kRadiansPerDegree), std::tan(ay * kRadiansPerDegree));
    }
    // t becomes "other then t".
    static Matrix2d& preConcat(Matrix2d& t, Matrix2d other) { return t = compose(other, t); }
    // t becomes "t then other".
    static Matrix2d& postConcat(Matrix2d& t, Matrix2d other) { return t = compose(t, other); }
    static float determinant(Matrix2d t) { return t.m[0] * t.m[3] - t.m[2] * t.m[1]; }
    // No tolerance: only a determinant of exactly 0 is singular.
    static bool reversible(Matrix2d t) { return determinant(t) != 0.0f; }

    Matrix2d& translate(float dx, float dy) { return translate(*this, dx, dy); }
    Matrix2d& scale(float cx, float cy, float sx, float sy) { return scale(*this, cx, cy, sx, sy); }
    Matrix2d& rotate(float cx, float cy, float angle) { return rotate(*this, cx, cy, angle); }
    Matrix2d& mirror(float cx, float cy, bool flipY, bool flipX) { return mirror(*this, cx, cy, flipY, flipX); }
    Matrix2d& shear(float cx, float cy, float ax, float ay) { return shear(*this, cx, cy, ax, ay); }
    Matrix2d& preConcat(Matrix2d other) { return preConcat(*this, other); }
    Matrix2d& postConcat(Matrix2d other) { return postConcat(*this, other); }
    Matrix2d& operator*=(Matrix2d other) { return postConcat(*this, other); }

    Matrix2d translate(float dx, float dy) const { return changed(*this).translate(dx, dy); }
    Matrix2d scale(float cx, float cy, float sx, float sy) const { return changed(*this).scale(cx, cy, sx, sy); }
    Matrix2d rotate(float cx, float cy, float angle) const { return changed(*this).rotate(cx, cy, angle); }
    Matrix2d mirror(float cx, float cy, bool flipY, bool flipX) const { return changed(*this).mirror(cx, cy, flipY, flipX); }
    Matrix2d shear(float cx, float cy, float ax, float ay) const { return changed(*this).shear(cx, cy, ax, ay); }
    Matrix2d preConcat(Matrix2d other) const { return compose(other, *this); }
    Matrix2d postConcat(Matrix2d other) const { return compose(*this, other); }
    Matrix2d operator*(Matrix2d other) const { return compose(*this, other); }
    float determinant() const { return determinant(*this); }
    bool reversible() const { return reversible(*this); }

    // Splits the matrix into translation, rotation, scale and x shear (y shear is 0), writes
    // them and tells whether they rebuild it within 0.0001 per element. A determinant of exactly
    // 0 gives false and writes nothing.
    bool deconstruct(float& tx, float& ty, float& rotation, float& sx, float& sy, float& shearX, float& shearY) const;

    // The six elements as a JSON array under key. A load copies the first numbers there (the
    // first that is no number stops it with its code); nothing goes to the error hub.
    SdkError load(const SeriObject& object, const char* key);
    SdkError save(SeriObject& object, const char* key) const;

private:
    static Matrix2d changed(const Matrix2d& t) { return t; }
    // "a then b".
    static Matrix2d compose(const Matrix2d& a, const Matrix2d& b)
    {
        return make(a.m[0] * b.m[0] + a.m[1] * b.m[2], a.m[0] * b.m[1] + a.m[1] * b.m[3],
                    a.m[2] * b.m[0] + a.m[3] * b.m[2], a.m[2] * b.m[1] + a.m[3] * b.m[3],
                    a.m[4] * b.m[0] + a.m[5] * b.m[2] + b.m[4], a.m[4] * b.m[1] + a.m[5] * b.m[3] + b.m[5]);
    }
};

} // namespace param
