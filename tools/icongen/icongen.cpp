// icongen: draws the game's interface icons and packs them into one atlas.
//
// Every icon is white ink on a transparent 128 x 128 square (the game tints it), drawn from plain vector
// shapes with one stroke weight (raster.h): outlines with round caps and joins, solid ink only for small
// parts (dots, pads, flames). Content keeps inside 12..116 so icons line up in a row. Usage:
//   icongen <output folder>    writes atlas.png and atlas.json (name -> [x, y, w, h], pixels, y down)
//   icongen --app-icon <folder> writes the desktop's application icon in colour, one PNG per size in
//                              <folder>/<N>x<N>/apps/worldbreaker.png (the hicolor theme's layout)
// The same build writes the same bytes (scripts/make-icons --check compares them).
//
// Sections:
//   1. Helpers
//   2. Planets
//   3. Weapons
//   4. Tools
//   5. Settings and HUD
//   6. Frames (sprites for nine-slice backgrounds)
//   7. Achievements
//   8. The atlas
//   9. The application icon

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "raster.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

using namespace icongen;
using Draw = void (*)(Canvas&);

// ---------------------------------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------------------------------

constexpr P kC{64, 64};
// Ink reaches half of this to either side of a shape's centre line, which is why margins in this
// file are written as kW * 0.5 plus a gap.
constexpr double kW = Canvas::kStroke;

/// An open arrowhead whose tip is at tip, pointing along the direction of dir.
void arrowHead(Canvas& c, P tip, P dir, double size = 18) {
    // dir may have any length, as in achStarCrash's {1, 1}, but not zero, because it is divided by
    // its own length here.
    const P d = dir * (1.0 / length(dir));
    // back lies size behind the tip, and turning it 45 degrees either way about the tip gives two
    // barbs of that length with a right angle between them. hudBack's tip {24, 64} with size 40
    // puts the barb ends near {52, 36} and {52, 92}.
    const P back = tip - d * size;
    c.stroke(polyline({rotate(back, tip, 45), tip, rotate(back, tip, -45)}));
}

/// A planet outline: the disc most planet icons start from.
void globe(Canvas& c, double r = 42, P at = kC) {
    c.stroke(circle(at, r));
}

/// Limits the following parts to the inside of a globe, leaving the set's gap to its outline.
void insideGlobe(Canvas& c, double r = 42, P at = kC) {
    // The clip stays on after this returns, so a caller that goes on to draw outside the globe
    // must call unclip first. planetEarth leaves it on because the land is the last thing it
    // draws.
    c.clip(circle(at, r - kW * 0.5 - Canvas::kGap));
}

/// A spiral about c from radius r0 to r1 over turns, starting at angle a0.
std::vector<P> spiral(P c, double r0, double r1, double turns, double a0) {
    std::vector<P> pts;
    // Ninety steps a turn is one point every 4 degrees. turns has to give at least one step, since
    // the loop divides by steps.
    const int steps = static_cast<int>(turns * 90);
    // Running to steps inclusive puts the last point at r1 exactly. r1 may be smaller than r0,
    // which winds the spiral inwards as hudSlow does.
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        pts.push_back(polar(c, r0 + (r1 - r0) * t, a0 + 360.0 * turns * t));
    }
    return pts;
}

/// A quadratic Bezier curve from a to b bending towards k.
std::vector<P> curve(P a, P k, P b, int steps = 24) {
    std::vector<P> pts;
    // The weights add up to 1 at each t, so the curve starts on a and ends on b but only leans
    // towards k. The shield side {104, 60}, {102, 96}, {64, 114} passes its middle at {93, 91.5}.
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        pts.push_back(a * (u * u) + k * (2 * u * t) + b * (t * t));
    }
    return pts;
}

/// A lumpy rock: n corners about c at radius r, each pushed in or out by the pattern.
std::vector<P> rock(P c, double r, const std::vector<double>& lumps, double a0 = -90) {
    std::vector<P> pts;
    // The number of corners is the length of lumps, and each entry is a factor on r. Five entries
    // give corners 72 degrees apart, and 0.8 pulls one in to four fifths of the radius.
    for (std::size_t i = 0; i < lumps.size(); ++i)
        pts.push_back(polar(c, r * lumps[i], a0 + 360.0 * i / lumps.size()));
    return pts;
}

/// A star outline with n points between radii outer and inner.
std::vector<P> star(P c, int n, double outer, double inner, double a0 = -90) {
    std::vector<P> pts;
    // Even points lie on the outer radius and odd ones on the inner, 180 / n degrees apart. With n
    // = 4 that is a corner every 45 degrees, starting with an outer one at a0.
    for (int i = 0; i < 2 * n; ++i)
        pts.push_back(polar(c, i % 2 ? inner : outer, a0 + 180.0 * i / n));
    return pts;
}

// ---------------------------------------------------------------------------------------------------
// 2. Planets
// ---------------------------------------------------------------------------------------------------

void planetRocky(Canvas& c) {
    globe(c);
    c.stroke(circle({52, 54}, 11));
    c.stroke(circle({82, 80}, 8));
    c.fill(circle({84, 45}, 5));
    c.fill(circle({46, 86}, 4.5));
}

void planetIce(Canvas& c) {
    // Polar caps reaching the rim.
    globe(c);
    // This clips at the outline's own radius instead of using insideGlobe, so the caps run into
    // the rim with no gap.
    c.clip(circle(kC, 42));
    // The cap polygons start from the canvas corners, far outside the disc. Just their jagged
    // inner edges and the clip decide what is seen, so the outer corners need no care.
    c.fill(
        polygon({{0, 0}, {128, 0}, {128, 36}, {100, 38}, {86, 32}, {66, 42}, {46, 34}, {30, 40}, {0, 36}}));
    c.fill(polygon({{0, 128}, {128, 128}, {128, 94}, {98, 90}, {80, 98}, {60, 88}, {42, 96}, {0, 92}}));

    c.unclip();
}

void planetMolten(Canvas& c) {
    globe(c);
    c.clip(circle(kC, 42));
    // The cracks start and end beyond the disc, which spans x 22 to 106, and the clip trims them
    // so that they meet the rim cleanly.
    c.stroke(polyline({{16, 56}, {38, 62}, {50, 48}, {70, 58}, {86, 46}, {112, 52}}));
    // This branch starts on {70, 58}, a corner of the crack above; move both together or it comes
    // loose.
    c.stroke(polyline({{70, 58}, {76, 74}}));
    c.stroke(polyline({{18, 88}, {42, 80}, {58, 92}, {80, 82}, {110, 86}}));
    // The drop's tip is about 58 px from the centre, outside the 42 px disc, so the clip has to go
    // before it is drawn.
    c.unclip();
    // A drop of lava flung from the surface.
    c.fill(polygon({{96, 16}, {104, 30}, {102, 36}, {96, 38}, {90, 36}, {88, 30}}));
}

void planetEarth(Canvas& c) {
    globe(c);
    insideGlobe(c);
    // Both land masses run past the globe on purpose. The clip turns their outer sides into coasts
    // that follow the rim at an even distance.
    c.fill(
        polygon({{28, 32}, {56, 26}, {60, 40}, {50, 50}, {54, 62}, {48, 80}, {40, 96}, {34, 78}, {26, 62}}));
    c.fill(polygon({{70, 30},
                    {100, 30},
                    {106, 48},
                    {96, 56},
                    {88, 52},
                    {92, 72},
                    {80, 100},
                    {70, 80},
                    {70, 62},
                    {78, 50},
                    {68, 44}}));
}

void planetGas(Canvas& c) {
    globe(c);
    // The bands are drawn across the whole canvas and cut to the disc here, so their ends need not
    // be worked out for each height.
    c.clip(circle(kC, 42));
    c.stroke(line({0, 44}, {128, 44}));
    // The middle band stops at x = 56 to leave room for the solid oval, whose left edge is at x =
    // 68.
    c.stroke(line({0, 64}, {56, 64}));
    c.stroke(line({0, 84}, {128, 84}));
    c.unclip();
    c.fill(ellipse({80, 64}, 12, 7));
}

