/*
 * Turns recipe statements into coloured, flat-shaded triangles in a mesh. AddShape picks a builder
 * by the statement's word, and the builders lay out rings of points that Loft joins into a Surface
 * in the shape's own space. Roughen may then shift the corners, and AddSurface works out which way
 * the triangles face, tints them and hands them, transformed, to AddTriangle. Discs and decals go
 * to AddTriangle without a Surface. Roughen and AddSurface draw from the caller's random
 * generator, so the order of shapes affects their look.
 */
#include "engine/models/shapes.h"

#include "base/random.h"
#include "engine/assets/recipe.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <span>

namespace vm {
namespace {

using Ring = std::vector<Vec3>;
constexpr int MostSides = 64;

/// Triangles that wind alike, though perhaps all inside out.
struct Surface {
    struct Triangle {
        std::array<Vec3, 3> corners;
        /// Triangles of one face get the same shade.
        int face;
    };

    std::vector<Triangle> triangles;
    bool isOpen = false;
    int faces = 0;

    // Leaves out triangles with next to no area, so builders may let points coincide, as at the
    // tip of a cone.
    void Add(Vec3 a, Vec3 b, Vec3 c) {
        if (glm::length(glm::cross(b - a, c - a)) > 1e-9f)
            triangles.push_back({{a, b, c}, faces});
    }
    void Bridge(const Ring& lower, const Ring& upper) {
        // Both rings need the same number of points. Five points give five quads when closed, the
        // last wrapping round to point 0, but four when open.
        for (std::size_t i = 0; i + isOpen < lower.size(); ++i, ++faces) {
            const std::size_t next = (i + 1) % lower.size();
            Add(lower[i], upper[i], upper[next]);
            Add(lower[i], upper[next], lower[next]);
        }
    }
    // Fans out from the first point, which suits convex rings. The bottom winds the other way from
    // the top so that both agree with the sides.
    void Cap(const Ring& ring, bool isTop) {
        for (std::size_t i = 1; i + 1 < ring.size(); ++i)
            Add(ring[0], ring[i + isTop], ring[i + !isTop]);
        ++faces;
    }
};

Surface Loft(const std::vector<Ring>& rings, bool isCapped = true, bool isOpen = false) {
    Surface surface{.isOpen = isOpen};
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        surface.Bridge(rings[i], rings[i + 1]);
    if (isCapped && !isOpen) {
        surface.Cap(rings.front(), false);
        surface.Cap(rings.back(), true);
    }
    return surface;
}

constexpr std::size_t AnyNumber = std::numeric_limits<std::size_t>::max();

/// The arguments that are no colours. A word among them, or one too many, is most likely a slip, and so a fault.
std::vector<std::string> Measures(const Statement& statement, std::size_t least, std::size_t most) {
    std::vector<std::string> measures = statement.arguments;
    std::erase_if(measures, [](const std::string& argument) { return argument.starts_with('#'); });
    if (measures.size() < least)
        statement.Reject(fmt::format("'{}' needs at least {} measure(s)", statement.word, least));
    if (measures.size() > most)
        statement.Reject(fmt::format("'{}' takes {} measure(s), not {}", statement.word, most, measures.size()));
    for (const std::string& measure : measures)
        statement.ToNumbers(measure);
    return measures;
}

std::vector<Vec2> Points(const Statement& statement, std::size_t least) {
    std::vector<Vec2> points;
    for (const std::string& measure : Measures(statement, least, AnyNumber))
        points.push_back(statement.ToPair(measure));
    return points;
}

/// Turns a profile of (radius, height) around y. A flat side faces +z; a partial turn is centred on the back.
Surface Revolve(const Statement& statement, const std::vector<Vec2>& profile, int defaultSides, bool isCapped = true) {
    const int sides = statement.Count("sides", defaultSides, 2, MostSides);
    const float arc = glm::radians(statement.Number("arc", 360));
    // Naming an arc makes the surface open, even at 360 degrees; an open ring needs one more point
    // than it has sides.
    const bool isOpen = statement.Find("arc") != nullptr;
    const float step = arc / static_cast<float>(sides);
    // Six sides give a step of 60 degrees, so corners at 30 and 330 put a flat side across +z at
    // angle 0. An arc of 90 runs from 135 to 225 degrees, centred on -z.
    const float start = isOpen ? Pi - arc / 2 : step / 2;
    std::vector<Ring> rings;
    for (const Vec2 point : profile) {
        Ring& ring = rings.emplace_back();
        for (int i = 0; i < sides + isOpen; ++i) {
            const float angle = start + step * static_cast<float>(i);
            ring.emplace_back(point.x * std::sin(angle), point.y, point.x * std::cos(angle));
        }
    }
    // A profile that ends where it began, like that of a torus, is a closed loop with no ends to
    // cap.
    return Loft(rings, isCapped && profile.front() != profile.back(), isOpen);
}

Surface Box(const Statement& statement) {
    const Vec3 size = statement.ToVector(Measures(statement, 1, 1)[0]);
    const Vec2 taper = statement.Pair("taper", Vec2(1));
    const Vec2 lean = statement.Pair("lean", Vec2(0));
    // Staying below half the shortest side keeps opposite bevels from meeting.
    const float bevel = std::min(statement.Number("bevel", 0), 0.49f * std::min({size.x, size.y, size.z}));
    const auto ring = [&](float y, float inset) {
        const float t = InverseLerp(0, size.y, y);
        const Vec2 half = Vec2(size.x, size.z) * 0.5f - inset;
        // The inset draws the ring in while the cut takes off its corners. For a cube of 1 with
        // bevel 0.1, the middle rings reach 0.5 with corners cut at 0.4; the end rings have both
        // at 0.4, so each pair of corner points coincides and the cap is a plain square.
        const Vec2 cut = half - (bevel - inset);
        Ring points;
        for (Vec2 p : {Vec2(cut.x, half.y), Vec2(half.x, cut.y), Vec2(half.x, -cut.y), Vec2(cut.x, -half.y),
                       Vec2(-cut.x, -half.y), Vec2(-half.x, -cut.y), Vec2(-half.x, cut.y), Vec2(-cut.x, half.y)}) {
            p = p * Lerp(Vec2(1), taper, t) + lean * t;
            points.emplace_back(p.x, y, p.y);
        }
        return points;
    };
    return Loft({ring(0, bevel), ring(bevel, 0), ring(size.y - bevel, 0), ring(size.y, bevel)});
}

Surface Prism(const Statement& statement) {
    const std::vector<std::string> measures = Measures(statement, 2, 2);
    Vec2 radii = statement.ToPair(measures[0]);
    const float height = statement.ToNumber(measures[1]);
    if (statement.word == "cone")
        radii.y = 0;
    const float bevel = statement.Number("bevel", 0);
    Surface surface = Revolve(statement, {{radii.x, 0}, {radii.y, height - bevel}, {radii.y - bevel, height}}, 6);
    // Like a box's, a lean moves the top sideways and the rest in proportion to its height.
    const Vec2 lean = statement.Pair("lean", Vec2(0));
    for (Surface::Triangle& triangle : surface.triangles)
        for (Vec3& corner : triangle.corners)
            corner += Vec3(lean.x, 0, lean.y) * (height != 0 ? corner.y / height : 0);
    return surface;
}

Surface Sphere(const Statement& statement) {
    const bool isDome = statement.word == "dome";
    const int sides = statement.Count("sides", 8, 3, MostSides);
    const int bands = statement.Count("bands", std::max(2, isDome ? sides * 3 / 8 : sides * 5 / 8), 1, MostSides);
    std::vector<Vec2> profile;
    for (int i = 0; i <= bands; ++i) {
        // A sphere runs from pole to pole around the origin; a dome starts at the equator, so it
        // stands on y = 0 with a flat base.
        const float angle = Lerp(isDome ? 0 : -Pi / 2, Pi / 2, static_cast<float>(i) / static_cast<float>(bands));
        // The cosine of Pi / 2 is not quite 0 in floats. An exact 0 makes the ring at a pole a
        // single point, so that Add drops the slivers there.
        profile.emplace_back(i == bands || (i == 0 && !isDome) ? 0 : std::cos(angle), std::sin(angle));
    }
    Surface surface = Revolve(statement, profile, sides);
    const Vec3 radii = statement.ToVector(Measures(statement, 1, 1)[0]);
    for (Surface::Triangle& triangle : surface.triangles)
        for (Vec3& corner : triangle.corners)
            corner *= radii;
    return surface;
}

Surface Torus(const Statement& statement) {
    const std::vector<std::string> measures = Measures(statement, 2, 2);
    const float radius = statement.ToNumber(measures[0]);
    const Vec2 thickness = statement.ToPair(measures[1]);
    std::vector<Vec2> profile;
    // The cross-section is a diamond, and repeating its first point closes it. A radius of 1 with
    // a thickness of 0.2 across reaches from 0.8 to 1.2 from the axis.
    for (const Vec2 corner : {Vec2(1, 0), Vec2(0, 1), Vec2(-1, 0), Vec2(0, -1), Vec2(1, 0)})
        profile.push_back(Vec2(radius, 0) + corner * thickness);
    return Revolve(statement, profile, 12);
}

Surface Tube(const Statement& statement) {
    const std::vector<std::string> measures = Measures(statement, 3, AnyNumber);
    const std::vector<float> radii = statement.ToNumbers(measures[0]);
    const int sides = statement.Count("sides", 6, 3, MostSides);
    std::vector<Vec3> path;
    for (const std::string& measure : std::span(measures).subspan(1))
        path.push_back(statement.ToVector(measure));
    std::vector<Ring> rings;
    // Leans slightly off the x axis, so that a tube along x still has a sideways part left: taking
    // out the 0.9 along x leaves about (0, 0.01, 0.02) to normalise.
    Vec3 across(0.9f, 0.01f, 0.02f);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Measured from the previous point to the next, so a ring at a bend follows both segments.
        // A path that goes A, B, A has no direction at B and is rejected.
        const Vec3 span = path[std::min(i + 1, path.size() - 1)] - path[i > 0 ? i - 1 : 0];
        if (glm::length(span) < 1e-6f)
            statement.Reject("two points of the tube are the same");
        const Vec3 along = glm::normalize(span);
        // Carries the last ring's sideways direction on, less its part along the new one, so that
        // neighbouring rings don't twist against each other.
        across = glm::normalize(across - along * glm::dot(across, along) + Vec3(0, 0, 1e-5f));
        // The radius goes by the point's index, not by the distance covered: the third of five
        // points is at 0.5.
        const float radius = SampleStops(radii, static_cast<float>(i) / static_cast<float>(path.size() - 1));
        Ring& ring = rings.emplace_back();
        for (int side = 0; side < sides; ++side) {
            const float angle = 2 * Pi * (static_cast<float>(side) + 0.5f) / static_cast<float>(sides);
            ring.push_back(path[i] + radius * (across * std::sin(angle) + glm::cross(across, along) * std::cos(angle)));
        }
    }
    return Loft(rings);
}

// Twice the signed area of the triangle: positive if a, b, c turn anticlockwise, 0 if they lie on
// a line.
float Turning(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// Cuts ears off an anticlockwise outline until none is left.
std::vector<std::array<Vec2, 3>> Triangulate(std::vector<Vec2> outline) {
    std::vector<std::array<Vec2, 3>> triangles;
    // Each cut starts the search again from 0. A whole pass without an ear ends the loop, so an
    // outline that crosses itself may yield fewer triangles but can't hang it.
    for (std::size_t i = 0; i < outline.size() && outline.size() >= 3; ++i) {
        const Vec2 a = outline[(i + outline.size() - 1) % outline.size()];
        const Vec2 b = outline[i];
        const Vec2 c = outline[(i + 1) % outline.size()];
        const auto isInside = [&](Vec2 p) {
            return p != a && p != b && p != c && Turning(a, b, p) >= 0 && Turning(b, c, p) >= 0 &&
                   Turning(c, a, p) >= 0;
        };
        // A corner that bends inwards is no ear, nor is one whose triangle holds another point of
        // the outline. A straight corner may be cut off as an empty triangle, which Add drops.
        if (Turning(a, b, c) < 0 || std::ranges::any_of(outline, isInside))
            continue;
        triangles.push_back({a, b, c});
        outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(i));
        i = static_cast<std::size_t>(-1);
    }
    return triangles;
}

Surface Extrusion(const Statement& statement) {
    std::vector<Vec2> outline = Points(statement, 4);
    // The first pair gives the depth, not a point; the other three or more are the outline.
    const float depth = outline.front().x / 2;
    outline.erase(outline.begin());
    // Walks back from the last point so that the mirrored half carries the outline on. Points on
    // the axis aren't doubled: (0, 0), (1, 1), (0, 2) gains just (-1, 1).
    for (std::size_t i = statement.Flag("symmetric") ? outline.size() : 0; i-- > 0;)
        if (outline[i].x != 0)
            outline.push_back(outline[i] * Vec2(-1, 1));
    float area = 0;
    Bounds bounds;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        area += Turning(Vec2(0), outline[i], outline[(i + 1) % outline.size()]);
        bounds.Add(Vec3(outline[i], 0));
    }
    // The sum is twice the signed area. A negative one means a clockwise outline, while
    // Triangulate needs an anticlockwise one.
    if (area < 0)
        std::ranges::reverse(outline);
    const float edge = Clamp01(statement.Number("edge", 0));
    const auto onFace = [&](Vec2 point, float z) { return Vec3(Lerp(point, Vec2(bounds.Center()), edge), z); };
    // With an edge, a middle ring at full size stands out between the two shrunken faces and forms
    // a sharp rim.
    std::vector<Ring> rings(edge > 0 ? 3 : 2);
    for (const Vec2 point : outline) {
        rings.front().push_back(onFace(point, depth));
        rings.back().push_back(onFace(point, -depth));
        if (edge > 0)
            rings[1].emplace_back(point, 0);
    }
    // Left uncapped because Cap's fan would not fit an outline with hollows. The triangles below
    // close both ends, the back one wound in reverse.
    Surface surface = Loft(rings, false);
    for (const auto& [a, b, c] : Triangulate(outline)) {
        surface.Add(onFace(a, depth), onFace(b, depth), onFace(c, depth));
        surface.Add(onFace(a, -depth), onFace(c, -depth), onFace(b, -depth));
    }
    return surface;
}

