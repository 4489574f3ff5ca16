// The rasteriser against Mesa's llvmpipe on the same reference frame: 10,000
// lit, textured triangles of about 30 pixels at 640x480 (the screen covered
// about once), an RGBA8 and a CMPR texture in two combiner stages, depth
// test, a third of them alpha-blended. Both run on one core, interleaved,
// median of rounds of 100 frames; the same frame with four raster threads
// and with 16 combiner stages runs alongside. The two images are compared:
// the share of pixels within 2 levels.
//
// Built twice: into the benchmark program, and with TANDREL_RASTER_CHECK
// into a check that CTest runs (one frame of each, the image comparison and
// the thread identity; exit 77, a skip, when no llvmpipe context opens).

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/os/OS.h"

#include "platform/gx/Efb.h"
#include "platform/gx/RasterThreads.h"
#include "platform/gx/TextureUnit.h"

#if TANDREL_HAVE_EGL
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#ifndef TANDREL_RASTER_CHECK
#include <benchmark/benchmark.h>
#endif

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTriangles = 10000;
constexpr int kTexSize = 64;
constexpr float kNear = 1.0f;
constexpr float kFar = 100.0f;
constexpr float kFovY = 1.0471976f;  // 60 degrees
constexpr float kTriangleArea = 30.0f;
constexpr int kFramesPerRound = 100;
constexpr int kRounds = 5;

// The camera sits at kEye in the scene; the position matrix moves it to the
// origin.
constexpr float kEye[3] = {1.0f, -0.5f, 3.0f};
constexpr float kLightPos[3] = {40.0f, 60.0f, 100.0f};  // eye space
constexpr uint8_t kLightColor[3] = {230, 220, 200};
constexpr uint8_t kAmbient[3] = {64, 64, 64};
constexpr uint8_t kClear[3] = {32, 48, 64};
constexpr uint8_t kStage1Add[3] = {16, 16, 16};

struct Vertex {
    float pos[3];
    float nrm[3];
    uint8_t color[4];
    float uv0[2];
    float uv1[2];
};

struct Scene {
    std::vector<Vertex> opaque;        // three vertices a triangle
    std::vector<Vertex> blended;       // drawn after, without depth update
    std::vector<uint32_t> rgba8;       // kTexSize^2 texels, r | g << 8 | b << 16 | a << 24
    std::vector<uint8_t> dxt1;         // the CMPR texture's blocks, row-major, DXT1 byte order
    std::vector<uint32_t> cmprTexels;  // its texels as the block rules decode them
};

struct Rng {
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float unit() { return (next() >> 8) * (1.0f / 16777216.0f); }
    float range(float a, float b) { return a + (b - a) * unit(); }
};

uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }

void rgb565(uint16_t c, uint32_t out[3]) {
    out[0] = expand5(c >> 11);
    out[1] = expand6((c >> 5) & 63);
    out[2] = expand5(c & 31);
}

void buildTextures(Scene* s) {
    Rng rng{0x2545F491u};
    s->rgba8.resize(kTexSize * kTexSize);
    for (int y = 0; y < kTexSize; ++y) {
        for (int x = 0; x < kTexSize; ++x) {
            bool check = ((x >> 3) ^ (y >> 3)) & 1;
            uint32_t r = check ? 255 : 40 + x * 3;
            uint32_t g = check ? 200 - y * 2 : 230;
            uint32_t b = (x * y) & 255;
            uint32_t a = 160 + ((x + y) & 63) + (rng.next() & 31);
            s->rgba8[y * kTexSize + x] = r | g << 8 | b << 16 | a << 24;
        }
    }
    // Four-colour blocks only (c0 > c1), so no texel is transparent.
    const int blocks = kTexSize / 4;
    s->dxt1.resize(blocks * blocks * 8);
    s->cmprTexels.resize(kTexSize * kTexSize);
    for (int by = 0; by < blocks; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            uint16_t c0 = static_cast<uint16_t>(rng.next() | 0x8000);
            uint16_t c1 = static_cast<uint16_t>(rng.next() & 0x7FFF);
            uint32_t bits = rng.next();
            uint8_t* b = &s->dxt1[(by * blocks + bx) * 8];
            b[0] = c0 & 0xFF, b[1] = c0 >> 8, b[2] = c1 & 0xFF, b[3] = c1 >> 8;
            std::memcpy(b + 4, &bits, 4);  // row r in byte r, leftmost texel lowest
            uint32_t e0[3], e1[3], pal[4];
            rgb565(c0, e0);
            rgb565(c1, e1);
            for (int i = 0; i < 4; ++i) {
                uint32_t c[3];
                for (int k = 0; k < 3; ++k) {
                    c[k] = i == 0   ? e0[k]
                           : i == 1 ? e1[k]
                           : i == 2 ? (2 * e0[k] + e1[k]) / 3
                                    : (e0[k] + 2 * e1[k]) / 3;
                }
                pal[i] = c[0] | c[1] << 8 | c[2] << 16 | 0xFFu << 24;
            }
            for (int r = 0; r < 4; ++r) {
                for (int x = 0; x < 4; ++x) {
                    int idx = (b[4 + r] >> (2 * x)) & 3;
                    s->cmprTexels[(by * 4 + r) * kTexSize + bx * 4 + x] = pal[idx];
                }
            }
        }
    }
}

