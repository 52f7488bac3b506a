#include "platform/common/canvas_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/common/canvas.h"
#include "platform/common/canvas_blend.h"

namespace {

using canvasblend::OpaqueBlack;
using canvasblend::SolidBlend;

inline std::uint32_t* rowOf(std::uint32_t* pixels, int y) {
    return pixels + static_cast<std::ptrdiff_t>(y) * ScreenWidth;
}

// Narrows the steps [first, last] of a line to those whose coordinate
// p + d * i / span stays within -1..size on one axis.
void keepStepsOnScreen(long long p, long long d, long long span, int size, long long& first, long long& last) {
    if (d == 0) {
        if (p < -1 || p > size) last = -1;
        return;
    }
    double ta = (-1.0 - static_cast<double>(p)) * static_cast<double>(span) / static_cast<double>(d);
    double tb =
        (static_cast<double>(size) - static_cast<double>(p)) * static_cast<double>(span) / static_cast<double>(d);
    if (ta > tb) std::swap(ta, tb);
    first = std::max(first, static_cast<long long>(std::floor(ta)));
    last = std::min(last, static_cast<long long>(std::ceil(tb)));
}

// std::floor for values well inside the range of long long, without the
// library call the baseline x86-64 instruction set needs for it.
inline long long floorOf(double v) {
    const long long t = static_cast<long long>(v);
    return t - (static_cast<double>(t) > v ? 1 : 0);
}

// Where step i of a line lands on one axis: p + d * i / span rounded half up,
// computed in doubles. This is the definition of the line's pixels.
inline double coordinateValue(long long p, double step, long long i) {
    return static_cast<double>(p) + step * static_cast<double>(i) + 0.5;
}
inline int coordinateAt(long long p, double step, long long i) {
    return static_cast<int>(floorOf(coordinateValue(p, step, i)));
}

// Walks p + floor((2 d i + span) / (2 span)) one step at a time in integers.
// Away from exact halves (remainder 0) it always agrees with coordinateAt,
// whose rounding error is far below 1 / (2 span) for coordinates within
// IntegerReach; at an exact half the doubles may land either way, so there
// the caller asks coordinateAt.
constexpr long long IntegerReach = 1LL << 20;

long long floorDivide(long long n, long long d) {
    const long long q = n / d;
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}

struct AxisWalk {
    long long p, q, r, qStep, rStep, twoSpan;
    double step;

    AxisWalk(long long start, long long d, long long span, long long i)
        : p(start), twoSpan(2 * span), step(static_cast<double>(d) / static_cast<double>(span)) {
        const long long n = 2 * d * i + span;
        q = floorDivide(n, twoSpan);
        r = n - q * twoSpan;
        qStep = floorDivide(2 * d, twoSpan);
        rStep = 2 * d - qStep * twoSpan;
    }
    int at(long long i) const { return r != 0 ? static_cast<int>(p + q) : coordinateAt(p, step, i); }
    void next() {
        q += qStep;
        r += rStep;
        if (r >= twoSpan) {
            r -= twoSpan;
            ++q;
        }
    }
};

// The rows a line may paint: all of them, or one band while a batch is drawn band by band.
int firstRow = 0, endRow = ScreenHeight;

// The rows a line that moves one column a step passes through, as runs of
// steps [from, to] on one row. Step i lies on row y1 + floor((2 dy i + span) /
// (2 span)); the run lengths come from the remainder of that division, so a
// run costs a few operations whatever its length. Exact halves are where the
// doubles of coordinateAt may round down instead: only at the first step of a
// run going down the screen, or the last of one going up, and checked there.
class RowRuns {
public:
    RowRuns(long long y1, long long dy, long long span)
        : y1_(y1), dy_(dy), span_(span), twoSpan_(2 * span), halves_(dy != 0 && halvesPossible()) {
        if (halves_) step_ = static_cast<double>(dy) / static_cast<double>(span);
    }