std::optional<Surface> MakeSurface(const Statement& statement) {
    const std::string& word = statement.word;
    if (word == "box")
        return Box(statement);
    if (word == "prism" || word == "cone")
        return Prism(statement);
    if (word == "sphere" || word == "dome")
        return Sphere(statement);
    if (word == "lathe")
        return Revolve(statement, Points(statement, 2), 8);
    if (word == "torus")
        return Torus(statement);
    if (word == "tube")
        return Tube(statement);
    return word == "extrude" ? std::optional(Extrusion(statement)) : std::nullopt;
}

/// Moves each corner by chance, and corners that are shared alike.
void Roughen(Surface& surface, Vec3 amount, Random& random) {
    std::map<std::array<int, 3>, Vec3> shifts;
    for (Surface::Triangle& triangle : surface.triangles) {
        for (Vec3& corner : triangle.corners) {
            // Triangles hold their own copies of shared corners. Rounding to 1/4096 finds the
            // copies, so 0.5 becomes 2048, and they all get the shift drawn for the first, which
            // keeps the surface from tearing.
            const auto [shift, isNew] = shifts.try_emplace(
                {RoundToInt(corner.x * 4096), RoundToInt(corner.y * 4096), RoundToInt(corner.z * 4096)});
            for (int axis = 0; axis < 3 && isNew; ++axis)
                shift->second[axis] = random.Range(-1, 1) * amount[axis];
            corner += shift->second;
        }
    }
}