// Triangles of about kTriangleArea pixels at random places and depths,
// slanted a little in depth, with normals towards the viewer.
void buildTriangles(Scene* s) {
    Rng rng{0x9E3779B9u};
    const float f = 1.0f / std::tan(kFovY / 2);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    // Circumradius of an equilateral triangle of the area.
    const float radius = std::sqrt(kTriangleArea * 4.0f / (3.0f * std::sqrt(3.0f)));
    for (int t = 0; t < kTriangles; ++t) {
        bool blend = t % 3 == 2;
        float cx = rng.range(0, kWidth), cy = rng.range(0, kHeight);
        float depth = rng.range(2.0f, 80.0f);
        float rot = rng.range(0, 6.2831853f);
        uint8_t mat[4] = {static_cast<uint8_t>(128 + (rng.next() & 127)),
                          static_cast<uint8_t>(128 + (rng.next() & 127)),
                          static_cast<uint8_t>(128 + (rng.next() & 127)),
                          static_cast<uint8_t>(blend ? 96 + (rng.next() & 63) : 255)};
        float u0 = rng.range(0, kTexSize), v0 = rng.range(0, kTexSize);
        float u1 = rng.range(0, kTexSize), v1 = rng.range(0, kTexSize);
        for (int k = 0; k < 3; ++k) {
            float a = rot + k * 2.0943951f;
            float r = radius * rng.range(0.85f, 1.15f);
            float wx = cx + r * std::cos(a), wy = cy + r * std::sin(a);
            float z = -depth * rng.range(0.97f, 1.03f);
            Vertex v{};
            // Window to eye space at depth z.
            float ex = (wx / (kWidth / 2.0f) - 1.0f) * -z * aspect / f;
            float ey = (1.0f - wy / (kHeight / 2.0f)) * -z / f;
            v.pos[0] = ex + kEye[0];
            v.pos[1] = ey + kEye[1];
            v.pos[2] = z + kEye[2];
            float nx = rng.range(-0.7f, 0.7f), ny = rng.range(-0.7f, 0.7f), nz = 1.0f;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            v.nrm[0] = nx / len, v.nrm[1] = ny / len, v.nrm[2] = nz / len;
            std::memcpy(v.color, mat, 4);
            // About a texel a pixel for the first map, half that for the second.
            v.uv0[0] = (u0 + wx - cx) / kTexSize, v.uv0[1] = (v0 + wy - cy) / kTexSize;
            v.uv1[0] = (u1 + (wx - cx) * 0.5f) / kTexSize;
            v.uv1[1] = (v1 + (wy - cy) * 0.5f) / kTexSize;
            (blend ? s->blended : s->opaque).push_back(v);
        }
    }
}

const Scene& scene() {
    static const Scene s = [] {
        Scene n;
        buildTextures(&n);
        buildTriangles(&n);
        return n;
    }();
    return s;
}