    template <typename Paint>
    void walk(long long first, long long last, Paint& paint) const {
        if (dy_ == 0) {
            paint(y1_, first, last);
        } else if (dy_ > 0) {
            if (halves_) {
                walkDown<true>(first, last, paint);
            } else {
                walkDown<false>(first, last, paint);
            }
        } else {
            if (halves_) {
                walkUp<true>(first, last, paint);
            } else {
                walkUp<false>(first, last, paint);
            }
        }
    }

private:
    // 2 dy i + span is a multiple of 2 span for some i only when span holds more
    // factors of two than dy; otherwise no step is an exact half.
    bool halvesPossible() const {
        const long long d = std::llabs(dy_);
        return (span_ & -span_) > (d & -d);
    }

    // At an exact half the true value is the row itself, so the doubles floor to it or to the row above.
    bool doublesRoundDown(long long i, long long row) const {
        return coordinateValue(y1_, step_, i) < static_cast<double>(row);
    }

    // Rows grow: the remainder climbs by 2 dy a step and wraps into the next row.
    // After the first row a row starts with a remainder below climb and holds
    // longest steps, or one fewer from shortFrom on; picking between the two
    // keeps the remainder's chain from row to row down to an add and a select.
    template <bool Halves, typename Paint>
    void walkDown(long long i, long long last, Paint& paint) const {
        const long long climb = 2 * dy_;
        const long long perRow = twoSpan_ / climb;
        const long long longest = perRow + 1;
        long long q = 0, r = span_, steps;  // steps on this row, from i on
        if (i == 0) {
            // The first row holds the first ceil(span / climb) steps.
            const long long half = perRow / 2;
            steps = half * climb == span_ ? half : half + 1;
        } else {
            const long long n = climb * i + span_;
            q = floorDivide(n, twoSpan_);
            r = n - q * twoSpan_;
            steps = (twoSpan_ - r + climb - 1) / climb;
        }
        long long row = y1_ + q;
        long long gain = steps * climb - twoSpan_;  // to the remainder, over the row
        const long long shortFrom = twoSpan_ - (longest - 1) * climb;
        const long long longGain = longest * climb - twoSpan_;
        for (;;) {
            long long from = i;
            if (Halves && r == 0 && doublesRoundDown(i, row)) {
                // This step stays on the row above; the rest of the run follows.
                paint(row - 1, i, i);
                ++from;
            }
            const long long next = i + steps;  // the first step on the next row
            if (next > last) {
                if (from <= last) paint(row, from, last);
                return;
            }
            if (from < next) paint(row, from, next - 1);
            i = next;
            ++row;
            r += gain;
            const bool short_ = r >= shortFrom;
            steps = short_ ? longest - 1 : longest;
            gain = short_ ? longGain - climb : longGain;
        }
    }

    // Rows shrink: the remainder falls by 2 |dy| a step and wraps into the row
    // above. After the first row a row starts with a remainder of at least
    // 2 span - fall and holds longest steps, or one fewer below shortUnder.
    template <bool Halves, typename Paint>
    void walkUp(long long i, long long last, Paint& paint) const {
        const long long fall = -2 * dy_;
        const long long perRow = twoSpan_ / fall;
        const long long longest = perRow + 1;
        long long q = 0, r = span_, steps;  // steps on this row, from i on
        if (i == 0) {
            // The first row holds the first floor(span / fall) + 1 steps.
            steps = perRow / 2 + 1;
        } else {
            const long long n = 2 * dy_ * i + span_;
            q = floorDivide(n, twoSpan_);
            r = n - q * twoSpan_;
            steps = r / fall + 1;
        }
        long long row = y1_ + q;
        long long gain = twoSpan_ - steps * fall;  // to the remainder, over the row
        const long long shortUnder = (longest - 1) * fall;
        const long long longGain = twoSpan_ - longest * fall;
        for (;;) {
            long long to = i + steps - 1;
            // An exact half on the run's last step: the doubles may put it on the next row up.
            bool lastMoves = false;
            if (Halves && r == (steps - 1) * fall && to <= last && doublesRoundDown(to, row)) {
                lastMoves = true;
                --to;
            }
            if (to >= last) {
                paint(row, i, last);
                return;
            }
            if (to >= i) paint(row, i, to);
            i = to + 1;
            --row;
            r = lastMoves ? twoSpan_ : r + gain;
            const bool short_ = r < shortUnder;
            steps = short_ ? longest - 1 : longest;
            gain = short_ ? longGain + fall : longGain;
        }
    }

