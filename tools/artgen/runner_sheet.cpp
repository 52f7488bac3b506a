// player.png: the courier, 30 frames in each of 8 pose rows, 128 x 128 per frame. The figure is
// a two-bone skeleton posed per frame and drawn as outlined capsules; every frame keeps the body
// inside the collision probes (x 32..85, y 64..128), with the lowest point on the bottom edge.
#include "artwork.h"
#include "canvas.h"
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints the courier's sprite sheet one cell at a time with cairo. For a row and column, frameLook
// picks the pose and its look, buildSkeleton turns the joint angles into points around a hip at
// the origin, and placeSkeleton shifts them so the lowest paint meets the bottom edge. drawFrame
// then paints that skeleton into a separate clipped cell and copies the cell to its place on the
// sheet. The drawing helpers pass nothing between them but the cairo context and its current path,
// so a helper has to use up the path it builds.
constexpr int Frame = 128;
// The timing in frameLook has the last column written in as 29.0 and, for row 6, as 10 plus 19.0,
// so a new column count needs those numbers changed too.
constexpr int Columns = 30;
// A row with no case in frameLook ends in its default branch and gets the plain Pose, so an added
// row needs a case there.
constexpr int Rows = 8;

// Straight leg, torso, neck and head add up to 25.5 + 16.5 + 2 + 12.8 = 56.8 before shoe and
// outline, against 63.5 between BoxTop and the bottom edge. Longer bones soon run into the clip.
constexpr double ThighLength = 13.0;
constexpr double ShinLength = 12.5;
constexpr double TorsoLength = 16.5;
constexpr double NeckLength = 2.0;
constexpr double HeadRadius = 6.4;
constexpr double UpperArmLength = 10.5;
constexpr double ForearmLength = 10.0;
// Added to a stroke's full width, so half of it shows on either side: the 9.0 torso is first
// stroked at 11.4 and keeps a 1.2 rim.
constexpr double OutlineWidth = 2.4;

// The box the body must stay in, a little inside the probes so anti-aliasing never leaks out.
constexpr double BoxLeft = 33.0;
constexpr double BoxRight = 84.0;
constexpr double BoxTop = 64.5;
// Leaves the slide a strip 28 pixels high; frameLook applies it to columns 0 to 10 of row 6.
constexpr double SlideTop = 100.0;
constexpr double HipX = 57.0;
// The slide throws the head about 23.5 behind the hip, and its painted radius is 7.6. From 66 the
// head's left edge lands near 35, inside BoxLeft; from HipX it would land near 26 and be cut.
constexpr double SlideHipX = 66.0;

constexpr Rgb jacket = hex(0x3d4596);
constexpr Rgb jacketFar = hex(0x282d6a);
constexpr Rgb trousers = hex(0x262b5e);
constexpr Rgb trousersFar = hex(0x1a1e47);
constexpr Rgb shoe = hex(0xdfe6ff);
constexpr Rgb shoeFar = hex(0x9aa3c8);
constexpr Rgb skin = hex(0xf2c9a5);
constexpr Rgb visor = hex(0x7df9ff);
constexpr Rgb rim = hex(0x8fa2ff);
constexpr Rgb scarfRed = hex(0xff4d6d);

// Joint angles in radians. Limbs: 0 = far side, 1 = near side. Thigh and upper arm angles are
// measured from straight down, positive towards the front (+x); knee bend folds the shin back,
// elbow bend folds the forearm forward. Lean tilts the torso forward from upright.
struct Pose {
    // The pose builders set just the fields they care about, so changing a default here also
    // changes the poses that leave it alone, such as the ankles in runPose.
    double lean = 0.15;
    double headTilt = 0.0;
    double thigh[2] = {0, 0};
    double knee[2] = {0.2, 0.2};
    double arm[2] = {0, 0};
    double elbow[2] = {1.2, 1.2};
    double ankle[2] = {0, 0};  // turns the shoe from square-to-the-shin, positive points the toe down-back
    double spin = 0.0;         // whole-body rotation, clockwise, for the flip
    double scarfLift = 0.25;   // angle of the scarf above the horizontal, trailing back
    double scarfWave = 0.25;
    double scarfLength = 24.0;
};