// Pins the calling thread (and the threads it starts from now on) to count
// of the cpus the process may use, starting at the one it runs on when
// first asked.
void pinTo(int count) {
    static cpu_set_t allowed;
    static int first = [] {
        sched_getaffinity(0, sizeof allowed, &allowed);
        int c = sched_getcpu();
        return c < 0 ? 0 : c;
    }();
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = 0;
    for (int i = 0; i < CPU_SETSIZE && n < count; ++i) {
        int cpu = (first + i) % CPU_SETSIZE;
        if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &set), ++n;
    }
    sched_setaffinity(0, sizeof set, &set);
}

[[maybe_unused]] double msPerFrame(void (*frame)(void*), void* ctx, int frames) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame(ctx);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
}

[[maybe_unused]] double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Image {
    std::vector<uint8_t> rgb;  // kWidth * kHeight * 3, top row first
};

#if TANDREL_HAVE_EGL

// The reference frame through OpenGL 3.3 core, into a framebuffer object.
class GlRenderer {
public:
    bool init(std::string* why);
    void frame();
    void read(Image* out);
    // Each pixel's triangle (0: the clear), for telling edges.
    void readTriangleIds(std::vector<uint32_t>* ids);
    std::string renderer;

private:
    GLuint compile(const char* vs, const char* fs);
    void setUniforms(GLuint program);
    void drawBatches(GLuint program, bool ids);

    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    GLuint m_fbo = 0, m_color = 0, m_depth = 0, m_vbo = 0, m_vao = 0;
    GLuint m_tex[2] = {};
    GLuint m_program = 0, m_idProgram = 0;
};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 pos;
layout(location = 1) in vec3 nrm;
layout(location = 2) in vec4 color;
layout(location = 3) in vec2 uv0;
layout(location = 4) in vec2 uv1;
uniform mat4 projection;
uniform vec3 eye;
uniform vec3 lightPos;
uniform vec3 lightColor;
uniform vec3 ambient;
out vec4 vColor;
out vec2 vUv0;
out vec2 vUv1;
void main() {
    vec3 p = pos - eye;
    vec3 l = normalize(lightPos - p);
    float d = max(dot(nrm, l), 0.0);
    vec3 lit = clamp(ambient + lightColor * d, 0.0, 1.0);
    vColor = vec4(color.rgb * lit, color.a);
    vUv0 = uv0;
    vUv1 = uv1;
    gl_Position = projection * vec4(p, 1.0);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv0;
in vec2 vUv1;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform vec3 stage1Add;
out vec4 outColor;
void main() {
    vec4 t0 = texture(tex0, vUv0);
    vec3 c = clamp(t0.rgb * vColor.rgb, 0.0, 1.0);
    float a = clamp(t0.a * vColor.a, 0.0, 1.0);
    c = clamp(c * texture(tex1, vUv1).rgb + stage1Add, 0.0, 1.0);
    outColor = vec4(c, a);
}
)";

const char* kIdFragmentShader = R"(#version 330 core
uniform int base;
out vec4 outColor;
void main() {
    int id = base + gl_PrimitiveID + 1;
    outColor = vec4(float(id & 255), float((id >> 8) & 255), float((id >> 16) & 255), 255.0) /
               255.0;
}
)";

bool GlRenderer::init(std::string* why) {
    // One llvmpipe thread, whatever the machine has.
    setenv("LP_NUM_THREADS", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        *why = "no eglGetPlatformDisplayEXT";
        return false;
    }
    m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, &major, &minor)) {
        *why = "no surfaceless EGL display";
        return false;
    }
    eglBindAPI(EGL_OPENGL_API);
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count == 0) {
        *why = "no EGL config";
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
    if (m_context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
        *why = "no OpenGL 3.3 context";
        return false;
    }
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer = name != nullptr ? name : "?";
    if (renderer.find("llvmpipe") == std::string::npos) {
        *why = "renderer is " + renderer + ", not llvmpipe";
        return false;
    }

    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        *why = "framebuffer incomplete";
        return false;
    }
    glViewport(0, 0, kWidth, kHeight);

    const Scene& s = scene();
    glGenTextures(2, m_tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_tex[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexSize, kTexSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 s.rgba8.data());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_tex[1]);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, kTexSize, kTexSize, 0,
                           static_cast<GLsizei>(s.dxt1.size()), s.dxt1.data());
    if (glGetError() != GL_NO_ERROR) {
        // Without S3TC the decoded texels stand in.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexSize, kTexSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     s.cmprTexels.data());
    }
    for (int i = 0; i < 2; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }

    std::vector<Vertex> all = s.opaque;
    all.insert(all.end(), s.blended.begin(), s.blended.end());
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, all.size() * sizeof(Vertex), all.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, nrm)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv0)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv1)));

    m_program = compile(kVertexShader, kFragmentShader);
    m_idProgram = compile(kVertexShader, kIdFragmentShader);
    if (m_program == 0 || m_idProgram == 0) {
        *why = "shaders do not compile";
        return false;
    }
    setUniforms(m_program);
    setUniforms(m_idProgram);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    return glGetError() == GL_NO_ERROR;
}