std::vector<Color> ShapeColors(const Statement& statement) {
    for (const std::string& argument : statement.arguments)
        if (argument.starts_with('#'))
            return statement.ToColors(argument);
    statement.Reject(fmt::format("'{}' needs a colour", statement.word));
}

/// Adds the triangle and, if it is to be seen from behind too, its reverse.
void AddTriangle(Mesh& mesh, BlendMode blend, std::array<MeshVertex, 3> corners, bool isTwoSided) {
    const Vec3 cross = glm::cross(corners[1].position - corners[0].position, corners[2].position - corners[0].position);
    // No area means no direction for the normal; the negated test drops NaN as well.
    if (!(glm::length(cross) > 0))
        return;
    for (int side = 0; side <= static_cast<int>(isTwoSided); ++side) {
        for (MeshVertex& corner : corners) {
            corner.normal = glm::normalize(side == 0 ? cross : -cross);
            mesh.bounds.Add(corner.position);
            mesh.List(blend).push_back(corner);
        }
        std::swap(corners[1], corners[2]);
    }
}

void AddSurface(Mesh& mesh, const Surface& surface, const Statement& statement, const Mat4& transform, Random& random) {
    const std::vector<Color> colors = ShapeColors(statement);
    const bool isAdditive = statement.Flag("add");
    const bool isClear = std::ranges::any_of(colors, [](const Color& color) { return color.a < 1; });
    // One see-through colour makes the whole shape Alpha, unless it is additive. PaintPortrait
    // reads just the Opaque list, so both kinds are absent from portraits.
    const BlendMode blend = isAdditive ? BlendMode::Additive : isClear ? BlendMode::Alpha : BlendMode::Opaque;
    const float glow = statement.Number("glow", isAdditive ? 1 : 0);
    const float grain = statement.Number("grain", 0.025f * (1 - Clamp01(glow)));
    // One more than the count, for triangles added after the last finished face: Extrusion's front
    // and back share that shade.
    std::vector<float> shades(static_cast<std::size_t>(surface.faces) + 1);
    std::ranges::generate(shades, [&] { return 1 + random.Range(-grain, grain); });

    Bounds bounds;
    float volume = 0;
    for (const Surface::Triangle& triangle : surface.triangles) {
        // Sums six times the signed volume, which is positive for a closed surface whose triangles
        // face outwards.
        volume += glm::dot(triangle.corners[0], glm::cross(triangle.corners[1], triangle.corners[2]));
        for (const Vec3 corner : triangle.corners)
            bounds.Add(corner);
    }
    // A mirroring transform flips the triangles too, so a surface that is both inside out and
    // mirrored comes out right as it is.
    const bool isInsideOut = (volume < 0) != (glm::determinant(transform) < 0);
    // A plain colour darkens a little towards the foot, as if less light got there.
    const float footShade = colors.size() == 1 ? Lerp(0.84f, 1.f, Clamp01(glow)) : 1;
    for (const Surface::Triangle& triangle : surface.triangles) {
        std::array<MeshVertex, 3> corners;
        for (std::size_t i = 0; i < 3; ++i) {
            const Vec3 corner = triangle.corners[isInsideOut ? 2 - i : i];
            const float height = InverseLerp(bounds.min.y, bounds.max.y, corner.y);
            const Color color = SampleStops(colors, height);
            const float shade = shades[static_cast<std::size_t>(triangle.face)] * Lerp(footShade, 1.f, height);
            corners[i] = {
                Vec3(transform * Vec4(corner, 1)), {}, Vec2(0.5f), PackColor((color * shade).WithAlpha(color.a)), glow};
        }
        AddTriangle(mesh, blend, corners, surface.isOpen || isAdditive);
    }
}