    long long y1_, dy_, span_, twoSpan_;
    bool halves_;
    double step_ = 0.0;
};

// A wide line's runs, already cut to the screen's columns, gathered and then
// blended together: the colour's share of the blend is worked out once a line
// rather than once a run, and a trail's runs are only a few pixels long.
class RunPainter {
public:
    // Step i of the line is on column x1 + i going right, x1 - i going left.
    RunPainter(std::uint32_t* into, std::uint32_t colour, std::uint32_t alpha, long long x1, bool rightwards)
        : pixels_(into),
          colour_(colour),
          alpha_(alpha),
          x1_(x1),
          rightwards_(rightwards),
          firstRow_(firstRow),
          rows_(static_cast<std::size_t>(endRow - firstRow)) {}
    ~RunPainter() { flush(); }
    RunPainter(const RunPainter&) = delete;
    RunPainter& operator=(const RunPainter&) = delete;

    // Steps [from, to] of the line, on row y.
    void operator()(long long y, long long from, long long to) {
        if (static_cast<std::size_t>(y - firstRow_) >= rows_) return;
        if (count_ == Capacity) flush();
        const long long x = rightwards_ ? x1_ + from : x1_ - to;
        runs_[count_++] = {static_cast<std::uint32_t>(y) * ScreenWidth, static_cast<std::uint16_t>(x),
                           static_cast<std::uint16_t>(to - from + 1)};
    }

private:
    void flush() {
        canvasblend::blendSolidRuns(pixels_, runs_, static_cast<int>(count_), colour_, alpha_);
        count_ = 0;
    }