GLuint GlRenderer::compile(const char* vs, const char* fs) {
    GLuint program = glCreateProgram();
    const char* sources[2] = {vs, fs};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; ++i) {
        GLuint sh = glCreateShader(kinds[i]);
        glShaderSource(sh, 1, &sources[i], nullptr);
        glCompileShader(sh);
        GLint ok = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024];
            glGetShaderInfoLog(sh, sizeof log, nullptr, log);
            std::fprintf(stderr, "shader: %s\n", log);
            return 0;
        }
        glAttachShader(program, sh);
    }
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
}

void GlRenderer::setUniforms(GLuint program) {
    glUseProgram(program);
    const float f = 1.0f / std::tan(kFovY / 2);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    // Column-major.
    const float proj[16] = {f / aspect,
                            0,
                            0,
                            0,
                            0,
                            f,
                            0,
                            0,
                            0,
                            0,
                            -(kFar + kNear) / (kFar - kNear),
                            -1,
                            0,
                            0,
                            -2 * kFar * kNear / (kFar - kNear),
                            0};
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE, proj);
    glUniform3fv(glGetUniformLocation(program, "eye"), 1, kEye);
    glUniform3fv(glGetUniformLocation(program, "lightPos"), 1, kLightPos);
    glUniform3f(glGetUniformLocation(program, "lightColor"), kLightColor[0] / 255.0f,
                kLightColor[1] / 255.0f, kLightColor[2] / 255.0f);
    glUniform3f(glGetUniformLocation(program, "ambient"), kAmbient[0] / 255.0f,
                kAmbient[1] / 255.0f, kAmbient[2] / 255.0f);
    glUniform3f(glGetUniformLocation(program, "stage1Add"), kStage1Add[0] / 255.0f,
                kStage1Add[1] / 255.0f, kStage1Add[2] / 255.0f);
    glUniform1i(glGetUniformLocation(program, "tex0"), 0);
    glUniform1i(glGetUniformLocation(program, "tex1"), 1);
}

void GlRenderer::drawBatches(GLuint program, bool ids) {
    const Scene& s = scene();
    GLint opaque = static_cast<GLint>(s.opaque.size());
    GLint base = glGetUniformLocation(program, "base");
    glUseProgram(program);
    glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    if (ids) glUniform1i(base, 0);
    glDrawArrays(GL_TRIANGLES, 0, opaque);
    glDepthMask(GL_FALSE);
    if (!ids) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glUniform1i(base, opaque / 3);
    }
    glDrawArrays(GL_TRIANGLES, opaque, static_cast<GLint>(s.blended.size()));
    glFinish();
}

void GlRenderer::frame() { drawBatches(m_program, false); }