// Mixes two poses field by field: t = 0 gives a, t = 1 gives b, and values outside that range
// overshoot because nothing clamps them. Angles go the direct numeric way, with no wrap at a full
// turn. A field added to Pose must be added here too, or blended frames fall back to its default.
Pose blend(const Pose& a, const Pose& b, double t) {
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    Pose p;
    p.lean = lerp(a.lean, b.lean);
    p.headTilt = lerp(a.headTilt, b.headTilt);
    for (int i = 0; i < 2; ++i) {
        p.thigh[i] = lerp(a.thigh[i], b.thigh[i]);
        p.knee[i] = lerp(a.knee[i], b.knee[i]);
        p.arm[i] = lerp(a.arm[i], b.arm[i]);
        p.elbow[i] = lerp(a.elbow[i], b.elbow[i]);
        p.ankle[i] = lerp(a.ankle[i], b.ankle[i]);
    }
    p.spin = lerp(a.spin, b.spin);
    p.scarfLift = lerp(a.scarfLift, b.scarfLift);
    p.scarfWave = lerp(a.scarfWave, b.scarfWave);
    p.scarfLength = lerp(a.scarfLength, b.scarfLength);
    return p;
}

// Clamps first, so callers may pass times before the start or after the end of a move. The curve
// is flat at both ends, so a move starts and stops gently: 0.25 gives 0.156 and 0.5 gives 0.5.
double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

struct Point {
    double x, y;
};

// Since y grows downwards, angle 0 goes straight down, pi/2 goes straight forward, and anything
// between pi/2 and pi ends above the starting joint.
Point along(Point from, double angleFromDown, double length) {
    return {from.x + std::sin(angleFromDown) * length, from.y + std::cos(angleFromDown) * length};
}

// Joint positions of one frame, in frame pixels.
struct Skeleton {
    Point hip, shoulder, neck, head;
    Point knee[2], foot[2], toe[2], heel[2];
    Point elbow[2], hand[2];
};