    static constexpr std::size_t Capacity = 256;
    std::uint32_t* pixels_;
    std::uint32_t colour_, alpha_;
    long long x1_;
    bool rightwards_;
    // Neither the row count nor the run count is an int or unsigned, which the
    // runs' own fields could alias: the compiler keeps both in registers.
    long long firstRow_;
    std::size_t rows_;
    canvasblend::RowRun runs_[Capacity];
    std::size_t count_ = 0;
};

// Narrows a wide line's steps to those that may land on the rows being drawn.
// Step i is on row y1 + floor((2 dy i + span) / (2 span)) but for exact halves,
// which the doubles may put one row further up; one step more at each end
// covers those, and the painter drops what falls outside.
void keepStepsOnRows(long long y1, long long dy, long long span, long long& first, long long& last) {
    const bool allRows = firstRow == 0 && endRow == ScreenHeight;
    const bool withinRows = std::min(y1, y1 + dy) >= firstRow && std::max(y1, y1 + dy) < endRow;
    if (dy == 0 || allRows || withinRows) return;
    const long long twoSpan = 2 * span;
    if (dy > 0) {
        first = std::max(first, -floorDivide(span - twoSpan * (firstRow - y1), 2 * dy) - 1);
        last = std::min(last, floorDivide(twoSpan * (endRow - y1) - span - 1, 2 * dy) + 1);
    } else {
        const long long fall = -2 * dy;
        first = std::max(first, floorDivide(span - twoSpan * (endRow - y1), fall));
        last = std::min(last, floorDivide(span - twoSpan * (firstRow - y1), fall) + 1);
    }
}

// More across than down: the major axis moves by exactly one pixel a step, so
// the line is a chain of horizontal runs, each painted in one go.
void wideLine(std::uint32_t* pixels, long long x1, long long y1, long long dx, long long dy, long long span,
              long long first, long long last, std::uint32_t colour, std::uint32_t alpha) {
    const long long sx = dx > 0 ? 1 : -1;
    // Cut the steps to the columns on screen, exactly.
    const long long lo = sx > 0 ? -x1 : x1 - (ScreenWidth - 1);
    const long long hi = sx > 0 ? ScreenWidth - 1 - x1 : x1;
    first = std::max(first, lo);
    last = std::min(last, hi);
    keepStepsOnRows(y1, dy, span, first, last);
    if (first > last) return;
    RunPainter paint(pixels, colour, alpha, x1, sx > 0);
    if (std::llabs(dy) == span) {
        // A diagonal: one pixel a row, every step exact.
        const long long sy = dy > 0 ? 1 : -1;
        for (long long i = first; i <= last; ++i) paint(y1 + sy * i, i, i);
        return;
    }
    RowRuns(y1, dy, span).walk(first, last, paint);
}

// More down than across: one pixel a row.
void tallLine(std::uint32_t* pixels, long long x1, long long y1, long long dx, long long dy, long long span,
              long long first, long long last, std::uint32_t colour, std::uint32_t alpha) {
    const long long sy = dy > 0 ? 1 : -1;
    const long long lo = sy > 0 ? firstRow - y1 : y1 - (endRow - 1);
    const long long hi = sy > 0 ? endRow - 1 - y1 : y1 - firstRow;
    first = std::max(first, lo);
    last = std::min(last, hi);
    if (first > last) return;
    AxisWalk x(x1, dx, span, first);
    const SolidBlend solid(colour, alpha);
    const std::uint32_t opaque = OpaqueBlack | colour;
    for (long long i = first; i <= last; ++i, x.next()) {
        const int xi = x.at(i);
        if (xi < 0 || xi >= ScreenWidth) continue;
        std::uint32_t& out = rowOf(pixels, static_cast<int>(y1 + sy * i))[xi];
        out = alpha == 255 ? opaque : solid.over(out);
    }
}

// The same pixels, one double computation each: for coordinates too far out
// for the integer walk.
void distantLine(std::uint32_t* pixels, long long x1, long long y1, long long dx, long long dy, long long span,
                 long long first, long long last, std::uint32_t colour, std::uint32_t alpha) {
    const double stepX = static_cast<double>(dx) / static_cast<double>(span);
    const double stepY = static_cast<double>(dy) / static_cast<double>(span);
    const SolidBlend solid(colour, alpha);
    for (long long i = first; i <= last; ++i) {
        const int x = coordinateAt(x1, stepX, i);
        const int y = coordinateAt(y1, stepY, i);
        if (x < 0 || y < firstRow || x >= ScreenWidth || y >= endRow) continue;
        std::uint32_t& out = rowOf(pixels, y)[x];
        out = alpha == 255 ? (OpaqueBlack | colour) : solid.over(out);
    }
}

bool withinIntegerReach(int x1, int y1, int x2, int y2) {
    return std::llabs(x1) < IntegerReach && std::llabs(y1) < IntegerReach && std::llabs(x2) < IntegerReach &&
           std::llabs(y2) < IntegerReach;
}

// Fills the pixels whose centres lie inside the convex polygon.
void fillConvexPolygon(std::uint32_t* pixels, const double* xs, const double* ys, int n, std::uint32_t colour,
                       std::uint32_t alpha) {
    double top = ys[0], bottom = ys[0];
    for (int i = 1; i < n; ++i) {
        top = std::min(top, ys[i]);
        bottom = std::max(bottom, ys[i]);
    }
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
    const int y1 = std::min(ScreenHeight - 1, static_cast<int>(std::floor(bottom - 0.5)));
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        double left = 1e18, right = -1e18;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const double ya = ys[i], yb = ys[j];
            if ((cy < ya && cy < yb) || (cy > ya && cy > yb) || ya == yb) continue;
            const double x = xs[i] + (cy - ya) * (xs[j] - xs[i]) / (yb - ya);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (left > right) continue;
        const double firstX = std::ceil(left - 0.5);
        const double lastX = std::floor(right - 0.5);
        if (firstX > lastX || lastX < 0 || firstX >= ScreenWidth) continue;
        canvasFillSpan(pixels, y, static_cast<int>(std::max(firstX, 0.0)),
                       static_cast<int>(std::min(lastX, double(ScreenWidth))) + 1, colour, alpha);
    }
}

// Cuts the segment to the screen grown by margin, keeping its direction.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double margin) {
    const double p0[2] = {x1, y1};
    const double d[2] = {x2 - x1, y2 - y1};
    const double lo[2] = {-margin, -margin};
    const double hi[2] = {ScreenWidth + margin, ScreenHeight + margin};
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0.0) {
            if (p0[axis] < lo[axis] || p0[axis] > hi[axis]) return false;
            continue;
        }
        double ta = (lo[axis] - p0[axis]) / d[axis];
        double tb = (hi[axis] - p0[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    x1 = p0[0] + d[0] * t0;
    y1 = p0[1] + d[1] * t0;
    x2 = p0[0] + d[0] * t1;
    y2 = p0[1] + d[1] * t1;
    return true;
}

}  // namespace