void GlRenderer::read(Image* out) {
    std::vector<uint8_t> rgba(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    out->rgb.resize(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* src = &rgba[(kHeight - 1 - y) * kWidth * 4];  // bottom row first
        for (int x = 0; x < kWidth; ++x) {
            std::memcpy(&out->rgb[(y * kWidth + x) * 3], src + x * 4, 3);
        }
    }
}

void GlRenderer::readTriangleIds(std::vector<uint32_t>* ids) {
    drawBatches(m_idProgram, true);
    Image img;
    read(&img);
    ids->resize(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const uint8_t* p = &img.rgb[i * 3];
        uint32_t id = p[0] | p[1] << 8 | p[2] << 16;
        // The clear colour is no triangle.
        (*ids)[i] = p[0] == kClear[0] && p[1] == kClear[1] && p[2] == kClear[2] ? 0 : id;
    }
}

#endif  // TANDREL_HAVE_EGL

// The reference frame through our graphics layer.
class GxRenderer {
public:
    void init();
    void setStages(int stages);
    void frame();
    void copy();
    // Draws a frame and reads the frame buffer before the display copy.
    void drawAndRead(Image* out);

private:
    void draw();
    void submit(const std::vector<Vertex>& vertices);
    void* arenaAlloc(uint32_t bytes);

    void* m_xfb = nullptr;
    GXTexObj m_tex[2];
};

void* GxRenderer::arenaAlloc(uint32_t bytes) {
    uintptr_t lo = (reinterpret_cast<uintptr_t>(OSGetArenaLo()) + 31) & ~uintptr_t(31);
    OSSetArenaLo(reinterpret_cast<void*>(lo + bytes));
    return reinterpret_cast<void*>(lo);
}

// CMPR keeps DXT1's blocks: 8x8 tiles of four blocks in Z order, endpoints
// big-endian, each row's indices with the leftmost texel in the top bits.
void toCmpr(const std::vector<uint8_t>& dxt1, uint8_t* out) {
    const int blocks = kTexSize / 4;
    for (int ty = 0; ty < blocks / 2; ++ty) {
        for (int tx = 0; tx < blocks / 2; ++tx) {
            for (int sub = 0; sub < 4; ++sub) {
                int bx = tx * 2 + (sub & 1), by = ty * 2 + (sub >> 1);
                const uint8_t* b = &dxt1[(by * blocks + bx) * 8];
                out[0] = b[1], out[1] = b[0], out[2] = b[3], out[3] = b[2];
                for (int r = 0; r < 4; ++r) {
                    uint8_t v = b[4 + r], w = 0;
                    for (int x = 0; x < 4; ++x) w |= ((v >> (2 * x)) & 3) << (6 - 2 * x);
                    out[4 + r] = w;
                }
                out += 8;
            }
        }
    }
}

void GxRenderer::init() {
    const Scene& s = scene();
    uint32_t fifoSize = 256 * 1024;
    GXInit(arenaAlloc(fifoSize), fifoSize);

    uint32_t rgbaBytes = GXGetTexBufferSize(kTexSize, kTexSize, GX_TF_RGBA8, 0, 0);
    void* rgba = arenaAlloc(rgbaBytes);
    gx::encodeTexels(s.rgba8.data(), kTexSize, kTexSize, GX_TF_RGBA8, rgba);
    uint32_t cmprBytes = GXGetTexBufferSize(kTexSize, kTexSize, GX_TF_CMPR, 0, 0);
    void* cmpr = arenaAlloc(cmprBytes);
    toCmpr(s.dxt1, static_cast<uint8_t*>(cmpr));
    GXInitTexObj(&m_tex[0], rgba, kTexSize, kTexSize, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, 0);
    GXInitTexObj(&m_tex[1], cmpr, kTexSize, kTexSize, GX_TF_CMPR, GX_REPEAT, GX_REPEAT, 0);
    for (GXTexObj& t : m_tex) {
        GXInitTexObjLOD(&t, GX_LINEAR, GX_LINEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    }
    // The layer's decode of the CMPR texture must be the block rules'.
    std::vector<uint32_t> decoded(kTexSize * kTexSize);
    gx::decodeTexels(cmpr, kTexSize, kTexSize, GX_TF_CMPR, nullptr, 0, decoded.data());
    int differ = 0;
    for (size_t i = 0; i < decoded.size(); ++i) differ += decoded[i] != s.cmprTexels[i];
    if (differ != 0) std::printf("CMPR decode differs from DXT1 in %d texels\n", differ);

    m_xfb = arenaAlloc(kWidth * kHeight * 2);

    GXSetViewport(0, 0, kWidth, kHeight, 0, 1);
    GXSetScissor(0, 0, kWidth, kHeight);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetCullMode(GX_CULL_NONE);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(0);
    GXSetZCompLoc(1);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);

    const float f = 1.0f / std::tan(kFovY / 2);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    Mtx44 proj = {{f / aspect, 0, 0, 0},
                  {0, f, 0, 0},
                  {0, 0, -kNear / (kFar - kNear), -kFar * kNear / (kFar - kNear)},
                  {0, 0, -1, 0}};
    GXSetProjection(proj, GX_PERSPECTIVE);
    Mtx view = {{1, 0, 0, -kEye[0]}, {0, 1, 0, -kEye[1]}, {0, 0, 1, -kEye[2]}};
    Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(view, GX_PNMTX0);
    GXLoadNrmMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);

    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0, 1, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanCtrl(GX_ALPHA0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanAmbColor(GX_COLOR0, GXColor{kAmbient[0], kAmbient[1], kAmbient[2], 255});
    GXLightObj light;
    GXInitLightPos(&light, kLightPos[0], kLightPos[1], kLightPos[2]);
    GXInitLightColor(&light, GXColor{kLightColor[0], kLightColor[1], kLightColor[2], 255});
    GXInitLightAttn(&light, 1, 0, 0, 1, 0, 0);
    GXLoadLightObjImm(&light, GX_LIGHT0);

    GXSetNumTexGens(2);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
    GXLoadTexObj(&m_tex[0], GX_TEXMAP0);
    GXLoadTexObj(&m_tex[1], GX_TEXMAP1);
    setStages(2);

    GXSetCopyClear(GXColor{kClear[0], kClear[1], kClear[2], 255}, 0xFFFFFF);
    GXSetDispCopySrc(0, 0, kWidth, kHeight);
    GXSetDispCopyDst(kWidth, kHeight);
    GXSetDispCopyYScale(1.0f);
    GXSetDispCopyGamma(GX_GM_1_0);
    // The copy as the game makes it: the deflicker filter of its render mode.
    GXSetCopyFilter(GXNtsc480IntDf.aa, GXNtsc480IntDf.sample_pattern, 1, GXNtsc480IntDf.vfilter);
    // The first frame starts on a cleared buffer.
    GXCopyDisp(m_xfb, 1);
    GXDrawDone();
}

void GxRenderer::setStages(int stages) {
    GXSetNumTevStages(static_cast<uint8_t>(stages));
    // Stage 0: texture 0 times the lit colour.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    // Stage 1: times texture 1, plus register 0.
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    GXSetTevColor(GX_TEVREG0, GXColor{kStage1Add[0], kStage1Add[1], kStage1Add[2], 0});
    // Further stages add and take away a konstant in turn: general stages
    // whose work cannot be skipped.
    for (int i = 2; i < stages; ++i) {
        GXTevStageID st = static_cast<GXTevStageID>(i);
        GXSetTevOrder(st, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        GXSetTevKColorSel(st, GX_TEV_KCSEL_1_8);
        GXSetTevColorIn(st, GX_CC_KONST, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
        GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevColorOp(st, i % 2 == 0 ? GX_TEV_ADD : GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, 1,
                        GX_TEVPREV);
        GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
    }
}

void GxRenderer::submit(const std::vector<Vertex>& vertices) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(vertices.size()));
    for (const Vertex& v : vertices) {
        GXPosition3f32(v.pos[0], v.pos[1], v.pos[2]);
        GXNormal3f32(v.nrm[0], v.nrm[1], v.nrm[2]);
        GXColor4u8(v.color[0], v.color[1], v.color[2], v.color[3]);
        GXTexCoord2f32(v.uv0[0], v.uv0[1]);
        GXTexCoord2f32(v.uv1[0], v.uv1[1]);
    }
    GXEnd();
}

void GxRenderer::draw() {
    const Scene& s = scene();
    GXSetZMode(1, GX_LEQUAL, 1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    submit(s.opaque);
    GXSetZMode(1, GX_LEQUAL, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    submit(s.blended);
}

void GxRenderer::frame() {
    draw();
    copy();
}

void GxRenderer::copy() {
    GXCopyDisp(m_xfb, 1);
    GXDrawDone();
}

void GxRenderer::drawAndRead(Image* out) {
    draw();
    GXDrawDone();
    out->rgb.resize(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t c = gx::efbColor(x, y);
            uint8_t* p = &out->rgb[(y * kWidth + x) * 3];
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
        }
    }
    GXCopyDisp(m_xfb, 1);
    GXDrawDone();
}

struct Comparison {
    double withinTwo = 0;   // share of pixels, percent
    double offOnEdges = 0;  // of the others, percent on a triangle edge
    int interiorOff = 0;    // pixels off by more than 2 inside a triangle
    int maxDiff = 0;
};

// Pixels whose 3x3 neighbourhood holds more than one triangle (or the
// background) lie on an edge.
Comparison compare(const Image& a, const Image& b, const std::vector<uint32_t>& ids) {
    Comparison c;
    int within = 0, off = 0, offEdge = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &a.rgb[(y * kWidth + x) * 3];
            const uint8_t* q = &b.rgb[(y * kWidth + x) * 3];
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(p[k] - q[k]));
            c.maxDiff = std::max(c.maxDiff, d);
            if (d <= 2) {
                ++within;
                continue;
            }
            ++off;
            bool edge = ids.empty();
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    int nx = std::clamp(x + dx, 0, kWidth - 1),
                        ny = std::clamp(y + dy, 0, kHeight - 1);
                    edge = ids[ny * kWidth + nx] != ids[y * kWidth + x];
                }
            }
            offEdge += edge;
        }
    }
    c.withinTwo = 100.0 * within / (kWidth * kHeight);
    c.offOnEdges = off == 0 ? 100.0 : 100.0 * offEdge / off;
    c.interiorOff = off - offEdge;
    return c;
}

}  // namespace

