// raster.h: the small anti-aliased 2-D rasteriser behind icongen.
//
// An icon is a list of operations on one 128 x 128 coverage canvas. Every shape is a signed distance
// function (negative inside) in pixels, with a bounding box; an operation strokes the shape's outline at
// a width or fills its inside, adding coverage or cutting it away, optionally clipped to another shape.
// Each pixel takes 4 x 4 samples; a sample's coverage ramps over a quarter pixel across the edge, so the
// result is smooth without blurring. Only plain arithmetic: the same inputs give the same bytes.
//
// Sections:
//   1. Points and boxes
//   2. Shapes (circles, polylines, polygons, rounded boxes, ellipses, arcs, unions)
//   3. The canvas and its operations
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace icongen {

// ---------------------------------------------------------------------------------------------------
// 1. Points and boxes
// ---------------------------------------------------------------------------------------------------

/// A point or vector in icon pixels (x right, y down).
struct P {
    double x = 0, y = 0;
};
inline P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
inline P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
inline P operator*(P a, double s) {
    return {a.x * s, a.y * s};
}
inline double dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
inline double length(P a) {
    return std::sqrt(dot(a, a));
}

constexpr double kPi = 3.14159265358979323846;
inline double rad(double degrees) {
    return degrees * kPi / 180.0;
}
/// The point at an angle on a circle; 0 degrees is right, 90 is down (image coordinates).
inline P polar(P c, double r, double degrees) {
    return {c.x + r * std::cos(rad(degrees)), c.y + r * std::sin(rad(degrees))};
}
/// p turned about c by an angle (clockwise on screen for positive degrees).
inline P rotate(P p, P c, double degrees) {
    const double s = std::sin(rad(degrees)), k = std::cos(rad(degrees));
    const P d = p - c;
    return {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
}
inline std::vector<P> rotate(std::vector<P> pts, P c, double degrees) {
    for (P& p : pts)
        p = rotate(p, c, degrees);
    return pts;
}
inline std::vector<P> translate(std::vector<P> pts, P d) {
    for (P& p : pts)
        p = p + d;
    return pts;
}
/// Mirror image of pts about the vertical line x = axis, in reverse order (to close a symmetric outline).
inline std::vector<P> mirrored(const std::vector<P>& pts, double axis) {
    std::vector<P> out;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it)
        out.push_back({2 * axis - it->x, it->y});
    return out;
}

/// An axis-aligned box.
struct Box {
    double x0 = std::numeric_limits<double>::max(), y0 = std::numeric_limits<double>::max();
    double x1 = std::numeric_limits<double>::lowest(), y1 = std::numeric_limits<double>::lowest();
    void add(P p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    void add(const Box& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    Box grown(double g) const { return {x0 - g, y0 - g, x1 + g, y1 + g}; }
    bool contains(P p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// ---------------------------------------------------------------------------------------------------
// 2. Shapes
// ---------------------------------------------------------------------------------------------------

/// A signed distance function (pixels, negative inside; open curves are never inside) and its bounds.
struct Shape {
    std::function<double(P)> sdf;
    Box box;
};

inline double segmentDistance(P p, P a, P b) {
    const P e = b - a, w = p - a;
    const double ee = dot(e, e);
    const double t = ee > 0 ? std::clamp(dot(w, e) / ee, 0.0, 1.0) : 0.0;
    return length(w - e * t);
}

/// A circle of radius r about c.
inline Shape circle(P c, double r) {
    return {[c, r](P p) { return length(p - c) - r; }, Box{c.x - r, c.y - r, c.x + r, c.y + r}};
}

/// An open polyline through pts (closed: back to the first point). Strokes get round caps and joins.
inline Shape polyline(std::vector<P> pts, bool closed = false) {
    Box box;
    for (P q : pts)
        box.add(q);
    if (closed && pts.size() > 2) pts.push_back(pts.front());
    return {[pts](P p) {
                double d = std::numeric_limits<double>::max();
                if (pts.size() == 1) return length(p - pts[0]);
                for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                    d = std::min(d, segmentDistance(p, pts[i], pts[i + 1]));
                return d;
            },
            box};
}

/// A straight line from a to b.
inline Shape line(P a, P b) {
    return polyline({a, b});
}

/// A filled polygon (even-odd inside) through pts.
inline Shape polygon(std::vector<P> pts) {
    Box box;
    for (P q : pts)
        box.add(q);
    return {[pts](P p) {
                double d = dot(p - pts[0], p - pts[0]);
                double s = 1.0;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
                    const P e = pts[j] - pts[i], w = p - pts[i];
                    const double t = std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
                    const P b = w - e * t;
                    d = std::min(d, dot(b, b));
                    const bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            box};
}

/// A box from (x0, y0) to (x1, y1) with corners rounded to radius r.
inline Shape roundBox(double x0, double y0, double x1, double y1, double r) {
    const P c{(x0 + x1) * 0.5, (y0 + y1) * 0.5};
    const P h{(x1 - x0) * 0.5 - r, (y1 - y0) * 0.5 - r};
    return {[c, h, r](P p) {
                const double qx = std::abs(p.x - c.x) - h.x, qy = std::abs(p.y - c.y) - h.y;
                const double outside = length({std::max(qx, 0.0), std::max(qy, 0.0)});
                return outside + std::min(std::max(qx, qy), 0.0) - r;
            },
            Box{x0, y0, x1, y1}};
}

/// A capsule: all points within r of the segment a-b.
inline Shape capsule(P a, P b, double r) {
    Box box;
    box.add(a), box.add(b);
    return {[a, b, r](P p) { return segmentDistance(p, a, b) - r; }, box.grown(r)};
}

/// Points on an ellipse about c with radii rx, ry turned by rot degrees, from angle a0 to a1 (degrees).
inline std::vector<P> ellipsePoints(P c, double rx, double ry, double rot, double a0, double a1, int steps) {
    std::vector<P> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = rad(a0 + (a1 - a0) * i / steps);
        pts.push_back(rotate(P{c.x + rx * std::cos(a), c.y + ry * std::sin(a)}, c, rot));
    }
    return pts;
}

/// A whole ellipse (fills and strokes alike).
inline Shape ellipse(P c, double rx, double ry, double rot = 0) {
    std::vector<P> pts = ellipsePoints(c, rx, ry, rot, 0, 360, 144);
    pts.pop_back();
    return polygon(pts);
}

/// An elliptic arc from a0 to a1 degrees (0 right, 90 down before the turn).
inline Shape ellipseArc(P c, double rx, double ry, double rot, double a0, double a1) {
    const int steps = std::max(8, static_cast<int>(std::abs(a1 - a0) / 2.5));
    return polyline(ellipsePoints(c, rx, ry, rot, a0, a1, steps));
}

/// A circular arc from a0 to a1 degrees.
inline Shape arc(P c, double r, double a0, double a1) {
    return ellipseArc(c, r, r, 0, a0, a1);
}

/// Everything inside any of the shapes.
inline Shape unite(std::vector<Shape> shapes) {
    Box box;
    for (const Shape& s : shapes)
        box.add(s.box);
    return {[shapes](P p) {
                double d = std::numeric_limits<double>::max();
                for (const Shape& s : shapes)
                    d = std::min(d, s.sdf(p));
                return d;
            },
            box};
}

/// Inside a but not inside b.
inline Shape subtract(Shape a, Shape b) {
    Box box = a.box;
    return {[a, b](P p) { return std::max(a.sdf(p), -b.sdf(p)); }, box};
}

// ---------------------------------------------------------------------------------------------------
// 3. The canvas and its operations
// ---------------------------------------------------------------------------------------------------

/// One icon being drawn: white ink of a single stroke weight on a transparent square.
class Canvas {
  public:
    static constexpr int kSize = 128;     ///< pixels per side
    static constexpr double kStroke = 8;  ///< the set's one stroke weight, pixels
    static constexpr double kGap = 5;     ///< clear space where one part passes in front of another

    /// Strokes the shape's outline (centred on it) at the set's weight, or at width.
    void stroke(const Shape& s, double width = kStroke) {
        ops_.push_back({s, width * 0.5, true, false, clip_});
    }
    /// Fills the inside of the shape.
    void fill(const Shape& s) { ops_.push_back({s, 0, false, false, clip_}); }
    /// Cuts away a band of the given width centred on the outline.
    void cutStroke(const Shape& s, double width) { ops_.push_back({s, width * 0.5, true, true, clip_}); }
    /// Cuts away the inside of the shape grown by grow pixels.
    void cutFill(const Shape& s, double grow = 0) { ops_.push_back({s, -grow, false, true, clip_}); }
    /// Cuts the clear space for a stroke that will pass in front of what is already drawn.
    void clearFor(const Shape& s) { cutStroke(s, kStroke + 2 * kGap); }
    /// Limits the following operations to the inside of the shape (until unclip).
    void clip(const Shape& s) { clip_ = std::make_shared<Shape>(s); }
    void unclip() { clip_.reset(); }

    /// Renders to 8-bit coverage, rows top first.
    std::vector<std::uint8_t> render() const {
        std::vector<std::uint8_t> out(kSize * kSize, 0);
        std::vector<Box> boxes;
        for (const Op& op : ops_)
            boxes.push_back(op.shape.box.grown(std::abs(op.halfWidth) + 1));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                double sum = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        const P p{x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0};
                        double v = 0;
                        for (std::size_t i = 0; i < ops_.size(); ++i) {
                            const Op& op = ops_[i];
                            if (!boxes[i].contains(p)) continue;
                            double d = op.shape.sdf(p);
                            d = op.stroke ? std::abs(d) - op.halfWidth : d + op.halfWidth;
                            if (op.clip) d = std::max(d, op.clip->sdf(p));
                            const double c = std::clamp(0.5 - d * 4.0, 0.0, 1.0);
                            v = op.erase ? std::min(v, 1.0 - c) : std::max(v, c);
                        }
                        sum += v;
                    }
                }
                out[y * kSize + x] = static_cast<std::uint8_t>(std::lround(sum / 16.0 * 255.0));
            }
        }
        return out;
    }

  private:
    struct Op {
        Shape shape;
        double halfWidth;  // strokes: half the width; fills: minus the growth
        bool stroke;
        bool erase;
        std::shared_ptr<Shape> clip;
    };
    std::vector<Op> ops_;
    std::shared_ptr<Shape> clip_;
};

}  // namespace icongen