void planetRinged(Canvas& c) {
    const double rot = -18;
    // Depth comes from the drawing order: far half of the ring, then the planet, then the near
    // half. With y down, angles 180 to 360 are the upper half, which is the far side.
    c.stroke(ellipseArc(kC, 58, 17, rot, 180, 360));
    // Takes away the part of the far half that the planet hides, with a margin around the planet's
    // outline. It must come before the globe is stroked, or it would remove that outline as well.
    c.cutFill(circle(kC, 32), kW * 0.5 + Canvas::kGap);
    globe(c, 32);
    c.clip(circle(kC, 32));
    c.stroke(line({0, 48}, {128, 48}));
    c.unclip();
    const Shape front = ellipseArc(kC, 58, 17, rot, 0, 180);
    // Clears a path through the planet's outline and band first, so the near half of the ring
    // reads as passing in front and doesn't merge with them.
    c.clearFor(front);
    c.stroke(front);
}

void planetMachine(Canvas& c) {
    globe(c);
    c.clip(circle(kC, 42));
    // Each trace enters from outside the disc and ends on the centre of one of the pads filled
    // below, so a trace's last point and its pad have to be changed together.
    c.stroke(polyline({{10, 50}, {42, 50}, {54, 38}}));
    c.stroke(polyline({{10, 76}, {58, 76}, {70, 88}, {86, 88}}));
    c.stroke(polyline({{118, 50}, {90, 50}, {78, 62}}));
    c.unclip();
    c.fill(circle({54, 38}, 7));
    c.fill(circle({86, 88}, 7));
    c.fill(circle({78, 62}, 7));
}

void planetBelt(Canvas& c) {
    c.stroke(circle(kC, 13));
    const std::vector<double> lumps[3] = {
        {1.0, 0.8, 1.05, 0.85, 0.95}, {0.9, 1.05, 0.8, 1.0, 0.9, 1.0}, {1.05, 0.85, 1.0, 0.8}};
    for (int i = 0; i < 8; ++i) {
        // Eight rocks sit 45 degrees apart. The start angle of 202 keeps them off the horizontal
        // and vertical axes.
        const double a = 202 + 45.0 * i;
        // A radius of 1 turns polar into a unit direction offset by the centre. The next line
        // takes the 64 off again and scales x by 50 and y by 22, which flattens the circle into a
        // tilted orbit. The first rock, at 202 degrees, lands near {17.6, 55.8}.
        const P at = polar(kC, 1, a);
        const P p{64 + 50 * (at.x - 64), 64 + 22 * (at.y - 64)};
        // With y down a positive sine is the lower, nearer side, so this runs from 6 at the back
        // to 9.5 at the front. The first rock gets about 7.1.
        const double size = 6.0 + 3.5 * (0.5 + 0.5 * std::sin(rad(a)));  // nearer rocks are bigger
        // i % 3 picks the lump pattern and also adds 0 to 2 px of radius, while the turn of 17
        // degrees per rock keeps repeats of a pattern from looking alike.
        c.fill(polygon(rock(p, size + (i % 3), lumps[i % 3], 17.0 * i)));
    }
}

void planetCustom(Canvas& c) {
    const P o{58, 70};
    globe(c, 38, o);
    // A pencil drawing on the planet, from the top right.
    const P tipAt{72, 56};
    const double angle = -45;
    // The pencil is laid out with its point at the origin and its body along +x, then turned and
    // moved. The turn is about {0, 0}, so it has to come before the move. The far end {54, 0}
    // lands near {110, 18}, at the top right.
    auto place = [&](std::vector<P> pts) { return translate(rotate(pts, {0, 0}, angle), tipAt); };
    const std::vector<P> body = place({{0, 0}, {16, -10}, {54, -10}, {54, 10}, {16, 10}});
    // The planet's outline is removed under the pencil before the pencil is stroked, otherwise it
    // would show through the open body.
    c.cutFill(polygon(body), kW * 0.5 + Canvas::kGap);
    c.stroke(polyline(body, true));
    // This line is where the taper meets the shaft, at the same x = 16 as the body's corners; the
    // next one marks a band near the blunt end.
    c.stroke(polyline(place({{16, -10}, {16, 10}})));
    c.stroke(polyline(place({{42, -10}, {42, 10}})));
}

void planetFlat(Canvas& c) {
    c.stroke(ellipse({64, 52}, 50, 18));
    // The underside has the same radii as the top, moved 18 px down, and only its near half is
    // drawn because the far half would be hidden. The two side lines join them at x = 64 - 50 and
    // 64 + 50.
    c.stroke(ellipseArc({64, 70}, 50, 18, 0, 0, 180));
    c.stroke(line({14, 52}, {14, 70}));
    c.stroke(line({114, 52}, {114, 70}));
    c.fill(polygon({{48, 56}, {58, 42}, {64, 48}, {72, 38}, {84, 56}}));
}

void planetDonut(Canvas& c) {
    c.stroke(ellipse(kC, 52, 34));
    // The hole is two arcs. This one is the lower part of an ellipse and dips to y = 65; the next
    // is the upper part of a smaller ellipse and rises to y = 60, so it sits inside the first and
    // reads as the inner wall.
    c.stroke(ellipseArc({64, 52}, 26, 13, 0, 10, 170));
    c.stroke(ellipseArc({64, 68}, 17, 8, 0, 200, 340));
}

void planetCube(Canvas& c) {
    // Six corners of a hexagon about 50 px from the centre, which is a cube seen along its
    // diagonal. The nearest corner falls on kC, so three lines from there complete the visible
    // faces.
    const P top{64, 14}, ur{108, 39}, lr{108, 89}, bottom{64, 114}, ll{20, 89}, ul{20, 39};
    c.stroke(polyline({top, ur, lr, bottom, ll, ul}, true));
    c.stroke(polyline({ul, kC, ur}));
    c.stroke(line(kC, bottom));
}

// ---------------------------------------------------------------------------------------------------
// 3. Weapons
// ---------------------------------------------------------------------------------------------------

/// Short rays around an impact point, skipping the directions listed.
void burst(Canvas& c, P at, double r0, double r1, const std::vector<double>& angles) {
    // Strokes one ray from r0 to r1 for each angle in the list, so the caller names the directions
    // it wants drawn.
    for (double a : angles)
        c.stroke(line(polar(at, r0, a), polar(at, r1, a)));
}

void weaponLaser(Canvas& c) {
    c.fill(circle({26, 102}, 10));
    // The beam runs at 45 degrees and stops about 6 px short of the burst's centre {90, 38}, which
    // lies on the same line. The rays start 13 px out, leaving the middle of the impact open.
    c.stroke(line({26, 102}, {86, 42}));
    burst(c, {90, 38}, 13, 24, {-90, -45, 0, 45, 180 + 45 + 45});
}

void weaponFreeze(Canvas& c) {
    const P at{74, 54};
    // Three full diameters 60 degrees apart make the six arms, since each line also covers the
    // opposite direction.
    for (double a : {-90.0, -30.0, 30.0}) {
        const P p0 = polar(at, 36, a), p1 = polar(at, 36, a + 180);
        c.stroke(line(p0, p1));
        for (const P& end : {p0, p1}) {
            // The arm is 36 long, so this fraction puts mid 14 px in from the end. Turning the end
            // about mid by 45 degrees each way then gives barbs that are 14 px long and open
            // outwards. For the top arm the end is {74, 18}, mid is {74, 32} and the barbs finish
            // near {64, 22} and {84, 22}.
            const P mid = end + (at - end) * (14.0 / 36.0);
            c.stroke(polyline({rotate(end, mid, 45), mid, rotate(end, mid, -45)}));
        }
    }
    c.stroke(line({14, 114}, {30, 98}));
    c.stroke(line({22, 84}, {30, 76}));
    c.stroke(line({44, 106}, {52, 98}));
}

