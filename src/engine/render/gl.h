#pragma once

#include "engine/assets/texture.h"

#include <initializer_list>
#include <map>
#include <span>
#include <string>

/// Thin owners of GL objects, for the renderer's own files only.
namespace vm::gl {

/// Owns one GL object.
class Handle {
public:
    enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program };

    explicit Handle(Kind kind);
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();

    operator unsigned() const { return _id; }

private:
    Kind _kind;
    unsigned _id = 0;
};

/// A vertex and a fragment shader, compiled when first used. Samplers named texture0 and texture1 use those units.
class Program {
public:
    Program(std::string vertex, std::string fragment) : _vertex(std::move(vertex)), _fragment(std::move(fragment)) {}

    void Use();
    void Set(const char* name, float value);
    void Set(const char* name, Vec3 value);
    void Set(const char* name, Vec4 value);
    void Set(const char* name, const Color& value) { Set(name, value.ToVec4()); }
    void Set(const char* name, const Mat4& value);

private:
    void Link();
    int Location(const char* name);

    Handle _program{Handle::Kind::Program};
    std::string _vertex;
    std::string _fragment;
    bool _isLinked = false;
    std::map<std::string_view, int> _locations;
};

/// Vertices whose attributes take the locations 0, 1, 2... in order.
class VertexBuffer {
public:
    struct Attribute {
        int count;
        std::size_t offset;
        /// Bytes that stand for 0 to 1, rather than floats.
        bool isBytes = false;
    };

    VertexBuffer(std::size_t stride, std::initializer_list<Attribute> attributes);

    template <class Vertex>
    void Fill(const std::vector<Vertex>& vertices) {
        Upload(std::as_bytes(std::span(vertices)));
    }
    void DrawTriangles(int firstVertex, int vertexCount);
    void DrawQuads(int firstQuad, int quadCount);

private:
    void Upload(std::span<const std::byte> bytes);

    Handle _array{Handle::Kind::VertexArray};
    Handle _vertices{Handle::Kind::Buffer};
    Handle _quadIndices{Handle::Kind::Buffer};
    int _indexedQuads = 0;
};

/// Where drawing goes: a framebuffer and the part of it to use.
struct Surface {
    unsigned framebuffer = 0;
    Vec2i corner{0};
    Vec2i size{1};

    void Bind() const;
    void Clear(Color color) const;
};

/// Bytes of the textures that are stored now, their smaller copies included.
std::int64_t TextureBytes();
/// Makes the texture that of the unit, first painting what is pending.
void Bind(Texture& texture, int unit = 0);
/// The surface, with depth and stencil, that draws into the texture.
Surface SurfaceOf(Texture& texture);
/// Sets smooth filtering and clamped edges on the bound texture.
void SetSampling(bool hasMipmaps);
/// Blends premultiplied colours over what is there.
void SetBlending(bool isOn);
/// Draws a triangle over the whole surface, for a program made with ScreenVertexShader.
void DrawScreen();

/// The draw calls made so far.
int& DrawCallCount();

/// Gives `uv` from (0,0) to (1,1).
extern const char* const ScreenVertexShader;
/// Defines `float noise(vec3)`, smooth, from 0 to 1.
extern const char* const NoiseShader;

} // namespace vm::gl
