/*
 * Wraps the OpenGL ES objects that drawing needs: textures, shader programs, vertex buffers and
 * framebuffers. A texture gets its storage when first bound or drawn into, and its waiting patches
 * are painted at the next Bind. Programs likewise compile at their first Use, which must come
 * before Set, since uniforms go to the program in use. All of it needs a current context, even the
 * constructors and destructors of handles.
 */
#include "engine/render/gl.h"

#include "base/error.h"
#include "base/guarded.h"

#include <GLES3/gl3.h>

namespace vm::gl {
namespace {

constexpr int MipLevels = 3;

std::int64_t storedTextureBytes = 0;

struct TextureStorage : Texture::Storage {
    TextureStorage() = default;
    TextureStorage(const TextureStorage&) = delete;
    TextureStorage& operator=(const TextureStorage&) = delete;
    TextureStorage(TextureStorage&&) = delete;
    TextureStorage& operator=(TextureStorage&&) = delete;
    ~TextureStorage() override { storedTextureBytes -= bytes; }

    // Call it once, after levels is set: the destructor takes the same sum off the total again. A
    // 256 by 256 texture with three levels counts 262144 + 65536 + 16384 = 344064 bytes.
    void Count(Vec2i size) {
        // Four bytes a pixel; each smaller copy a quarter of the one before.
        std::int64_t level = std::int64_t{size.x} * size.y * 4;
        for (int i = 0; i < levels; ++i, level /= 4)
            bytes += level;
        storedTextureBytes += bytes;
    }

    Handle texture{Handle::Kind::Texture};
    int levels = 1;
    std::int64_t bytes = 0;
    std::optional<Handle> framebuffer;
    std::optional<Handle> depth;
};

// Binds to whichever unit is active, so callers that care select it first.
TextureStorage& BindStorage(Texture& texture, bool isTarget) {
    const bool isNew = !texture.storage;
    if (isNew)
        texture.storage = std::make_unique<TextureStorage>();
    auto& storage = static_cast<TextureStorage&>(*texture.storage);
    glBindTexture(GL_TEXTURE_2D, storage.texture);
    if (isNew) {
        // The storage's size and level count are fixed from here on. A texture with nothing to
        // paint yet, or one made as a target, gets a single level, and later patches then fill
        // just that one.
        const bool isBlank = isTarget || texture.pending.empty();
        storage.levels = isBlank ? 1 : MipLevels;
        glTexStorage2D(GL_TEXTURE_2D, storage.levels, GL_RGBA8, texture.Size().x, texture.Size().y);
        storage.Count(texture.Size());
        SetSampling(!isBlank);
        // New storage has undefined contents, so a bitmap of the full size is queued to cover it
        // before it is shown.
        if (isBlank && !isTarget)
            texture.pending.push_back({{0, 0}, [size = texture.Size()] { return Bitmap(size.x, size.y); }});
    }
    return storage;
}

void Paint(const Texture::Patch& patch, int levels) {
    Bitmap picture = patch.paint();
    for (int level = 0; level < levels; ++level) {
        if (level > 0)
            picture = picture.Halved();
        // The corner shrinks along with the picture: a patch at (64, 32) goes to (32, 16) and then
        // (16, 8) in the smaller copies.
        glTexSubImage2D(GL_TEXTURE_2D, level, patch.corner.x >> level, patch.corner.y >> level, picture.width,
                        picture.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    }
}

void AttachShader(GLuint program, GLenum kind, const std::string& body) {
    // The version line must come first in a GLSL ES 3.00 shader, so it is put before each body
    // here and the bodies leave it out.
    const std::array<const char*, 2> sources = {"#version 300 es\nprecision highp float;\n", body.c_str()};
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, sources.size(), sources.data(), nullptr);
    glCompileShader(shader);
    GLint isCompiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    glAttachShader(program, shader);
    // This only marks the shader; GL keeps it for as long as it is attached to the program.
    glDeleteShader(shader);
    if (!isCompiled)
        Fail("A shader does not compile: {}", log.data());
}

} // namespace

std::int64_t TextureBytes() {
    return storedTextureBytes;
}

// Vertices 0, 1 and 2 get uv (0,0), (2,0) and (0,2), hence positions (-1,-1), (3,-1) and (-1,3).
// That one triangle covers the surface, and the part inside it has uv from 0 to 1.
const char* const ScreenVertexShader = R"(
out vec2 uv;
void main() {
    uv = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
})";

// The three sines add up to between -3 and 3, so a sixth of the sum plus a half stays within 0 to
// 1.
const char* const NoiseShader = R"(
float noise(vec3 p) {
    p += sin(p.yzx * 1.7 + 1.3) * 0.7;
    vec3 waves = sin(p * 2.3 + sin(p.zxy * 3.1) * 0.9);
    return 0.5 + (waves.x + waves.y + waves.z) / 6.0;
})";

Handle::Handle(Kind kind) : _kind(kind) {
    switch (kind) {
    case Kind::Buffer:
        glGenBuffers(1, &_id);
        break;
    case Kind::VertexArray:
        glGenVertexArrays(1, &_id);
        break;
    case Kind::Texture:
        glGenTextures(1, &_id);
        break;
    case Kind::Framebuffer:
        glGenFramebuffers(1, &_id);
        break;
    case Kind::Renderbuffer:
        glGenRenderbuffers(1, &_id);
        break;
    case Kind::Program:
        _id = glCreateProgram();
        break;
    }
}