void weaponGauss(Canvas& c) {
    c.stroke(line({14, 64}, {84, 64}));
    for (double x : {30.0, 50.0, 70.0}) {
        const Shape coil = ellipse({x, 64}, 7, 24);
        // Interrupts the rod around each coil, with 3 px clear on each side of the coil's stroke,
        // so the coil seems to wrap in front of it. Cutting after the coil was stroked would erase
        // the coil.
        c.cutStroke(coil, kW + 2 * 3);
        c.stroke(coil);
    }
    c.fill(circle({104, 64}, 10));
}

void weaponVortex(Canvas& c) {
    // The radius grows 43 px over 2.4 turns, so neighbouring windings are about 18 px apart. More
    // turns need a larger radius, or the strokes close up.
    c.stroke(polyline(spiral(kC, 3, 46, 2.4, 0)));
}

void weaponRailgun(Canvas& c) {
    c.stroke(line({14, 40}, {88, 40}));
    c.stroke(line({14, 88}, {88, 88}));
    c.stroke(polyline({{22, 64}, {34, 56}, {46, 72}, {58, 56}, {70, 72}, {82, 64}}));
    c.fill(polygon({{96, 54}, {116, 64}, {96, 74}}));
}

void weaponMeteors(Canvas& c) {
    const struct {
        P head;
        double r, tail;
    } meteors[] = {{{46, 82}, 12, 54}, {{92, 100}, 8, 30}, {{28, 44}, 7, 26}};
    for (const auto& m : meteors) {
        c.fill(circle(m.head, m.r));
        // 0.7071 is one over the square root of two, which makes tail the true length of a stroke
        // at 45 degrees. The largest meteor, with head {46, 82} and tail 54, trails to about {84,
        // 44}.
        c.stroke(line(m.head, m.head + P{m.tail, -m.tail} * 0.7071));
    }
}

void weaponAsteroid(Canvas& c) {
    c.stroke(polyline(
        {{42, 20}, {78, 16}, {106, 36}, {112, 70}, {94, 102}, {58, 112}, {26, 96}, {16, 62}, {24, 36}},
        true));
    c.stroke(circle({54, 52}, 10));
    c.stroke(circle({82, 78}, 8));
    c.fill(circle({86, 44}, 4.5));
    c.fill(circle({44, 86}, 4.5));
}

void weaponMissiles(Canvas& c) {
    // The right side of one missile about x = 0, from nose to fin. Being centred on the origin
    // lets the finished body be moved to each position with a plain translate.
    const std::vector<P> half = {{0, -34}, {8, -20}, {8, 14}, {16, 26}, {16, 32}, {8, 28}};
    std::vector<P> body = half;
    for (const P& p : mirrored(half, 0))
        body.push_back(p);
    const P at[] = {{30, 62}, {64, 52}, {98, 62}};
    for (const P& p : at) {
        c.fill(polygon(translate(body, p)));
        // The exhaust dash starts 40 px below the missile's origin while the fins end at 32, so it
        // stays separate from the body.
        c.stroke(line(p + P{0, 40}, p + P{0, 46}));
    }
}

void weaponBolt(Canvas& c) {
    const Shape bolt = capsule({60, 68}, {94, 34}, 11);
    c.stroke(bolt);
    c.stroke(line({18, 82}, {38, 62}));
    c.stroke(line({46, 110}, {66, 90}));
    c.stroke(line({30, 98}, {42, 86}));
}

void weaponAntimatter(Canvas& c) {
    // An ellipse looks the same after half a turn, so three of them 60 degrees apart are enough to
    // space the orbits evenly.
    for (double rot : {0.0, 60.0, 120.0})
        c.stroke(ellipse(kC, 50, 17, rot));
    c.fill(circle(kC, 9));
}

void weaponBlackHole(Canvas& c) {
    c.fill(circle(kC, 17));
    for (int k = 0; k < 3; ++k) {
        std::vector<P> arm;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            // Each arm moves out from 27 to 50 px while it turns through 110 degrees, and the arms
            // start 120 degrees apart. The start at 27 leaves clear space around the solid disc of
            // radius 17.
            arm.push_back(polar(kC, 27 + 23 * t, 120.0 * k + 110 * t));
        }
        c.stroke(polyline(arm));
    }
}

void weaponDrill(Canvas& c) {
    c.stroke(polyline({{52, 36}, {52, 16}, {76, 16}, {76, 36}}));
    const std::vector<P> cone = {{34, 38}, {94, 38}, {64, 114}};
    c.stroke(polyline(cone, true));
    // The two slanted threads overshoot the cone on both sides and are cut to it here, so their
    // ends follow its sloping edges.
    c.clip(polygon(cone));
    c.stroke(line({30, 66}, {100, 50}));
    c.stroke(line({36, 92}, {100, 78}));
    c.unclip();
}

void weaponBall(Canvas& c) {
    const P o{64, 58};
    globe(c, 42, o);
    c.clip(circle(o, 42));
    // The seams belong to circles centred 62 px left and right of the ball, both outside it. They
    // bulge inwards to x = 48 and x = 80 at mid height, and the clip ends them at the ball's
    // outline.
    c.stroke(arc({2, 58}, 46, -70, 70));
    c.stroke(arc({126, 58}, 46, 110, 250));
    c.unclip();
    c.stroke(line({46, 114}, {82, 114}));
}

void weaponPresent(Canvas& c) {
    c.stroke(roundBox(24, 58, 104, 114, 6));
    // The lid overlaps the top of the box, so the box's edge at y = 58 is removed from the lid's
    // area before the lid is stroked. The ribbon comes after the cut, so it runs unbroken over
    // both.
    c.cutFill(roundBox(16, 40, 112, 60, 6), Canvas::kGap);
    c.stroke(roundBox(16, 40, 112, 60, 6));
    c.stroke(line({64, 40}, {64, 114}));
    c.stroke(ellipse({48, 26}, 15, 9, 25));
    c.stroke(ellipse({80, 26}, 15, 9, -25));
}

void weaponVoxel(Canvas& c) {
    // Three blocks stacked on the iso grid, sharing their edges.
    const double r = 26, k = 0.8660254 * r;
    // r is the distance from a block's centre to its corners and k its half width. These centres
    // make neighbours share whole edges: the upper block's lower left edge runs from {41.5, 51} to
    // {64, 64}, and so does the upper right edge of the block below it.
    for (const P& at : {P{64, 64 - r}, P{64 - k, 64 + r * 0.5}, P{64 + k, 64 + r * 0.5}}) {
        const P top = at + P{0, -r}, ur = at + P{k, -r * 0.5}, lr = at + P{k, r * 0.5}, bottom = at + P{0, r};
        const P ll = at + P{-k, r * 0.5}, ul = at + P{-k, -r * 0.5};
        c.stroke(polyline({top, ur, lr, bottom, ll, ul}, true));
        c.stroke(polyline({ul, at, ur}));
        c.stroke(line(at, bottom));
    }
}

void weaponWorm(Canvas& c) {
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes t reach both 0 and 1, so n must be at least 2. Position and
        // radius both follow t, from a tail of radius 8 at x = 20 to a head of radius 16 at x =
        // 96.
        const double t = static_cast<double>(i) / (n - 1);
        const P p{20 + 76 * t, 64 + 24 * std::sin(rad(-40 + 300 * t))};
        const double r = 8 + 8 * t;
        // Each segment clears its own area out of the ones already drawn, so the segments overlap
        // like scales with the head, drawn last, on top.
        c.cutFill(circle(p, r), kW * 0.5 + 3);
        c.stroke(circle(p, r));
        if (i == n - 1) c.fill(circle(p, 6));
    }
}

