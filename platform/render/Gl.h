// The GL functions the renderers call: desktop OpenGL 3.3 core natively, OpenGL ES 3.0 (WebGL 2)
// in the browser. The drawing code keeps to what both have.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif
