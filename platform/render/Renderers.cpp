// The null and offscreen renderers.
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif

#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Renderer.h"

namespace platform {

Color FrameImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    // Four bytes per pixel, rows from the top: in an image 4 wide, pixel (1, 2) starts at byte (2
    // * 4 + 1) * 4 = 36. The cast comes before the multiplication so that large images do not
    // overflow int.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

namespace {

class NullRenderer final : public Renderer {
public:
    // RenderWorld compares against this exact word to decide that no frames are drawn and that
    // pictures need the offscreen path, so both places must change together.
    const char* name() const override { return "null"; }
    void render(Engine&) override {}
    FrameImage capture(Engine&) override { return {}; }
    int width() const override { return 0; }
    int height() const override { return 0; }
};

#ifndef __EMSCRIPTEN__
// Turns the codes expected from setup into names for the error messages; other codes share one
// general text.
const char* eglErrorName(EGLint e) {
    switch (e) {
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        default: return "EGL error";
    }
}

// GL through EGL with no display: Mesa's surfaceless platform where present (no X, no GPU needed),
// else the default display. Draws into its own framebuffer object.
class OffscreenRenderer final : public Renderer {
public:
    // Also cleans up after an open() that stopped halfway, which is why each handle is tested
    // first. GL objects can only be deleted while their context is current, so they go first; then
    // the context is unbound and destroyed, and the display is shut down last.
    ~OffscreenRenderer() override {
        if (display_ == EGL_NO_DISPLAY) return;
        if (context_ != EGL_NO_CONTEXT && makeCurrent()) {
            gl_.release();
            if (fbo_) glDeleteFramebuffers(1, &fbo_);
            if (color_) glDeleteRenderbuffers(1, &color_);
            if (depth_) glDeleteRenderbuffers(1, &depth_);
        }
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }

    // Sets up the display, API, context and framebuffer in that order, since each step needs the
    // one before. The first failure sets `error` and returns false, leaving whatever was already
    // made to the destructor.
    bool open(int width, int height, bool gles, std::string& error) {
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
            error = "offscreen size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
            return false;
        }
        width_ = width;
        height_ = height;
        // Asked without a display, this lists the client extensions. It gives null where EGL has
        // no such list, hence the test before strstr.
        const char* exts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (exts && std::strstr(exts, "EGL_MESA_platform_surfaceless") && getPlatformDisplay)
            display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // Covers both a missing surfaceless platform and one that gave no display.
        if (display_ == EGL_NO_DISPLAY) display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            error = std::string("no EGL display (") + eglErrorName(eglGetError()) + ")";
            // Tells the destructor that there is no initialized display to terminate.
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        // The bound API decides which kind of context eglCreateContext makes, so this has to come
        // first.
        if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
            error = gles ? "EGL has no OpenGL ES" : "EGL has no desktop OpenGL";
            return false;
        }
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                        gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                        EGL_RED_SIZE,
                                        8,
                                        EGL_GREEN_SIZE,
                                        8,
                                        EGL_BLUE_SIZE,
                                        8,
                                        EGL_NONE};
        // When nothing matches, count stays 0 and the context below is requested without a config.
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configAttribs, &config, 1, &count);
        const EGLint desktopAttribs[] = {
            EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        // Desktop GL asks for 3.3 with the core profile; ES asks for 3.0 and has no profile to
        // choose.
        const EGLint* contextAttribs = gles ? esAttribs : desktopAttribs;
        // Surfaceless contexts need no config where EGL_KHR_no_config_context is offered.
        context_ = eglCreateContext(display_, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
        if (context_ == EGL_NO_CONTEXT) {
            error = std::string("cannot make an ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " context (" +
                    eglErrorName(eglGetError()) + ")";
            return false;
        }
        // No surface is bound, so there is no default framebuffer to draw into; the framebuffer
        // object made next takes its place.
        if (!makeCurrent()) {
            error = std::string("cannot use the OpenGL context without a surface (") + eglErrorName(eglGetError()) +
                    ")";
            return false;
        }
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // Completeness depends on the attachments, so it is tested only after both colour and
        // depth are in place.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the offscreen framebuffer is incomplete";
            return false;
        }
        // Comes last, with the context current and the target complete; its result decides whether
        // open() succeeded.
        return gl_.init(error);
    }

    const char* name() const override { return "offscreen"; }
    void render(Engine& engine) override {
        if (!makeCurrent()) return;
        gl_.draw(engine, fbo_, width_, height_);
    }
    FrameImage capture(Engine& engine) override {
        // An empty image is how a failure shows here; the screenshot command reports it as "gave
        // no picture".
        if (!makeCurrent()) return {};
        gl_.draw(engine, fbo_, width_, height_);
        return gl_.read(fbo_, width_, height_);
    }
    void finish() override {
        if (makeCurrent()) glFinish();
    }
    int width() const override { return width_; }
    int height() const override { return height_; }

private:
    // Each method that touches GL calls this first, because another renderer's context may have
    // become current on the thread. When ours already is, the switch is skipped.
    bool makeCurrent() {
        if (eglGetCurrentContext() == context_) return true;
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }

    // The starting values double as "not made yet" marks, which the destructor reads.
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    GlRenderer gl_;
};

#endif  // !__EMSCRIPTEN__

}  // namespace

std::unique_ptr<Renderer> makeNullRenderer() { return std::make_unique<NullRenderer>(); }

std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height, std::string& error, OffscreenApi api) {
#ifdef __EMSCRIPTEN__
    // A page has one drawing surface, its canvas: pictures are read back from the window's frame.
    (void)width, (void)height, (void)api;
    error = "the browser build draws only into its canvas";
    Log::warning("renderer: offscreen path unavailable: " + error);
    return nullptr;
#else
    auto r = std::make_unique<OffscreenRenderer>();
    // On failure `r` goes out of scope here, and its destructor releases what open() had made. The
    // caller gets the reason in `error`, and the log gets it as well.
    if (!r->open(width, height, api == OffscreenApi::Gles3, error)) {
        Log::warning("renderer: offscreen path unavailable: " + error);
        return nullptr;
    }
    return r;
#endif
}

}  // namespace platform