void weaponTentacles(Canvas& c) {
    const struct {
        double x, height, sway, curl;
    } arms[] = {{28, 60, -14, -1}, {64, 82, 16, 1}, {100, 66, 12, 1}};
    for (const auto& a : arms) {
        std::vector<P> pts;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            // The sway is multiplied by t, which pins the root at a.x and lets the movement grow
            // towards the tip. The middle arm ends near {58.5, 34}.
            pts.push_back({a.x + a.sway * std::sin(rad(200 * t)) * t, 116 - a.height * t});
        }
        // The tip rolls up into a small curl.
        const P tip = pts.back();
        // The centre lies 11 px to one side of the tip, the curl's starting radius, so the curl
        // begins at the tip itself. The loop starts at 1 because point 0 would repeat the tip.
        const P centre{tip.x + 11 * a.curl, tip.y};
        for (int i = 1; i <= 30; ++i) {
            const double t = i / 30.0;
            // A positive curl starts at 180 degrees with a growing angle, a negative one at 0 with
            // a falling angle. With y down both set off upwards, continuing the arm's direction
            // without a kink.
            const double ang = (a.curl > 0 ? 180 : 0) + a.curl * 300 * t;
            pts.push_back(polar(centre, 11 - 4 * t, ang));
        }
        c.stroke(polyline(pts));
    }
}

void weaponUfo(Canvas& c) {
    c.stroke(arc({64, 62}, 22, 192, 348));
    c.stroke(ellipse({64, 66}, 52, 15));
    // The middle light sits 2 px lower than the outer two to follow the curve of the hull's near
    // side.
    for (double x : {42.0, 64.0, 86.0})
        c.fill(circle({x, x == 64 ? 70.0 : 68.0}, 4));
    c.stroke(line({44, 90}, {34, 112}));
    c.stroke(line({84, 90}, {94, 112}));
}

void weaponPlanetKiller(Canvas& c) {
    c.stroke(circle(kC, 38));
    for (double a : {0.0, 90.0, 180.0, 270.0})
        c.stroke(line(polar(kC, 26, a), polar(kC, 52, a)));
    c.fill(circle(kC, 9));
}

void weaponCannon(Canvas& c) {
    c.stroke(roundBox(46, 18, 82, 46, 5));
    c.stroke(roundBox(14, 24, 34, 40, 3));
    c.stroke(roundBox(94, 24, 114, 40, 3));
    c.stroke(line({34, 32}, {46, 32}));
    c.stroke(line({82, 32}, {94, 32}));
    c.stroke(line({64, 46}, {64, 66}));
    c.fill(circle({64, 80}, 5));
    // The ground is a shallow piece of a very large circle centred far below the canvas. It peaks
    // at y = 104 and falls to about y = 112 at its ends, near x = 19 and x = 109.
    c.stroke(arc({64, 236}, 132, 250, 290));
}

void weaponShieldShip(Canvas& c) {
    c.stroke(polyline({{30, 44}, {66, 64}, {30, 84}, {40, 64}}, true));
    c.stroke(arc({44, 64}, 50, -58, 58));
}

void weaponDragon(Canvas& c) {
    // A head in profile facing right: horn, brow, snout, open jaw and a neck.
    c.stroke(polyline({{28, 116},
                       {30, 74},
                       {34, 52},
                       {14, 20},
                       {50, 38},
                       {72, 38},
                       {104, 50},
                       {114, 58},
                       {110, 64},
                       {78, 64},
                       {100, 76},
                       {96, 84},
                       {70, 86},
                       {56, 100},
                       {58, 116}}));
    c.fill(polygon({{56, 46}, {70, 44}, {64, 52}}));
    // The tooth's base lies on y = 64, the lower edge of the upper jaw. The spikes after it
    // likewise have their bases at x = 28, against the back of the neck, so they move with the
    // outline.
    c.fill(polygon({{84, 64}, {90, 64}, {87, 72}}));
    c.fill(polygon({{28, 78}, {16, 86}, {28, 94}}));
    c.fill(polygon({{28, 98}, {16, 106}, {28, 114}}));
}

void weaponCelestial(Canvas& c) {
    c.stroke(polyline(star({60, 66}, 4, 46, 13), true));
    c.fill(polygon(star({102, 24}, 4, 12, 4)));
    c.fill(circle({104, 100}, 4.5));
}

void weaponFighter(Canvas& c) {
    // Right half of the aircraft from nose to tail. Its first and last points lie on the axis x =
    // 64, where the two halves meet.
    const std::vector<P> half = {{64, 12}, {72, 36},  {72, 56},  {112, 84}, {112, 96},
                                 {72, 86}, {70, 100}, {86, 110}, {86, 116}, {64, 112}};
    std::vector<P> outline = half;
    for (const P& p : mirrored(half, 64)) {
        // The nose and tail are already in the outline, and adding their mirror images would put
        // zero-length edges into it. The exact comparison works because the axis points are
        // written as 64.
        if (p.x == 64) continue;
        outline.push_back(p);
    }
    c.stroke(polyline(outline, true));
}

// ---------------------------------------------------------------------------------------------------
// 4. Tools
// ---------------------------------------------------------------------------------------------------

void toolRaise(Canvas& c) {
    // The upper half of an ellipse standing on the ground line at y = 106, which makes a hill with
    // its top at y = 76. The arrow starts above that, at y = 58.
    c.stroke(polyline(translate(ellipsePoints({0, 0}, 36, 30, 0, 180, 360, 60), {64, 106})));
    c.stroke(line({14, 106}, {114, 106}));
    c.stroke(line({64, 58}, {64, 16}));
    arrowHead(c, {64, 16}, {0, -1});
}

void toolLower(Canvas& c) {
    c.stroke(polyline({{14, 76}, {28, 76}}));
    // The hollow meets the two ground stubs at x = 28 and x = 100, which is 64 minus and plus its
    // radius of 36.
    c.stroke(ellipseArc({64, 76}, 36, 32, 0, 0, 180));
    c.stroke(polyline({{100, 76}, {114, 76}}));
    c.stroke(line({64, 14}, {64, 60}));
    arrowHead(c, {64, 60}, {0, 1});
}

void toolPopulation(Canvas& c) {
    const auto person = [&](P head, double r, double shoulders, bool front) {
        const Shape h = circle(head, r);
        // Shoulders are the upper half of a circle centred on the base line y = 112, and closing
        // the line adds the flat bottom edge.
        std::vector<P> body = ellipsePoints({head.x, 112}, shoulders, shoulders * 1.0, 0, 180, 360, 48);
        const Shape b = polyline(body, true);
        // The front figure overlaps the one behind between x = 62 and x = 82, so it first clears
        // its own silhouette plus a gap. For that reason the back figure has to be drawn first.
        if (front) {
            c.cutFill(h, kW * 0.5 + Canvas::kGap);
            c.cutFill(polygon(body), kW * 0.5 + Canvas::kGap);
        }
        c.stroke(h);
        c.stroke(b);
    };
    person({86, 40}, 12, 24, false);
    person({50, 46}, 15, 32, true);
}

void toolPicker(Canvas& c) {
    // An eyedropper pointing down to the left, drawn along the x axis and turned.
    const P at{64, 64};
    // Same scheme as the pencil in planetCustom: +x ends up pointing to the upper right, so the
    // negative x values are the nozzle at the lower left.
    auto place = [&](std::vector<P> pts) { return translate(rotate(pts, {0, 0}, -45), at); };
    c.stroke(polyline(place({{14, -10}, {30, -10}, {30, 10}, {14, 10}}), true));
    // place works on lists, so a single point is wrapped in one and taken out again with [0].
    c.fill(capsule(place({{30, 0}})[0], place({{42, 0}})[0], 12));
    c.stroke(polyline(place({{14, -7}, {-38, -7}, {-48, 0}, {-38, 7}, {14, 7}})));
    c.stroke(line(place({{14, -16}})[0], place({{14, 16}})[0]));
    // The drop lies past the nozzle's end at x = -48. Its point {-60, 0} lands near {21.6, 106.4},
    // which is where the circle below is placed in canvas coordinates; a change to the angle or to
    // at must move that circle too.
    c.fill(polygon(place({{-60, 0}, {-52, -4}, {-52, 4}})));
    c.fill(circle({24, 106}, 5));
}

