/*
 * Steps values and rotations by bounded amounts, and converts between Euler angles, quaternions
 * and column-major matrices. Each result depends on the arguments alone, as no state is shared.
 * The Euler, matrix and vector code all rest on one Hamilton sign convention, so a sign changed in
 * one place makes the others disagree. Conversions that need a unit quaternion normalise it
 * themselves, whereas slerp and the quaternion-vector product take their input as it comes.
 */
#include "platform/core/Math.h"

namespace platform {

Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
    const Vec3 d = target - current;
    const float len = d.magnitude();
    // Returning the target itself prevents overshoot and lets repeated calls end exactly on it.
    // The second test prevents division by a near-zero length when maxStep is smaller still. From
    // 0 to 10 along x with maxStep 3, the result is 3.
    if (len <= maxStep || len < 1e-12f) return target;
    return current + d / len * maxStep;
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // The cubic has zero slope at both ends, so motion starts and stops gently: t = 0.25 becomes
    // 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float clampAngle(float angle, float min, float max) {
    // At most one turn is added or removed. With limits -80 and 80, 370 becomes 10, but 350 is
    // left unwrapped and clamps to 80.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor turns a vector first. eulerAngles takes its formulas from this order,
    // so the two must change together.
    return qy * qx * qz;
}

Quat Quat::angleAxis(float deg, Vec3 axis) {
    // The sine and cosine below give a unit quaternion only for a unit axis, so callers may pass
    // an axis of another nonzero length.
    const Vec3 a = axis.normalized();
    const float h = deg * kDeg2Rad * 0.5f;
    const float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360 in float; this brings it
    // back to 0 and keeps the range half open.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::eulerAngles() const {
    const Quat q = normalized();
    // This is row 1, column 2 of the rotation matrix, which equals minus the sine of the x angle
    // for the y * x * z order.
    const float r12 = 2 * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ex = std::asin(sx);
        // Both atan2 arguments carry the same factor cos(ex), which is not negative in this branch
        // and so cancels out.
        ey = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        ex = sx > 0 ? kPi / 2 : -kPi / 2;
        // Here yaw and roll turn about the same axis, so only their combination can be recovered:
        // euler(90, 30, 10) reads back as about (90, 20, 0), the same rotation.
        ey = std::atan2(-2 * (q.x * q.z - q.w * q.y), 1 - 2 * (q.y * q.y + q.z * q.z));
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion too short to have a direction becomes the identity instead of dividing by zero.
    return m > 1e-12f ? Quat{x / m, y / m, z / m, w / m} : Quat{};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    // With t already doubled, this matches q * v * inverse(q) for a unit q only. A 90 degree turn
    // about y takes forward (0, 0, 1) to (1, 0, 0).
    return v + t * q.w + cross(u, t);
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from giving
    // acos an argument above 1.
    const float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    // Differences under roughly 0.16 degrees read as zero, because acos is very sensitive to
    // rounding near 1.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    // Negating b keeps its rotation but makes the blend follow the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero, so a normalised linear blend replaces
    // the division.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float th = std::acos(d);
    const float s = std::sin(th);
    const float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDeg) {
    const float a = angle(from, to);
    // Returning `to` also avoids dividing by a zero angle. For rotations 90 degrees apart and
    // maxDeg 30, slerp gets t = 1/3.
    if (a <= maxDeg || a < 1e-6f) return to;
    return slerp(from, to, maxDeg / a);
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    const Quat q = r.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 o;
    // Each rotation column is multiplied by one axis of the scale, so a point is scaled, then
    // rotated, then moved. The bottom row keeps the 0, 0, 0, 1 of a default Mat4.
    o.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    o.at(1, 0) = 2 * (xy + wz) * s.x;
    o.at(2, 0) = 2 * (xz - wy) * s.x;
    o.at(0, 1) = 2 * (xy - wz) * s.y;
    o.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    o.at(2, 1) = 2 * (yz + wx) * s.y;
    o.at(0, 2) = 2 * (xz + wy) * s.z;
    o.at(1, 2) = 2 * (yz - wx) * s.z;
    o.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    o.at(0, 3) = t.x;
    o.at(1, 3) = t.y;
    o.at(2, 3) = t.z;
    return o;
}

// The bottom row is ignored and nothing is divided by w, so this suits affine matrices, not
// projections.
Vec3 Mat4::multiplyPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaving out column 3 keeps translation away from directions; scale still applies, so the length
// may change.
Vec3 Mat4::multiplyVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 o;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(r, k) * b.at(k, c);
            o.at(r, c) = s;
        }
    return o;
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion (the classic MESA gluInvertMatrix form).
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // The first row of the adjugate in inv already holds the cofactors of column 0, so the
    // determinant needs just four products.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The threshold is absolute: a zero scale on one axis gives the identity, and so does a
    // uniform scale of 1e-7, whose determinant is about 1e-21.
    if (std::fabs(det) < 1e-20f) return Mat4{};
    Mat4 o;
    for (int i = 0; i < 16; ++i) o.m[i] = inv[i] / det;
    return o;
}

}  // namespace platform