void canvasFillSpan(std::uint32_t* pixels, int y, int x0, int x1, std::uint32_t colour, std::uint32_t alpha) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, ScreenWidth);
    if (y < 0 || y >= ScreenHeight || x0 >= x1) return;
    std::uint32_t* out = rowOf(pixels, y);
    const std::uint32_t c = OpaqueBlack | colour;
    if (alpha == 255) {
        std::fill(out + x0, out + x1, c);
    } else if (alpha > 0) {
        canvasblend::blendSolid(out + x0, x1 - x0, c, alpha);
    }
}

bool canvasPrepareThinLine(int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha, ThinLine& line) {
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const long long span = std::max(std::llabs(dx), std::llabs(dy));
    if (span == 0 || alpha == 0) return false;
    long long first = 0, last = span - 1;
    const bool wholeOnScreen = std::min(x1, x2) >= 0 && std::max(x1, x2) < ScreenWidth && std::min(y1, y2) >= 0 &&
                               std::max(y1, y2) < ScreenHeight;
    if (!wholeOnScreen) {
        keepStepsOnScreen(x1, dx, span, ScreenWidth, first, last);
        keepStepsOnScreen(y1, dy, span, ScreenHeight, first, last);
        if (first > last) return false;
    }
    line = ThinLine{x1,
                    y1,
                    x2,
                    y2,
                    colour,
                    alpha,
                    first,
                    last,
                    std::max(std::min(y1, y2), 0),
                    std::min(std::max(y1, y2), ScreenHeight - 1)};
    return line.top <= line.bottom;
}

void canvasDrawThinLineRows(std::uint32_t* pixels, const ThinLine& line, int rowFrom, int rowTo) {
    firstRow = std::max(rowFrom, 0);
    endRow = std::min(rowTo, ScreenHeight);
    const long long dx = static_cast<long long>(line.x2) - line.x1;
    const long long dy = static_cast<long long>(line.y2) - line.y1;
    const long long span = std::max(std::llabs(dx), std::llabs(dy));
    if (firstRow >= endRow) {
        // nothing to draw
    } else if (!withinIntegerReach(line.x1, line.y1, line.x2, line.y2)) {
        distantLine(pixels, line.x1, line.y1, dx, dy, span, line.first, line.last, line.colour, line.alpha);
    } else if (std::llabs(dx) == span) {
        wideLine(pixels, line.x1, line.y1, dx, dy, span, line.first, line.last, line.colour, line.alpha);
    } else {
        tallLine(pixels, line.x1, line.y1, dx, dy, span, line.first, line.last, line.colour, line.alpha);
    }
    firstRow = 0;
    endRow = ScreenHeight;
}

// Chained segments share their end points; leaving out the last keeps a shared point from being blended twice.
void canvasThinLine(std::uint32_t* pixels, int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha) {
    canvasThinLineInRows(pixels, x1, y1, x2, y2, colour, alpha, 0, ScreenHeight);
}

void canvasThinLineInRows(std::uint32_t* pixels, int x1, int y1, int x2, int y2, std::uint32_t colour,
                          std::uint32_t alpha, int rowFrom, int rowTo) {
    ThinLine line;
    if (canvasPrepareThinLine(x1, y1, x2, y2, colour, alpha, line))
        canvasDrawThinLineRows(pixels, line, rowFrom, rowTo);
}

void canvasThickLine(std::uint32_t* pixels, int x1, int y1, int x2, int y2, std::uint32_t colour, std::uint32_t alpha,
                     int thickness) {
    if (alpha == 0) return;
    double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    if (!clipSegment(ax, ay, bx, by, thickness + 2.0)) return;
    const double length = std::hypot(bx - ax, by - ay);
    if (length == 0.0) return;
    const double nx = -(by - ay) / length * thickness / 2.0;
    const double ny = (bx - ax) / length * thickness / 2.0;
    const double xs[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
    const double ys[4] = {ay + ny, by + ny, by - ny, ay - ny};
    fillConvexPolygon(pixels, xs, ys, 4, colour, alpha);
}