// With y growing downwards a positive angle turns clockwise on screen: a point 10 to the right of
// the pivot, turned by pi/2, ends 10 below it.
Point rotateAbout(Point p, Point pivot, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = p.x - pivot.x, dy = p.y - pivot.y;
    return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

// Hands all 16 joints to fn by reference so it can move them. Both the spin and the placement go
// through this list, so a joint added to Skeleton but not listed here would stay behind near the
// origin.
template <typename Fn>
void forEachPoint(Skeleton& s, Fn fn) {
    for (Point* p : {&s.hip, &s.shoulder, &s.neck, &s.head}) fn(*p);
    for (int i = 0; i < 2; ++i) {
        for (Point* p : {&s.knee[i], &s.foot[i], &s.toe[i], &s.heel[i], &s.elbow[i], &s.hand[i]}) fn(*p);
    }
}

// Chains the joints outwards from a hip at (0, 0), so each depends on the one before it. The
// result is not yet in frame pixels; placeSkeleton has to run before it is drawn.
Skeleton buildSkeleton(const Pose& pose) {
    Skeleton s{};
    s.hip = {0, 0};
    s.shoulder = {std::sin(pose.lean) * TorsoLength, -std::cos(pose.lean) * TorsoLength};
    const double headAngle = pose.lean + pose.headTilt;
    s.neck = {s.shoulder.x + std::sin(headAngle) * NeckLength, s.shoulder.y - std::cos(headAngle) * NeckLength};
    s.head = {s.neck.x + std::sin(headAngle) * HeadRadius, s.neck.y - std::cos(headAngle) * HeadRadius};
    for (int i = 0; i < 2; ++i) {
        s.knee[i] = along(s.hip, pose.thigh[i], ThighLength);
        // The knee bend is taken off the thigh angle, which swings the shin backwards: a thigh at
        // 1.0 with a bend of 2.5 leaves the shin at -1.5, almost level behind the knee.
        const double shin = pose.thigh[i] - pose.knee[i];
        s.foot[i] = along(s.knee[i], shin, ShinLength);
        // The shoe points forward, square to the shin.
        const double toeAngle = -shin + pose.ankle[i];
        // For a vertical shin this is (1, 0), straight ahead. In the slide the shin of -1.5 and
        // ankle of 1.45 give 2.95, so the toe trails backwards instead.
        const Point forward = {std::cos(toeAngle), std::sin(toeAngle)};
        s.toe[i] = {s.foot[i].x + forward.x * 5.5, s.foot[i].y + forward.y * 5.5};
        s.heel[i] = {s.foot[i].x - forward.x * 1.5, s.foot[i].y - forward.y * 1.5};
        // The arms hang from a point 1.5 down the torso from its top, measured along the lean.
        const Point shoulderJoint = {s.shoulder.x - std::sin(pose.lean) * 1.5,
                                     s.shoulder.y + std::cos(pose.lean) * 1.5};
        s.elbow[i] = along(shoulderJoint, pose.arm[i], UpperArmLength);
        // The elbow bend is added, not subtracted as at the knee, so the forearm folds the
        // opposite way from the shin.
        s.hand[i] = along(s.elbow[i], pose.arm[i] + pose.elbow[i], ForearmLength);
    }
    // The turn comes last, on finished joints, so the limbs keep their pose relative to each
    // other. The pivot sits 4 below the middle of the unrotated torso, nearer the body's centre
    // than the hip or shoulder.
    if (pose.spin != 0.0) {
        const Point pivot = {(s.hip.x + s.shoulder.x) / 2, (s.hip.y + s.shoulder.y) / 2 + 4};
        forEachPoint(s, [&](Point& p) { p = rotateAbout(p, pivot, pose.spin); });
    }
    return s;
}

// Lowest painted y below each joint, so the shoes (or whatever is lowest) rest on the edge.
double lowestPaint(const Skeleton& s) {
    // The added numbers are roughly half the painted width at each joint, such as 3.2 for the 6.4
    // thigh and 4.5 for the 9.0 torso; the outline's half comes on top at the end. The scarf is
    // not counted, so a hanging tail never lifts the body.
    double lowest = s.head.y + HeadRadius;
    for (int i = 0; i < 2; ++i) {
        lowest = std::max({lowest, s.toe[i].y + 2.0, s.heel[i].y + 2.2, s.knee[i].y + 3.2, s.hand[i].y + 2.0});
    }
    lowest = std::max(lowest, s.hip.y + 4.5);
    return lowest + OutlineWidth / 2;
}

// Takes the middle between the outermost head, knee, shoe and hand. The scarf is left out, so its
// trailing length does not push the body forward.
double paintedCentreX(const Skeleton& s) {
    double left = s.head.x - HeadRadius, right = s.head.x + HeadRadius;
    for (int i = 0; i < 2; ++i) {
        for (Point p : {s.knee[i], s.toe[i], s.heel[i], s.hand[i]}) {
            left = std::min(left, p.x - 3);
            right = std::max(right, p.x + 3);
        }
    }
    return (left + right) / 2;
}

// Moves the whole skeleton by one offset, so its shape is unchanged. Afterwards lowestPaint equals
// Frame. Sideways, either the hip lands on hipX or the body's middle lands on 58.5, the centre of
// the box; hipX is ignored in the centred case.
void placeSkeleton(Skeleton& s, double hipX, bool centred) {
    const double dy = Frame - lowestPaint(s);
    const double dx = centred ? (BoxLeft + BoxRight) / 2 - paintedCentreX(s) : hipX - s.hip.x;
    forEachPoint(s, [&](Point& p) {
        p.x += dx;
        p.y += dy;
    });
}

// Strokes the same line twice, wide in the outline colour and then narrower in its own. The first
// stroke must preserve the path and the second must clear it, or the line would leak into the next
// shape.
void capsule(cairo_t* cr, Point a, Point b, double width, Rgb colour) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, width + OutlineWidth);
    setColour(cr, palette::outline);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    setColour(cr, colour);
    cairo_stroke(cr);
}