/// A flat disc whose colours run from the middle to the rim: a pool of shadow or light.
void AddDisc(Mesh& mesh, const Statement& statement, const Mat4& transform) {
    const bool isShadow = statement.word == "shadow";
    const Vec2 radii = statement.ToPair(Measures(statement, 1, 1)[0]);
    const Color shadow = Color::Rgb(0x140c24, statement.Number("strength", 0.42f));
    const std::vector<Color> colors =
        isShadow ? std::vector{shadow, shadow * 0.85f, Color::Clear()} : ShapeColors(statement);
    const bool isAdditive = statement.Flag("add");
    const bool isClear = std::ranges::any_of(colors, [](const Color& color) { return color.a < 1; });
    const BlendMode blend = isAdditive ? BlendMode::Additive : isClear ? BlendMode::Alpha : BlendMode::Opaque;
    const float glow = statement.Number("glow", isAdditive ? 1 : 0);
    const int sides = statement.Count("sides", 12, 3, MostSides);
    // Three colours make two bands, with edges at 0, 0.5 and 1 of the radius; a single colour
    // still needs one band.
    const int bands = std::max(1, static_cast<int>(colors.size()) - 1);
    const auto vertex = [&](int side, int band) {
        const float angle = 2 * Pi * (static_cast<float>(side) + 0.5f) / static_cast<float>(sides);
        const float t = static_cast<float>(band) / static_cast<float>(bands);
        // The small height keeps the disc out of the plane of a floor at y = 0.
        const Vec4 point(radii.x * t * std::sin(angle), 0.015f, radii.y * t * std::cos(angle), 1);
        return MeshVertex{Vec3(transform * point), {}, Vec2(0.5f), PackColor(SampleStops(colors, t)), glow};
    };
    // Under a mirroring transform the disc goes round the other way, so that its front stays in
    // front. The side may reach -1 or the full count, which needs no wrapping because sine and
    // cosine repeat.
    const int turn = glm::determinant(transform) < 0 ? -1 : 1;
    for (int band = 0; band < bands; ++band) {
        for (int side = 0; side < sides; ++side) {
            AddTriangle(mesh, blend, {vertex(side, band), vertex(side, band + 1), vertex(side + turn, band + 1)},
                        false);
            // In the innermost band two of these corners meet in the middle, and AddTriangle drops
            // the triangle.
            AddTriangle(mesh, blend, {vertex(side, band), vertex(side + turn, band + 1), vertex(side + turn, band)},
                        false);
        }
    }
}

} // namespace