Handle::~Handle() {
    switch (_kind) {
    case Kind::Buffer:
        glDeleteBuffers(1, &_id);
        break;
    case Kind::VertexArray:
        glDeleteVertexArrays(1, &_id);
        break;
    case Kind::Texture:
        glDeleteTextures(1, &_id);
        break;
    case Kind::Framebuffer:
        glDeleteFramebuffers(1, &_id);
        break;
    case Kind::Renderbuffer:
        glDeleteRenderbuffers(1, &_id);
        break;
    case Kind::Program:
        glDeleteProgram(_id);
        break;
    }
}

// The flag is set before linking, so a program that fails reports it once and is not compiled
// again at each use.
void Program::Use() {
    if (!std::exchange(_isLinked, true))
        Link();
    glUseProgram(_program);
}

void Program::Link() {
    AttachShader(_program, GL_VERTEX_SHADER, _vertex);
    AttachShader(_program, GL_FRAGMENT_SHADER, _fragment);
    glLinkProgram(_program);
    GLint isLinked = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &isLinked);
    if (!isLinked)
        Fail("A shader does not link");
    glUseProgram(_program);
    // Samplers start at unit 0, which suits texture0; this one has to be told, and the program
    // must be in use for that.
    glUniform1i(Location("texture1"), 1);
}

// The map keeps a view of the name, not a copy, so names must outlive the program, as string
// literals do. A name the shader lacks gives -1, which GL ignores when setting.
int Program::Location(const char* name) {
    const auto [found, isNew] = _locations.try_emplace(name);
    if (isNew)
        found->second = glGetUniformLocation(_program, name);
    return found->second;
}

void Program::Set(const char* name, float value) {
    glUniform1f(Location(name), value);
}

void Program::Set(const char* name, Vec3 value) {
    glUniform3fv(Location(name), 1, &value.x);
}

void Program::Set(const char* name, Vec4 value) {
    glUniform4fv(Location(name), 1, &value.x);
}

void Program::Set(const char* name, const Mat4& value) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, &value[0].x);
}

// The vertex array must be bound first: it records the attributes and the index buffer, so drawing
// later needs to bind nothing but the array.
VertexBuffer::VertexBuffer(std::size_t stride, std::initializer_list<Attribute> attributes) {
    glBindVertexArray(_array);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices);
    for (GLuint location = 0; const Attribute& attribute : attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, attribute.count, attribute.isBytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                              attribute.isBytes, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(attribute.offset));
    }
}

// The array buffer binding is not part of the vertex array, so it is set again here. Each upload
// replaces the whole contents.
void VertexBuffer::Upload(std::span<const std::byte> bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
}

void VertexBuffer::DrawTriangles(int firstVertex, int vertexCount) {
    glBindVertexArray(_array);
    glDrawArrays(GL_TRIANGLES, firstVertex, vertexCount);
    ++DrawCallCount();
}

void VertexBuffer::DrawQuads(int firstQuad, int quadCount) {
    glBindVertexArray(_array);
    // Indices grow to twice what is needed, so that a slowly growing batch seldom rebuilds them:
    // 10 quads make room for 20. Quad 1 gets 4, 5, 6, 6, 7, 4. The upload reaches this object's
    // own index buffer because its array was bound just before.
    if (firstQuad + quadCount > _indexedQuads) {
        _indexedQuads = 2 * (firstQuad + quadCount);
        std::vector<GLuint> indices;
        for (int quad = 0; quad < _indexedQuads; ++quad)
            for (const int corner : {0, 1, 2, 2, 3, 0})
                indices.push_back(static_cast<GLuint>(quad * 4 + corner));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, std::ssize(indices) * 4, indices.data(), GL_STATIC_DRAW);
    }
    glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(sizeof(GLuint) * 6 * firstQuad));
    ++DrawCallCount();
}

void Surface::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(corner.x, corner.y, size.x, size.y);
}

void Surface::Clear(Color color) const {
    Bind();
    // With depth writing off, glClear would leave the depth as it was. The viewport does not limit
    // a clear, so it reaches beyond corner and size. The colour is premultiplied to suit
    // SetBlending.
    glDepthMask(GL_TRUE);
    glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Bind(Texture& texture, int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const int levels = BindStorage(texture, false).levels;
    // The list is emptied before painting, so each patch is tried once, and one added meanwhile
    // waits for the next Bind.
    for (const Texture::Patch& patch : std::exchange(texture.pending, {}))
        Guarded([&] { Paint(patch, levels); });
}

Surface SurfaceOf(Texture& texture) {
    TextureStorage& storage = BindStorage(texture, true);
    if (!storage.framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, storage.framebuffer.emplace(Handle::Kind::Framebuffer));
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, storage.texture, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, storage.depth.emplace(Handle::Kind::Renderbuffer));
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, texture.Size().x, texture.Size().y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *storage.depth);
    }
    // Sampling a texture while drawing into it is undefined in GL, so it is taken off the active
    // unit.
    glBindTexture(GL_TEXTURE_2D, 0);
    return {*storage.framebuffer, {0, 0}, texture.Size()};
}

void SetSampling(bool hasMipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void SetBlending(bool isOn) {
    isOn ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    // Colours must already be multiplied by their alpha: half-clear red (0.5, 0, 0, 0.5) over
    // white gives (1, 0.5, 0.5).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawScreen() {
    // The shader makes its corners from gl_VertexID, so no vertex array may supply attributes
    // here.
    glBindVertexArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++DrawCallCount();
}

// Returned by reference, so a caller can also reset it.
int& DrawCallCount() {
    static int count = 0;
    return count;
}

} // namespace vm::gl