// Outlines the whole bent limb first, then paints the lower part with its own outline, then the
// upper part without one. That last stroke covers the lower part's outline where it runs into the
// joint, so no dark ring cuts across the knee or elbow.
void limbPair(cairo_t* cr, Point a, Point b, Point c, double w1, double w2, Rgb colour) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_line_to(cr, c.x, c.y);
    cairo_set_line_width(cr, std::max(w1, w2) + OutlineWidth);
    setColour(cr, palette::outline);
    cairo_stroke(cr);
    capsule(cr, b, c, w2, colour);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_set_line_width(cr, w1);
    setColour(cr, colour);
    cairo_stroke(cr);
}

void drawLeg(cairo_t* cr, const Skeleton& s, int i, bool near) {
    const Rgb cloth = near ? trousers : trousersFar;
    limbPair(cr, s.hip, s.knee[i], s.foot[i], 6.4, 5.2, cloth);
    // Painted after the leg, so the shoe and its outline lie over the end of the shin.
    capsule(cr, s.heel[i], s.toe[i], 3.6, near ? shoe : shoeFar);
}

void drawArm(cairo_t* cr, const Skeleton& s, int i, bool near) {
    const Point joint = {s.shoulder.x, s.shoulder.y + 1.5};
    limbPair(cr, joint, s.elbow[i], s.hand[i], 4.6, 4.0, near ? jacket : jacketFar);
    // Covers the round end of the sleeve; the smaller skin circle then leaves a dark ring 1.1
    // wide.
    fillCircle(cr, s.hand[i].x, s.hand[i].y, 3.0, palette::outline);
    fillCircle(cr, s.hand[i].x, s.hand[i].y, 1.9, near ? skin : scaled(skin, 0.7));
}

void drawTorso(cairo_t* cr, const Skeleton& s) {
    capsule(cr, s.hip, s.shoulder, 9.0, jacket);
    // A light seam down the front of the jacket catches the town's glow.
    const double dx = s.shoulder.x - s.hip.x, dy = s.shoulder.y - s.hip.y;
    // Never zero: the hip and shoulder are TorsoLength apart, and turning or shifting the skeleton
    // keeps that distance, so the division below is sound.
    const double len = std::hypot(dx, dy);
    const double nx = -dy / len * 3.0, ny = dx / len * 3.0;
    strokeLine(cr, s.hip.x - nx * 0.2 + dx * 0.15, s.hip.y - ny * 0.2 + dy * 0.15, s.shoulder.x - nx, s.shoulder.y - ny,
               1.4, rim, 0.9);
}