bool AddShape(Mesh& mesh, const Statement& statement, const Mat4& transform, Random& random) {
    if (statement.word == "shadow" || statement.word == "disc") {
        AddDisc(mesh, statement, transform);
        return true;
    }
    std::optional<Surface> surface = MakeSurface(statement);
    if (!surface)
        return false;
    // Has to come before AddSurface, which measures bounds and volume from the final corners.
    if (statement.Find("rough"))
        Roughen(*surface, statement.Vector("rough", {}), random);
    AddSurface(mesh, *surface, statement, transform, random);
    return true;
}

void AddDecal(Mesh& mesh, Vec2 size, const Mat4& transform, Color color, BlendMode blend, float glow) {
    // The decal is centred on the origin in the xy plane: a size of 2 by 1 runs from (-1, -0.5) to
    // (1, 0.5).
    const auto vertex = [&](float u, float v) {
        return MeshVertex{Vec3(transform * Vec4((Vec2(u, v) - 0.5f) * size, 0, 1)), {}, {u, v}, PackColor(color), glow};
    };
    AddTriangle(mesh, blend, {vertex(0, 0), vertex(0, 1), vertex(1, 1)}, true);
    AddTriangle(mesh, blend, {vertex(0, 0), vertex(1, 1), vertex(1, 0)}, true);
}

} // namespace vm