void toolRing(Canvas& c) {
    c.stroke(ellipse(kC, 54, 24, -20));
    c.stroke(ellipse(kC, 34, 12, -20));
}

void toolShield(Canvas& c) {
    // Right half from the top point down, with the curve supplying the lower side. The mirrored
    // half then closes the shape, leaving out points on the axis that are already there.
    std::vector<P> half = {{64, 14}, {104, 28}, {104, 60}};
    for (const P& p : curve({104, 60}, {102, 96}, {64, 114}))
        half.push_back(p);
    std::vector<P> outline = half;
    for (const P& p : mirrored(half, 64)) {
        if (p.x == 64) continue;
        outline.push_back(p);
    }
    c.stroke(polyline(outline, true));
    c.stroke(polyline({{46, 64}, {60, 78}, {84, 52}}));
}

void toolClouds(Canvas& c) {
    // Joining the parts into one shape first gives a single outline around the whole cloud.
    // Stroked one by one, the circles would show their arcs inside it.
    c.stroke(unite(
        {circle({46, 70}, 20), circle({70, 56}, 26), circle({94, 74}, 16), roundBox(18, 66, 110, 94, 14)}));
    c.stroke(line({40, 110}, {50, 110}));
    c.stroke(line({64, 110}, {88, 110}));
}

void toolTemperature(Canvas& c) {
    const P bulb{52, 92};
    // Tube and bulb are merged so no line crosses where they meet. The level line inside stops at
    // y = 50, below the tube's top, so the thermometer reads as partly filled.
    c.stroke(unite({capsule({52, 24}, {52, 86}, 13), circle(bulb, 20)}));
    c.fill(circle(bulb, 9));
    c.stroke(line({52, 90}, {52, 50}));
    for (double y : {30.0, 46.0, 62.0})
        c.stroke(line({82, y}, {96, y}));
}

void toolSave(Canvas& c) {
    c.stroke(polyline({{18, 18}, {92, 18}, {110, 36}, {110, 110}, {18, 110}}, true));
    c.stroke(polyline({{40, 18}, {40, 42}, {80, 42}, {80, 18}}));
    c.stroke(polyline({{36, 110}, {36, 72}, {92, 72}, {92, 110}}));
}

void toolLoad(Canvas& c) {
    c.stroke(polyline({{14, 30}, {48, 30}, {58, 40}, {114, 40}, {114, 106}, {14, 106}}, true));
    c.stroke(line({64, 94}, {64, 60}));
    arrowHead(c, {64, 58}, {0, -1}, 16);
}

void toolDelete(Canvas& c) {
    c.stroke(line({18, 30}, {110, 30}));
    c.stroke(polyline({{48, 30}, {50, 16}, {78, 16}, {80, 30}}));
    c.stroke(polyline({{28, 30}, {34, 112}, {94, 112}, {100, 30}}));
    c.stroke(line({52, 50}, {54, 92}));
    c.stroke(line({76, 50}, {74, 92}));
}

void toolReset(Canvas& c) {
    const double a0 = -150, a1 = 140;
    c.stroke(arc(kC, 42, a0, a1));
    const P tip = polar(kC, 42, a0);
    // This is the tangent to the circle at a0 in the direction of falling angles, so the arrow
    // points away from the arc and into the 70 degree opening. At -150 degrees it is about {-0.5,
    // 0.87}, down and to the left.
    arrowHead(c, tip, {std::sin(rad(a0)), -std::cos(rad(a0))}, 20);
}

// ---------------------------------------------------------------------------------------------------
// 5. Settings and HUD
// ---------------------------------------------------------------------------------------------------

const std::vector<P> kSpeaker = {{16, 50}, {36, 50}, {60, 28}, {60, 100}, {36, 78}, {16, 78}};

void hudSoundOn(Canvas& c) {
    c.stroke(polyline(kSpeaker, true));
    // Both waves are centred on the mouth of the speaker at {60, 64} and cover the same angles, so
    // they stay parallel. hudSoundOff puts its cross in the same space.
    c.stroke(arc({60, 64}, 22, -45, 45));
    c.stroke(arc({60, 64}, 42, -45, 45));
}

void hudSoundOff(Canvas& c) {
    c.stroke(polyline(kSpeaker, true));
    c.stroke(line({80, 48}, {110, 80}));
    c.stroke(line({110, 48}, {80, 80}));
}

void hudQuality(Canvas& c) {
    c.stroke(roundBox(14, 22, 114, 106, 12));
    c.clip(roundBox(14, 22, 114, 106, 12));
    c.stroke(polyline({{14, 104}, {46, 64}, {66, 86}, {82, 70}, {114, 104}}));
    c.unclip();
    c.fill(circle({86, 46}, 9));
}

void hudHide(Canvas& c) {
    const double r = 60, d = 38;
    // The lids are arcs of two circles of radius 60 with centres 38 px below and above the middle.
    // They meet on y = 64 at an angle of asin(38 / 60) = 39.3 degrees, which gives the end angles
    // here and puts the corners of the eye near x = 17.6 and x = 110.4. Changing r or d means
    // working the angles out again.
    c.stroke(arc({64, 64 + d}, r, 219.3, 320.7));
    c.stroke(arc({64, 64 - d}, r, 39.3, 140.7));
    c.stroke(circle(kC, 13));
    const Shape slash = line({24, 24}, {104, 104});
    // Opens a gap in the lids and the iris along the slash, which keeps it readable as a separate
    // stroke; it has to follow them and precede the slash.
    c.clearFor(slash);
    c.stroke(slash);
}

void hudMenu(Canvas& c) {
    for (double y : {34.0, 64.0, 94.0})
        c.stroke(line({22, y}, {106, y}));
}

void hudBack(Canvas& c) {
    c.stroke(line({24, 64}, {104, 64}));
    arrowHead(c, {24, 64}, {-1, 0}, 40);
}

void hudClose(Canvas& c) {
    c.stroke(line({30, 30}, {98, 98}));
    c.stroke(line({98, 30}, {30, 98}));
}

void hudPlay(Canvas& c) {
    c.stroke(polyline({{38, 22}, {104, 64}, {38, 106}}, true));
}

void hudPause(Canvas& c) {
    c.stroke(line({44, 26}, {44, 102}));
    c.stroke(line({84, 26}, {84, 102}));
}

void hudSlow(Canvas& c) {
    const P shell{56, 60};
    c.stroke(circle(shell, 30));
    // Runs inwards, from radius 18 at the bottom of the shell to 4 near its middle.
    c.stroke(polyline(spiral(shell, 18, 4, 1.1, 90)));
    c.stroke(line({14, 98}, {100, 98}));
    c.fill(capsule({100, 92}, {102, 80}, 10));  // the head, raised off the foot
    c.stroke(line({96, 78}, {90, 58}));
    c.stroke(line({106, 78}, {114, 60}));
}

void chevrons(Canvas& c, int n) {
    // Three chevrons are made narrower and closer together than two, so that both versions fit the
    // square.
    const double width = n == 2 ? 30 : 22, step = n == 2 ? 36 : 28;
    // Centres the whole row, which is one width plus n - 1 steps wide. Two chevrons take 30 + 36 =
    // 66 px and start at x = 31; three take 22 + 56 = 78 px and start at x = 25.
    const double x0 = 64 - (width + step * (n - 1)) * 0.5;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + step * i;
        c.stroke(polyline({{x, 28}, {x + width, 64}, {x, 100}}));
    }
}

void hudFast2(Canvas& c) {
    chevrons(c, 2);
}
void hudFast3(Canvas& c) {
    chevrons(c, 3);
}

void hudAchievements(Canvas& c) {
    c.stroke(polyline(
        [] {
            std::vector<P> cup = {{34, 18}, {94, 18}, {94, 44}};
            // The bowl's half ellipse runs from the right side through its lowest point at y = 76
            // to the left side, continuing from {94, 44}. The stem below starts at that same y =
            // 76.
            for (const P& p : ellipsePoints({64, 44}, 30, 32, 0, 0, 180, 40))
                cup.push_back(p);
            cup.push_back({34, 44});
            return cup;
        }(),
        true));
    // The handles are centred on the cup's side edges, and just their outer halves are drawn, so
    // nothing shows inside the cup.
    c.stroke(arc({34, 36}, 13, 90, 270));
    c.stroke(arc({94, 36}, 13, -90, 90));
    c.stroke(line({64, 76}, {64, 98}));
    c.stroke(line({40, 108}, {88, 108}));
}