// Takes the lean as an argument instead of reading a pose, because in the flip the head must turn
// by lean plus spin; the head point alone carries no direction.
void drawHead(cairo_t* cr, const Skeleton& s, double lean) {
    const Point h = s.head;
    // The hood: a round head with its peak pulled back behind the neck.
    const double back = lean + M_PI;
    const Point peak = {h.x + std::sin(back) * 0.0 - std::cos(lean) * 7.5, h.y + std::sin(lean) * 7.5 + 1.5};
    (void)back;
    // The first pass paints the enlarged outline shape and the second the jacket-coloured hood
    // over it, so head and peak share one outline with no line between them.
    for (int pass = 0; pass < 2; ++pass) {
        const double grow = pass == 0 ? OutlineWidth / 2 : 0.0;
        cairo_new_path(cr);
        cairo_arc(cr, h.x, h.y, HeadRadius + grow, 0, 2 * M_PI);
        setColour(cr, pass == 0 ? palette::outline : jacket);
        cairo_fill(cr);
        cairo_move_to(cr, peak.x, peak.y);
        cairo_line_to(cr, h.x - std::cos(lean) * 1.0 + std::sin(lean) * (HeadRadius + grow),
                      h.y - std::cos(lean) * (HeadRadius + grow) - std::sin(lean) * 1.0);
        cairo_line_to(cr, h.x - std::cos(lean) * 2.0, h.y + 3.0);
        cairo_close_path(cr);
        // Stroking the triangle's edge widens it by grow on each side, 1.2 in the outline pass. In
        // the second pass the width is a mere 0.01, so the hood keeps its true size.
        cairo_set_line_width(cr, 2 * grow + 0.01);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // Face opening on the front of the hood, with the visor across it.
    const double fx = h.x + std::cos(lean) * 2.6 + std::sin(lean) * 0.4;
    const double fy = h.y + std::sin(lean) * 2.6 + 0.6;
    fillCircle(cr, fx, fy, 3.9, skin);
    cairo_save(cr);
    cairo_translate(cr, fx + std::cos(lean) * 0.8, fy - 1.0);
    cairo_rotate(cr, lean * 0.6);
    roundedRect(cr, -2.6, -1.2, 6.0, 2.6, 1.2);
    setColour(cr, visor);
    cairo_fill(cr);
    cairo_restore(cr);
}

struct ScarfStyle {
    Rgb colour;
    double phase;
};

// A ribbon trailing back from the neck in two tails; the wave runs along it from neck to tail.
void scarfSpine(const Skeleton& s, const Pose& pose, const ScarfStyle& style, double angleOffset, double length,
                Point* spine, int segments) {
    // Both tails start here, which lets one knot cover both beginnings. The spine array must have
    // room for segments + 1 points.
    spine[0] = {s.neck.x - 1.0, s.neck.y + 1.5};
    const double step = length / segments;
    for (int i = 1; i <= segments; ++i) {
        // Grows from just above 0 near the neck to 1 at the tip, so the scarf is steady where it
        // is tied and swings most at its end. This local hides the function of the same name.
        const double along = i / double(segments);
        // Pi points straight back and a positive lift turns the ribbon upwards. The body's spin is
        // not part of the angle, so in the flip the scarf keeps trailing back while the neck
        // circles.
        const double angle =
            M_PI + pose.scarfLift + angleOffset + pose.scarfWave * std::sin(style.phase - 0.8 * i) * along;
        spine[i] = {spine[i - 1].x + std::cos(angle) * step, spine[i - 1].y + std::sin(angle) * step};
    }
}

// Builds one closed outline: down one side from neck to tip, then back along the other. It leaves
// the path for the caller to fill, and grow pushes both sides outwards for the dark rim.
void ribbonPath(cairo_t* cr, const Point* spine, int segments, double baseHalf, double tipHalf, double grow) {
    cairo_new_path(cr);
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k <= segments; ++k) {
            const int i = side == 0 ? k : segments - k;
            // The direction at a point comes from its two neighbours, clamped at the ends, which
            // keeps the ribbon's width even through bends.
            const Point a = spine[std::max(0, i - 1)], b = spine[std::min(segments, i + 1)];
            // The tiny addition avoids dividing by zero when neighbouring points coincide, as they
            // would for a scarf of no length.
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy) + 1e-9;
            const double half = baseHalf + (tipHalf - baseHalf) * i / segments + grow;
            const double sign = side == 0 ? 1.0 : -1.0;
            const double px = spine[i].x - dy / len * half * sign, py = spine[i].y + dx / len * half * sign;
            if (k == 0 && side == 0) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
    }
    cairo_close_path(cr);
}

void drawScarf(cairo_t* cr, const Skeleton& s, const Pose& pose, const ScarfStyle& style) {
    constexpr int Segments = 9;
    Point upper[Segments + 1], lower[Segments + 1];
    scarfSpine(s, pose, style, 0.0, pose.scarfLength, upper, Segments);
    ScarfStyle late = style;
    // The second tail waves a little later, hangs 0.3 radians lower and has 72 percent of the
    // length, so the two do not move as one.
    late.phase -= 1.1;
    scarfSpine(s, pose, late, -0.3, pose.scarfLength * 0.72, lower, Segments);
    // Both outlines go down before either colour, so the upper tail's rim does not draw a dark
    // line across the lower tail.
    for (const Point* spine : {lower, upper}) {
        ribbonPath(cr, spine, Segments, 2.6, 1.3, OutlineWidth / 2);
        setColour(cr, palette::outline);
        cairo_fill(cr);
    }
    ribbonPath(cr, lower, Segments, 2.4, 1.1, 0);
    setColour(cr, scaled(style.colour, 0.75));
    cairo_fill(cr);
    ribbonPath(cr, upper, Segments, 2.6, 1.3, 0);
    setColour(cr, style.colour);
    cairo_fill(cr);
    // The knot at the neck.
    fillCircle(cr, upper[0].x, upper[0].y, 3.8, palette::outline);
    fillCircle(cr, upper[0].x, upper[0].y, 2.8, style.colour);
}