namespace {

[[maybe_unused]] void gxFrame(void* r) { static_cast<GxRenderer*>(r)->frame(); }
// The display copy with its clear, nothing drawn.
[[maybe_unused]] void gxCopyFrame(void* r) { static_cast<GxRenderer*>(r)->copy(); }

// Four raster threads, then back to one on the benchmark's core.
template <class F>
void withFourThreads(F&& f) {
    pinTo(4);
    gx::setRasterThreads(4);
    f();
    gx::setRasterThreads(1);
    pinTo(1);
}

}  // namespace

#if TANDREL_HAVE_EGL

namespace {

[[maybe_unused]] void glFrame(void* r) { static_cast<GlRenderer*>(r)->frame(); }

struct Setup {
    GlRenderer gl;
    GxRenderer gx;
    bool ok = false;
    std::string why;
};

Setup& setup() {
    static Setup s = [] {
        Setup n;
        // Everything single-threaded shares one core: the threads llvmpipe
        // and the rasteriser start inherit the pinning.
        pinTo(1);
        n.ok = n.gl.init(&n.why);
        n.gx.init();
        gx::setRasterThreads(1);
        return n;
    }();
    return s;
}

// The image comparison and the four-thread identity.
struct Check {
    Comparison cmp;
    bool threadsIdentical = false;
    bool lanesIdentical = false;
    // At least 99% within 2 levels, nearly all the rest on edges (sub-pixel
    // snapping differs), and every pixel as one thread and as four lanes draw it.
    bool passed() const {
        return cmp.withinTwo >= 99.0 && cmp.offOnEdges >= 90.0 && threadsIdentical &&
               lanesIdentical;
    }
};

Check runCheck(Setup& s) {
    Check c;
    Image gxImage, gx4Image, glImage;
    std::vector<uint32_t> ids;
    s.gx.drawAndRead(&gxImage);
    s.gl.frame();
    s.gl.read(&glImage);
    s.gl.readTriangleIds(&ids);
    c.cmp = compare(gxImage, glImage, ids);
    withFourThreads([&] { s.gx.drawAndRead(&gx4Image); });
    c.threadsIdentical = gx4Image.rgb == gxImage.rgb;
    // Four shading lanes where the default is eight.
    Image narrowImage;
    bool wide = gx::setRasterWideLanes(true);
    gx::setRasterWideLanes(false);
    s.gx.drawAndRead(&narrowImage);
    gx::setRasterWideLanes(true);
    c.lanesIdentical = narrowImage.rgb == gxImage.rgb;
    std::printf(
        "raster vs %s: %.2f%% of pixels within 2 levels (max %d); %.1f%% of the rest on "
        "triangle edges, %d inside; 4 threads %s; %s lanes %s\n",
        s.gl.renderer.c_str(), c.cmp.withinTwo, c.cmp.maxDiff, c.cmp.offOnEdges, c.cmp.interiorOff,
        c.threadsIdentical ? "identical" : "DIFFER", wide ? "4 and 8" : "4 only",
        c.lanesIdentical ? "identical" : "DIFFER");
    return c;
}

}  // namespace