void hudStatistics(Canvas& c) {
    const double heights[] = {40, 72, 54, 90};
    for (int i = 0; i < 4; ++i) {
        const double x = 28 + 24 * i;
        // y grows downwards, so a height is taken off the base line at 110. The tallest bar, 90,
        // ends at y = 20.
        c.stroke(line({x, 110}, {x, 110 - heights[i]}));
    }
}

void hudLevels(Canvas& c) {
    c.stroke(polyline({{64, 18}, {112, 42}, {64, 66}, {16, 42}}, true));
    // The lower sheets show only their two front edges, because the full sheet on top would cover
    // the rest. Each sits 22 px below the one before.
    c.stroke(polyline({{16, 64}, {64, 88}, {112, 64}}));
    c.stroke(polyline({{16, 86}, {64, 110}, {112, 86}}));
}

void hudLanguage(Canvas& c) {
    // The bubble and its tail are merged so the bubble's bottom edge doesn't cut across the tail.
    c.stroke(unite({roundBox(14, 16, 114, 90, 18), polygon({{32, 80}, {30, 114}, {62, 84}})}));
    c.stroke(polyline({{44, 74}, {64, 30}, {84, 74}}));
    c.stroke(line({52, 60}, {76, 60}));
}

void hudInfo(Canvas& c) {
    c.stroke(circle(kC, 46));
    c.fill(circle({64, 40}, 6));
    c.stroke(line({64, 58}, {64, 90}));
}

void hudLink(Canvas& c) {
    // Two interlocking links: b passes over a at one crossing, a over b at the other.
    const Shape a = capsule({34, 94}, {54, 74}, 16), b = capsule({74, 54}, {94, 34}, 16);
    c.stroke(a);
    // At this point b passes over a at both crossings, near {58.7, 58.7} and {69.3, 69.3}. The
    // steps after it change one of them back.
    c.clearFor(b);
    c.stroke(b);
    // This circle holds the crossing near {69.3, 69.3}, while the other is over 17 px away and
    // stays as it was. Inside it a is cleared for and stroked again, which puts it on top there.
    c.clip(circle({71, 71}, 11));
    c.clearFor(a);
    c.stroke(a);
    c.unclip();
}

// ---------------------------------------------------------------------------------------------------
// 6. Frames
// ---------------------------------------------------------------------------------------------------

/// A solid rounded square filling the cell: 32 px corners, for nine-slice button backgrounds.
void frameButton(Canvas& c) {
    // Goes right to the cell's edges, past the margin the other icons keep. The corners use 32 px
    // on each side, leaving a middle of 64 px that can be stretched.
    c.fill(roundBox(0, 0, 128, 128, 32));
}

// ---------------------------------------------------------------------------------------------------
// 7. Achievements
// ---------------------------------------------------------------------------------------------------

/// A planet split by a jagged crack, two chips flying off.
void achPlanetBroken(Canvas& c) {
    globe(c, 40, {60, 68});
    const Shape crack = polyline({{42, 26}, {58, 50}, {48, 66}, {70, 80}, {62, 110}});
    // Comes before the clip, so the gap also opens fully through the planet's outline. The stroke
    // that follows is held within 46 px of the centre, just past the 40 px outline.
    c.clearFor(crack);
    c.clip(circle({60, 68}, 46));
    c.stroke(crack);
    // Both chips lie outside the clip circle, the first about 61 px from the planet's centre, and
    // would vanish if it were still active.
    c.unclip();
    c.fill(polygon(rock({104, 26}, 8, {1.0, 0.8, 1.1, 0.85, 1.0}, 20)));
    c.fill(polygon(rock({112, 52}, 5, {1.0, 0.85, 1.05, 0.9}, 60)));
}

/// A star bursting: a bright core and rays of two lengths.
void achSupernova(Canvas& c) {
    c.fill(circle(kC, 13));
    for (int i = 0; i < 8; ++i) {
        // The half-step offset of 22.5 degrees keeps rays off the axes, and the even ones reach 50
        // px while the odd ones stop at 36.
        const double a = 22.5 + 45.0 * i, reach = i % 2 ? 36 : 50;
        c.stroke(line(polar(kC, 25, a), polar(kC, reach, a)));
    }
}

/// A ghost with a wavy hem.
void achGhost(Canvas& c) {
    // The outline goes up the left side, over the dome from left to right, then back along the
    // hem. Closing it draws the last hem edge from {44, 96} to {34, 106}.
    std::vector<P> outline = {{34, 106}, {34, 58}};
    for (const P& p : ellipsePoints({64, 58}, 30, 34, 0, 180, 360, 48))
        outline.push_back(p);
    for (const P& p : std::vector<P>{{94, 106}, {84, 96}, {74, 106}, {64, 96}, {54, 106}, {44, 96}})
        outline.push_back(p);
    c.stroke(polyline(outline, true));
    c.fill(circle({53, 56}, 6));
    c.fill(circle({75, 56}, 6));
}

/// A shield split by a crack.
void achShieldBroken(Canvas& c) {
    // These are the same points as in toolShield, so the whole and the broken shield match in
    // shape; change both together.
    std::vector<P> half = {{64, 14}, {104, 28}, {104, 60}};
    for (const P& p : curve({104, 60}, {102, 96}, {64, 114}))
        half.push_back(p);
    std::vector<P> outline = half;
    for (const P& p : mirrored(half, 64)) {
        if (p.x == 64) continue;
        outline.push_back(p);
    }
    c.stroke(polyline(outline, true));
    const Shape crack = polyline({{70, 8}, {56, 42}, {74, 62}, {56, 84}, {66, 120}});
    c.clearFor(crack);
    // The crack runs from y = 8 to y = 120, past both ends of the shield, so that it splits the
    // outline completely. The clip then keeps its ink inside.
    c.clip(polygon(outline));
    c.stroke(crack);
    c.unclip();
}

/// A star racing away, speed lines behind it.
void achRunawayStar(Canvas& c) {
    c.stroke(polyline(star({84, 60}, 5, 30, 13), true));
    c.stroke(line({14, 44}, {40, 44}));
    c.stroke(line({22, 64}, {44, 64}));
    c.stroke(line({14, 84}, {40, 84}));
}

/// A planet falling into a star.
void achStarCrash(Canvas& c) {
    const P sun{78, 78};
    c.stroke(circle(sun, 26));
    for (int i = 0; i < 6; ++i) {
        // The rays fall at 15, 75, 135, 195, 255 and 315 degrees. The planet comes in from the
        // upper left, at 225, exactly between two of them, so its path stays clear.
        const double a = 15.0 + 60.0 * i;
        c.stroke(line(polar(sun, 34, a), polar(sun, 40, a)));
    }
    c.stroke(circle({28, 28}, 12));
    c.stroke(line({40, 40}, {50, 50}));
    arrowHead(c, {50, 50}, {1, 1}, 12);
}

// ---------------------------------------------------------------------------------------------------
// 8. The atlas
// ---------------------------------------------------------------------------------------------------

struct Recipe {
    // Becomes a key in atlas.json and is written there without escaping, so it must be unique and
    // must not contain quotes or backslashes.
    const char* name;
    Draw draw;
};