// --- the poses ---------------------------------------------------------------------------

Pose runPose(double phase, double stride, double lean) {
    Pose p;
    p.lean = lean;
    p.scarfWave = 0.45;
    p.headTilt = -lean * 0.5;
    for (int i = 0; i < 2; ++i) {
        // The far side runs half a cycle apart from the near side, so one leg swings forward while
        // the other goes back.
        const double ph = phase + (i == 0 ? M_PI : 0.0);
        p.thigh[i] = 0.12 + stride * std::sin(ph);
        // The knee folds up to 1.5 shortly after the thigh starts forward and stays at 0.25 for
        // the other half of the cycle. The max is needed because a negative number raised to 1.3
        // is not a number.
        p.knee[i] = 0.25 + 1.25 * std::pow(std::max(0.0, std::cos(ph - 0.35)), 1.3);
        // The arm swings against the leg on its own side. Dividing by 0.55 makes the swing 0.75 at
        // that stride; the dash's 0.66 widens it to 0.9.
        p.arm[i] = -0.15 - 0.75 * stride * std::sin(ph) / 0.55;
        p.elbow[i] = 1.45 + 0.25 * std::sin(ph);
    }
    return p;
}

// A knee slide: knees lead along the roof, shins folded under, the torso thrown back almost flat
// so the whole body stays under the lowered probe.
Pose slidePose(double settle) {
    Pose p;
    // Leaning back by pi/2, about 1.57, would be fully flat, so settling takes the torso from 1.5
    // to 1.54 and stops just short of it.
    p.lean = -1.5 - 0.04 * settle;
    p.headTilt = 0.55;
    p.thigh[1] = 1.0;
    p.knee[1] = 2.5;
    p.thigh[0] = 0.88;
    p.knee[0] = 2.35;
    p.arm[1] = 2.1;
    p.elbow[1] = -0.6;
    p.arm[0] = 0.7;
    p.elbow[0] = 0.9;
    p.ankle[0] = p.ankle[1] = 1.45;
    p.scarfLift = 0.0;
    p.scarfWave = 0.12;
    p.scarfLength = 12.0;
    return p;
}

Pose tuckPose() {
    Pose p;
    p.lean = 0.35;
    p.headTilt = 0.35;
    // Past pi/2 the thighs point above the hip, here lifting the knees about 5.4 over it.
    p.thigh[0] = p.thigh[1] = 2.0;
    p.knee[0] = p.knee[1] = 2.55;
    p.arm[0] = p.arm[1] = 1.1;
    p.elbow[0] = p.elbow[1] = 1.3;
    p.scarfLift = 0.5;
    p.scarfWave = 0.3;
    p.scarfLength = 20.0;
    return p;
}

Pose fallPose(double phase) {
    Pose p;
    p.lean = 0.12;
    p.headTilt = 0.1;
    // The limbs sway by small sines with different offsets so they do not move together. The sines
    // repeat over one turn of phase, so the row loops, and phase 0 is the pose the jump and flip
    // end on.
    p.thigh[1] = 0.55 + 0.08 * std::sin(phase);
    p.knee[1] = 1.0;
    p.thigh[0] = -0.15 + 0.08 * std::sin(phase + 1.0);
    p.knee[0] = 0.55;
    p.arm[1] = 1.9 + 0.12 * std::sin(phase + 0.5);
    p.elbow[1] = 0.6;
    p.arm[0] = 2.2 + 0.12 * std::sin(phase + 2.0);
    p.elbow[0] = 0.5;
    p.scarfLift = 0.85;
    p.scarfWave = 0.35;
    p.scarfLength = 22.0;
    return p;
}

