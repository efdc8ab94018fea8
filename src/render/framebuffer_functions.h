// Framebuffer objects came with GL 3.0. Their functions are looked up in the
// context: not every system's GL library exports them.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

struct FramebufferFunctions {
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
};

// Looks them all up in the current context; false when it has no
// framebuffer objects (before GL 3.0) or lacks any of them.
bool loadFramebufferFunctions(FramebufferFunctions& f);

// A texture with a framebuffer that draws into it, both 0 when not made.
struct PictureTarget {
  GLuint texture = 0;
  GLuint framebuffer = 0;
};

// Makes a width x height texture in the window's own layout, nearest and
// clamped to its edges, with a framebuffer on it; the bindings stay as they
// were. Unsized with BGRA data, the driver keeps that layout, so a software
// rasteriser fills and samples it on the same fast path as the window
// (GL_RGBA8 was stored RGBA, off that path). False, with nothing made,
// where the framebuffer is not complete.
bool makePictureTarget(const FramebufferFunctions& f, int width, int height, PictureTarget& target);
// Deletes what makePictureTarget made; safe on a target never made.
void deletePictureTarget(const FramebufferFunctions& f, PictureTarget& target);