// An icon's place in this list decides its cell in the atlas, so inserting one moves all that
// follow. Readers should look positions up by name in atlas.json. Each drawing function gets a
// fresh canvas, so the order has no effect on how an icon looks.
const Recipe kIcons[] = {
    {"planet.rocky", planetRocky},
    {"planet.ice", planetIce},
    {"planet.molten", planetMolten},
    {"planet.earth", planetEarth},
    {"planet.gas", planetGas},
    {"planet.ringed", planetRinged},
    {"planet.machine", planetMachine},
    {"planet.belt", planetBelt},
    {"planet.custom", planetCustom},
    {"planet.flat", planetFlat},
    {"planet.donut", planetDonut},
    {"planet.cube", planetCube},
    {"weapon.laser", weaponLaser},
    {"weapon.freeze", weaponFreeze},
    {"weapon.gauss", weaponGauss},
    {"weapon.vortex", weaponVortex},
    {"weapon.railgun", weaponRailgun},
    {"weapon.meteors", weaponMeteors},
    {"weapon.asteroid", weaponAsteroid},
    {"weapon.missiles", weaponMissiles},
    {"weapon.bolt", weaponBolt},
    {"weapon.antimatter", weaponAntimatter},
    {"weapon.black-hole", weaponBlackHole},
    {"weapon.drill", weaponDrill},
    {"weapon.ball", weaponBall},
    {"weapon.present", weaponPresent},
    {"weapon.voxel-asteroid", weaponVoxel},
    {"weapon.worm", weaponWorm},
    {"weapon.tentacles", weaponTentacles},
    {"weapon.ufo", weaponUfo},
    {"weapon.planet-killer", weaponPlanetKiller},
    {"weapon.orbital-cannon", weaponCannon},
    {"weapon.shield-ship", weaponShieldShip},
    {"weapon.dragon", weaponDragon},
    {"weapon.celestial", weaponCelestial},
    {"weapon.fighter", weaponFighter},
    {"tool.raise", toolRaise},
    {"tool.lower", toolLower},
    {"tool.population", toolPopulation},
    {"tool.picker", toolPicker},
    {"tool.ring", toolRing},
    {"tool.shield", toolShield},
    {"tool.clouds", toolClouds},
    {"tool.temperature", toolTemperature},
    {"tool.save", toolSave},
    {"tool.load", toolLoad},
    {"tool.delete", toolDelete},
    {"tool.reset", toolReset},
    {"hud.sound-on", hudSoundOn},
    {"hud.sound-off", hudSoundOff},
    {"hud.quality", hudQuality},
    {"hud.hide", hudHide},
    {"hud.menu", hudMenu},
    {"hud.back", hudBack},
    {"hud.close", hudClose},
    {"hud.play", hudPlay},
    {"hud.pause", hudPause},
    {"hud.slow", hudSlow},
    {"hud.fast-x2", hudFast2},
    {"hud.fast-x3", hudFast3},
    {"hud.achievements", hudAchievements},
    {"hud.statistics", hudStatistics},
    {"hud.levels", hudLevels},
    {"hud.language", hudLanguage},
    {"hud.info", hudInfo},
    {"hud.link", hudLink},
    {"frame.button", frameButton},
    {"ach.planet-broken", achPlanetBroken},
    {"ach.supernova", achSupernova},
    {"ach.ghost", achGhost},
    {"ach.shield-broken", achShieldBroken},
    {"ach.runaway-star", achRunawayStar},
    {"ach.star-crash", achStarCrash},
};

// Cells of 128 px with an 8 px clear gutter all round, so mipmaps never bleed one icon into the next.
constexpr int kCell = Canvas::kSize, kGutter = 8, kPitch = kCell + kGutter, kColumns = 15;

}  // namespace

/// A review sheet: every icon at full size on the unselected button colour, and at 48 px (the size on a
/// phone) both unselected and selected.
bool writePreview(const std::string& path, const std::vector<std::vector<std::uint8_t>>& inks) {
    // A cell holds an 8 px margin, the large icon, then two small ones with 12 px before each: 8 +
    // 128 + 12 + 48 + 12 + 48 = 256, which leaves 8 px on the right of the 264.
    constexpr int kSmall = 48, kCellW = 128 + 2 * kSmall + 40, kCellH = 128 + 16, kPerRow = 8;
    const int count = static_cast<int>(inks.size());
    // Rounds the number of rows up, so a last row that isn't full still gets its space.
    const int w = kPerRow * kCellW, h = ((count + kPerRow - 1) / kPerRow) * kCellH;
    std::vector<unsigned char> img(static_cast<std::size_t>(w) * h * 3);
    const unsigned char slate[3] = {0x0B, 0x0F, 0x1A}, button[3] = {0x1E, 0x29, 0x3B},
                        sel[3] = {0x38, 0xBD, 0xF8};
    const unsigned char icon[3] = {0xCB, 0xD5, 0xE1}, selIcon[3] = {0x0B, 0x0F, 0x1A};
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = slate[i % 3];
    // Mixes fg over bg by the ink amount a, which must be between 0 and 1. It replaces the pixel
    // and does no bounds check, so callers have to stay inside the sheet.
    auto put = [&](int x, int y, const unsigned char* bg, const unsigned char* fg, double a) {
        for (int k = 0; k < 3; ++k)
            img[(static_cast<std::size_t>(y) * w + x) * 3 + k] =
                static_cast<unsigned char>(std::lround(bg[k] + (fg[k] - bg[k]) * a));
    };
    for (int i = 0; i < count; ++i) {
        const int cx = (i % kPerRow) * kCellW + 8, cy = (i / kPerRow) * kCellH + 8;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                put(cx + x, cy + y, button, icon, inks[i][y * 128 + x] / 255.0);
        for (int s = 0; s < 2; ++s) {
            const int ox = cx + 128 + 12 + s * (kSmall + 12), oy = cy + 40;
            for (int y = 0; y < kSmall; ++y)
                for (int x = 0; x < kSmall; ++x) {
                    double sum = 0;  // 8 x 8 point samples per small pixel
                    for (int sy = 0; sy < 8; ++sy)
                        for (int sx = 0; sx < 8; ++sx) {
                            // A small pixel covers 128 / 48, about 2.67, source pixels. Samples
                            // are taken at the centres of an 8 x 8 grid, so the last one falls at
                            // 127.8 and the index never goes past 127.
                            const int px = static_cast<int>((x + (sx + 0.5) / 8) * 128.0 / kSmall);
                            const int py = static_cast<int>((y + (sy + 0.5) / 8) * 128.0 / kSmall);
                            sum += inks[i][py * 128 + px];
                        }
                    // Dividing by 64 gives the mean ink, and by 255 brings it into the 0 to 1
                    // range that put expects.
                    put(ox + x, oy + y, s ? sel : button, s ? selIcon : icon, sum / 64.0 / 255.0);
                }
        }
    }
    return stbi_write_png(path.c_str(), w, h, 3, img.data(), w * 3) != 0;
}