Pose standPose(double phase) {
    Pose p;
    // Runs between 0 and 1 and drives both the lean and the near arm, so they move together as one
    // breath.
    const double breath = 0.5 + 0.5 * std::sin(phase);
    p.lean = 0.06 + 0.05 * breath;
    p.headTilt = -0.02;
    p.thigh[1] = 0.1;
    p.knee[1] = 0.12;
    p.thigh[0] = -0.08;
    p.knee[0] = 0.08;
    p.arm[1] = 0.15 + 0.05 * breath;
    p.elbow[1] = 0.35;
    p.arm[0] = -0.1;
    p.elbow[0] = 0.3;
    // A negative lift turns the trailing scarf downwards, so it hangs while the courier stands.
    p.scarfLift = -0.55;
    p.scarfWave = 0.3;
    p.scarfLength = 20.0;
    return p;
}

struct FrameLook {
    Pose pose;
    double hipX = HipX;
    Rgb scarf = scarfRed;
    double scarfPhase = 0;
    bool glowing = false;
    bool streaks = false;
    double top = BoxTop;   // nothing is painted above this line
    bool centred = false;  // centre the painted body in the box instead of placing the hip
};

FrameLook frameLook(int row, int col) {
    FrameLook look;
    // Divides by Columns, not by the last index, so column 30 would equal column 0 and a looping
    // row does not show the same frame twice.
    const double phase = 2 * M_PI * col / Columns;
    // The scarf's phase is a whole multiple of the frame phase here and in the rows that override
    // it, which lets the wave close at the end of the loop.
    look.scarfPhase = phase * 2;
    switch (row) {
        case 0:
        case 2:
            look.pose = runPose(phase, 0.55, 0.2);
            break;
        case 1:
            look.pose = runPose(phase, 0.66, 0.42);
            look.pose.scarfLift = 0.1;
            look.pose.scarfWave = 0.22;
            look.pose.scarfLength = 25.0;
            look.hipX = HipX - 1;
            look.scarf = palette::halo;
            look.glowing = true;
            look.streaks = true;
            break;
        case 3:
            look.pose = fallPose(phase);
            break;
        case 4: {
            // Unlike phase, this reaches exactly 1 in the last column, so the move ends fully on
            // its final pose. The launch blend covers columns 0 to 5, the hold 6 to 18 and the
            // change to falling 19 to 29.
            const double t = col / 29.0;
            Pose launch = runPose(M_PI * 0.5, 0.5, 0.25);
            launch.arm[1] = 2.0;
            launch.arm[0] = 0.6;
            Pose rising = tuckPose();
            rising.thigh[0] = 0.5;
            rising.knee[0] = 1.4;
            rising.thigh[1] = 1.5;
            rising.knee[1] = 2.0;
            rising.lean = 0.2;
            rising.headTilt = -0.1;
            rising.arm[1] = 2.4;
            rising.arm[0] = -0.7;
            rising.elbow[0] = 0.6;
            if (t < 0.2) look.pose = blend(launch, rising, smooth(t / 0.2));
            else if (t < 0.65) look.pose = rising;
            else look.pose = blend(rising, fallPose(0), smooth((t - 0.65) / 0.35));
            break;
        }
        case 5: {
            const double t = col / 29.0;
            Pose start = fallPose(0);
            start.arm[1] = start.arm[0] = 2.2;
            Pose tuck = tuckPose();
            if (t < 0.15) look.pose = blend(start, tuck, smooth(t / 0.15));
            else if (t < 0.8) look.pose = tuck;
            else look.pose = blend(tuck, fallPose(0), smooth((t - 0.8) / 0.2));
            // Set after the blends, which replace the whole pose. The turn starts in column 3 and
            // is complete by column 25, while the tuck opens from column 24; smooth holds it at 0
            // before and at one full turn after.
            look.pose.spin = 2 * M_PI * smooth((t - 0.08) / 0.78);
            // Turning about the torso carries the hip around with it, so pinning the hip would
            // make the body swing from side to side.
            look.centred = true;
            break;
        }
        case 6:
            if (col <= 10) {
                // The torso settles over columns 0 to 8 and holds to column 10, which is the pose
                // the rise below starts from.
                look.pose = slidePose(std::min(1.0, col / 8.0));
                look.top = SlideTop;
                look.hipX = SlideHipX;
            } else {
                const double t = smooth((col - 10) / 19.0);
                // Ends in the last column on the pose that opens the normal run, with the hip
                // eased back to HipX, so the run can follow without a jump.
                look.pose = blend(slidePose(1.0), runPose(0.0, 0.55, 0.2), t);
                look.hipX = SlideHipX + (HipX - SlideHipX) * t;
            }
            look.scarfPhase = phase * 3;
            break;
        case 7:
            look.pose = standPose(phase);
            look.scarfPhase = phase;
            break;
        default:
            break;
    }
    return look;
}