#endif

#ifdef TANDREL_RASTER_CHECK

int main() {
#if TANDREL_HAVE_EGL
    Setup& s = setup();
    if (!s.ok) {
        std::printf("skipped: %s\n", s.why.c_str());
        return 77;
    }
    return runCheck(s).passed() ? 0 : 1;
#else
    std::printf("skipped: built without EGL\n");
    return 77;
#endif
}

#else  // the benchmark

#include "OwnProcess.h"

namespace {

void rasterReferenceFrame(benchmark::State& state, benchfork::Report& report) {
#if TANDREL_HAVE_EGL
    Setup& s = setup();
    if (!s.ok) {
        report.error = "llvmpipe: " + s.why;
        return;
    }
    GxRenderer& gx = s.gx;
#else
    static GxRenderer gx;
    static bool ready = false;
    if (!ready) {
        pinTo(1);
        gx.init();
        gx::setRasterThreads(1);
        ready = true;
    }
#endif
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
#if TANDREL_HAVE_EGL
        Check check = runCheck(s);
#endif
        std::vector<double> gx1, gx4, gx16, gl, vertexOnly, copyOnly;
        for (int round = 0; round < kRounds; ++round) {
            gx1.push_back(msPerFrame(gxFrame, &gx, kFramesPerRound));
#if TANDREL_HAVE_EGL
            gl.push_back(msPerFrame(glFrame, &s.gl, kFramesPerRound));
#endif
            gx.setStages(16);
            gx16.push_back(msPerFrame(gxFrame, &gx, kFramesPerRound));
            gx.setStages(2);
            withFourThreads([&] { gx4.push_back(msPerFrame(gxFrame, &gx, kFramesPerRound)); });
            // The vertex pipeline's share: every triangle culled after
            // transform and lighting.
            GXSetCullMode(GX_CULL_ALL);
            vertexOnly.push_back(msPerFrame(gxFrame, &gx, kFramesPerRound));
            GXSetCullMode(GX_CULL_NONE);
            copyOnly.push_back(msPerFrame(gxCopyFrame, &gx, kFramesPerRound));
        }
        state.counters["gx_1thread_ms"] = median(gx1);
        state.counters["gx_4threads_ms"] = median(gx4);
        state.counters["gx_16stages_ms"] = median(gx16);
        state.counters["16stages_over_2"] = median(gx16) / median(gx1);
        state.counters["gx_all_culled_ms"] = median(vertexOnly);
        state.counters["gx_copy_only_ms"] = median(copyOnly);
        std::printf(
            "raster, 1 thread: %.2f ms/frame; 4 threads: %.2f; 16 stages: %.2f (%.2fx); all "
            "culled: %.2f; display copy alone: %.2f\n",
            median(gx1), median(gx4), median(gx16), median(gx16) / median(gx1), median(vertexOnly),
            median(copyOnly));
#if TANDREL_HAVE_EGL
        state.counters["llvmpipe_ms"] = median(gl);
        state.counters["speedup"] = median(gl) / median(gx1);
        state.counters["within2_pct"] = check.cmp.withinTwo;
        std::printf("llvmpipe, 1 thread: %.2f ms/frame; raster is %.2fx as fast\n", median(gl),
                    median(gl) / median(gx1));
        if (!check.passed()) report.error = "raster image differs from llvmpipe's";
#endif
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// In a process of its own: it sets the graphics state up once and pins its
// thread to one core, neither of which may reach the other benchmarks (the
// game's frames among them), nor theirs it.
void BM_RasterReferenceFrame(benchmark::State& state) {
    benchfork::inOwnProcess(state, rasterReferenceFrame);
}
BENCHMARK(BM_RasterReferenceFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

#endif