namespace {

// ---------------------------------------------------------------------------------------------------
// 9. The application icon
// ---------------------------------------------------------------------------------------------------

/// One coloured layer of the application icon, drawn over the ones before it.
struct Layer {
    Shape shape;
    std::uint8_t r, g, b;
    // Multiplied with the layer's coverage of each pixel, so a value below 1 lets the layers
    // underneath show through.
    double alpha;
};

/// A planet with a bite carved out of it by a beam, on the slate tile of the interface.
std::vector<Layer> appIconLayers() {
    // All coordinates are in a 128 x 128 space whatever the output size; renderAppIcon does the
    // scaling. The order of the pushes matters, since later layers cover earlier ones.
    const P planet{60, 68};
    const Shape disc = circle(planet, 38);
    const Shape bite = circle({92, 40}, 19);
    std::vector<Layer> layers;
    layers.push_back({roundBox(4, 4, 124, 124, 26), 0x0B, 0x0F, 0x1A, 1.0});
    layers.push_back({circle({100, 100}, 3), 0xCB, 0xD5, 0xE1, 0.8});
    layers.push_back({circle({24, 22}, 2.5), 0xCB, 0xD5, 0xE1, 0.7});
    layers.push_back({circle({110, 76}, 2), 0xCB, 0xD5, 0xE1, 0.6});
    // The rock, its darker night side, land, then the glowing and molten rim of the bite.
    const Shape outside = subtract(roundBox(0, 0, 128, 128, 0), disc);
    // The bite is subtracted from the planet's layers one by one, so the slate tile shows through
    // the hole. A new surface layer needs the same subtraction.
    layers.push_back({subtract(disc, bite), 0x38, 0x7D, 0xB8, 1.0});
    // Taking a circle shifted to the upper left out of the disc leaves a crescent along the lower
    // right, the side turned away from the light.
    layers.push_back({subtract(subtract(disc, circle({46, 54}, 40)), bite), 0x1E, 0x3A, 0x5F, 1.0});
    layers.push_back({subtract(circle({50, 78}, 12), bite), 0x4A, 0xA8, 0x5C, 1.0});
    layers.push_back({subtract(circle({40, 56}, 7), bite), 0x4A, 0xA8, 0x5C, 1.0});
    // Subtracting everything outside the disc keeps only the part within it, so the glow stays on
    // the planet. This one is a ring from radius 19 to 30 at partial strength; the next covers its
    // inner part, up to 24, with solid colour.
    layers.push_back({subtract(subtract(circle({92, 40}, 30), bite), outside), 0xF9, 0x73, 0x16, 0.6});
    layers.push_back({subtract(subtract(circle({92, 40}, 24), bite), outside), 0xFB, 0xBF, 0x24, 1.0});
    // The beam coming in from the top right corner.
    layers.push_back({capsule({120, 8}, {98, 34}, 4.5), 0x38, 0xBD, 0xF8, 1.0});
    // A thin pale core over the wider beam. Both end at {98, 34}, inside the bite.
    layers.push_back({capsule({120, 8}, {98, 34}, 1.8), 0xF8, 0xFA, 0xFC, 1.0});
    return layers;
}

/// Renders the layers at size x size pixels (4 x 4 samples a pixel), straight RGBA.
std::vector<unsigned char> renderAppIcon(const std::vector<Layer>& layers, int size) {
    std::vector<unsigned char> out(static_cast<std::size_t>(size) * size * 4, 0);
    // Canvas units per output pixel: 8 at size 16 and 0.25 at size 512.
    const double scale = 128.0 / size;
    constexpr int kSub = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied
            for (const Layer& l : layers) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        const P p{(x + (sx + 0.5) / kSub) * scale, (y + (sy + 0.5) / kSub) * scale};
                        // A signed distance of zero or less counts as inside. Coverage is just the
                        // share of the 16 samples that hit, so no edge width has to be adapted to
                        // the size.
                        hits += l.shape.sdf(p) <= 0 ? 1 : 0;
                    }
                // alpha is a double and comes first, so the whole expression is worked out in
                // floating point and the hit count is not cut by integer division.
                const double cover = l.alpha * hits / (kSub * kSub);
                // Lays this layer over what is already there, with colour kept multiplied by its
                // coverage so that edges mix correctly. a has to follow the same rule as the
                // colours for the division below to undo it.
                r = l.r / 255.0 * cover + r * (1 - cover);
                g = l.g / 255.0 * cover + g * (1 - cover);
                b = l.b / 255.0 * cover + b * (1 - cover);
                a = cover + a * (1 - cover);
            }
            unsigned char* px = &out[(static_cast<std::size_t>(y) * size + x) * 4];
            // PNG stores colour that is not multiplied by alpha, so it is divided out again. A
            // tile edge with half coverage holds half its colour and a = 0.5, and dividing
            // restores the full colour. Empty pixels would divide by zero, so they stay black and
            // transparent.
            const double inv = a > 0 ? 1.0 / a : 0.0;
            // The clamp catches results slightly above 1 from rounding, which could otherwise go
            // past 255 and wrap round in the byte.
            px[0] = static_cast<unsigned char>(std::lround(std::clamp(r * inv, 0.0, 1.0) * 255));
            px[1] = static_cast<unsigned char>(std::lround(std::clamp(g * inv, 0.0, 1.0) * 255));
            px[2] = static_cast<unsigned char>(std::lround(std::clamp(b * inv, 0.0, 1.0) * 255));
            px[3] = static_cast<unsigned char>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
        }
    }
    return out;
}

// Returns the process exit code. It stops at the first size that can't be written, and the files
// written before that stay in place.
int writeAppIcons(const std::string& folder) {
    const std::vector<Layer> layers = appIconLayers();
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dir = folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        // Passing an error code keeps this call from throwing on a file system error. If the
        // folder could not be made, the write below fails and reports the path.
        std::filesystem::create_directories(dir, ec);
        const std::vector<unsigned char> rgba = renderAppIcon(layers, size);
        if (!stbi_write_png((dir + "/worldbreaker.png").c_str(), size, size, 4, rgba.data(), size * 4)) {
            std::fprintf(stderr, "icongen: cannot write %s/worldbreaker.png\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Checked first because this form also has an argument count of its own, 3, which the check
    // below would reject.
    if (argc == 3 && std::string(argv[1]) == "--app-icon") return writeAppIcons(argv[2]);
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: icongen <output folder> [--preview <sheet.png>]\n");
        return 2;
    }
    // The ink of each icon is kept after it is copied into the atlas, because the preview is drawn
    // from the same data.
    std::vector<std::vector<std::uint8_t>> inks;
    const std::string out = argv[1];
    const int count = static_cast<int>(std::size(kIcons));
    const int rows = (count + kColumns - 1) / kColumns;
    // Each cell brings the gutter on its right and bottom, and the extra one covers the left and
    // top edges. 15 columns make the width 8 + 15 * 136 = 2048, and five rows make the height 688.
    const int width = kGutter + kColumns * kPitch, height = kGutter + rows * kPitch;
    // White everywhere (so filtering never darkens an edge); alpha carries the ink.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4, 255);
    // Starts at 3 and steps by 4 to touch just the alpha bytes, so gutters and gaps are
    // transparent white.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 0;

    std::string json = "{\n  \"cell\": " + std::to_string(kCell) +
                       ",\n  \"width\": " + std::to_string(width) +
                       ",\n  \"height\": " + std::to_string(height) + ",\n  \"icons\": {\n";
    for (int i = 0; i < count; ++i) {
        // A new canvas for each icon means that neither ink nor a clip left active by one drawing
        // reaches the next.
        Canvas canvas;
        kIcons[i].draw(canvas);
        inks.push_back(canvas.render());
        const std::vector<std::uint8_t>& ink = inks.back();
        // Cells fill row by row. Icon 17 falls in column 2 of row 1, so its corner is at x = 8 + 2
        // * 136 = 280 and y = 8 + 136 = 144.
        const int x0 = kGutter + (i % kColumns) * kPitch, y0 = kGutter + (i / kColumns) * kPitch;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                rgba[(static_cast<std::size_t>(y0 + y) * width + x0 + x) * 4 + 3] = ink[y * kCell + x];
        // Writes the position without the gutter. The comma is left off after the last entry
        // because JSON does not allow a trailing one.
        json += "    \"" + std::string(kIcons[i].name) + "\": [" + std::to_string(x0) + ", " +
                std::to_string(y0) + ", " + std::to_string(kCell) + ", " + std::to_string(kCell) + "]" +
                (i + 1 < count ? "," : "") + "\n";
    }
    json += "  }\n}\n";

    if (!stbi_write_png((out + "/atlas.png").c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::fprintf(stderr, "icongen: cannot write %s/atlas.png\n", out.c_str());
        return 1;
    }
    // Binary mode keeps line ends as a single byte on Windows too, so the file is the same on each
    // platform.
    FILE* f = std::fopen((out + "/atlas.json").c_str(), "wb");
    // fclose is part of the check because buffered data may not be written until then, and a full
    // disk can first show up there.
    if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "icongen: cannot write %s/atlas.json\n", out.c_str());
        return 1;
    }
    // The sheet is made last, so the atlas and its JSON are already complete if this step fails.
    if (argc == 4 && !writePreview(argv[3], inks)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("icongen: %d icons in a %d x %d atlas\n", count, width, height);
    return 0;
}