void drawStreaks(cairo_t* cr, int col) {
    const double ys[4] = {76, 90, 104, 117};
    for (int i = 0; i < 4; ++i) {
        // Stays below 12, so x2 lies between 40 and 52 and is always right of x1. In column 0 the
        // shifts are 0, 7, 2 and 9, which staggers the streak ends.
        const double shift = std::fmod(col * 3.1 + i * 7.0, 12.0);
        const double x1 = 33, x2 = 52 - shift;
        cairo_pattern_t* fade = cairo_pattern_create_linear(x1, 0, x2, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, palette::halo.r, palette::halo.g, palette::halo.b, 0.0);
        cairo_pattern_add_color_stop_rgba(fade, 1, palette::light.r, palette::light.g, palette::light.b, 1.0);
        cairo_set_source(cr, fade);
        cairo_set_line_width(cr, i % 2 ? 1.6 : 2.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, x1, ys[i]);
        cairo_line_to(cr, x2, ys[i]);
        cairo_stroke(cr);
        // The context holds its own reference to the pattern, so releasing ours after the stroke
        // just avoids a leak per streak.
        cairo_pattern_destroy(fade);
    }
}

// Paints from back to front: far limbs, scarf, torso, head, then near limbs. Changing the order
// changes what covers what. It is run once for the halo and again for the visible figure, so it
// must not alter the skeleton or the look.
void drawFigure(cairo_t* cr, const Skeleton& s, const FrameLook& look) {
    drawArm(cr, s, 0, false);
    drawLeg(cr, s, 0, false);
    drawScarf(cr, s, look.pose, {look.scarf, look.scarfPhase});
    drawTorso(cr, s);
    drawHead(cr, s, look.pose.lean + look.pose.spin);
    drawLeg(cr, s, 1, true);
    drawArm(cr, s, 1, true);
}

void drawFrame(cairo_t* sheet, int row, int col) {
    const FrameLook look = frameLook(row, col);
    Skeleton s = buildSkeleton(look.pose);
    placeSkeleton(s, look.hipX, look.centred);

    cairo_surface_t* cell = newSurface(Frame, Frame);
    cairo_t* cr = cairo_create(cell);
    // Set before any painting on this context, so halo, streaks and figure are all held to the
    // box, and the scarf is cut here if it trails too far.
    cairo_rectangle(cr, BoxLeft, look.top, BoxRight - BoxLeft, Frame - look.top);
    cairo_clip(cr);
    // A thin cold rim keeps the dark courier apart from the dark town; the dash glows gold.
    if (look.glowing)
        paintHalo(
            cr, [&](cairo_t* lc) { drawFigure(lc, s, look); }, palette::halo, 0.8, 5);
    else
        paintHalo(
            cr, [&](cairo_t* lc) { drawFigure(lc, s, look); }, palette::litTrim, 0.9, 3);
    // Between halo and figure, so the streaks lie over the glow but behind the body.
    if (look.streaks) drawStreaks(cr, col);
    drawFigure(cr, s, look);
    cairo_destroy(cr);

    cairo_set_source_surface(sheet, cell, col * Frame, row * Frame);
    cairo_paint(sheet);
    // The sheet's context still refers to the cell as its source, and cairo keeps the surface
    // alive until that source is replaced.
    cairo_surface_destroy(cell);
}

}  // namespace

cairo_surface_t* drawRunnerSheet() {
    cairo_surface_t* surface = newSurface(Columns * Frame, Rows * Frame);
    cairo_t* cr = cairo_create(surface);
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col) drawFrame(cr, row, col);
    }
    // Only the context is released; the finished surface, 3840 x 1024, goes to the caller, who has
    // to destroy it.
    cairo_destroy(cr);
    return surface;
}
