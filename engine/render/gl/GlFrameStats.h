#pragma once
// What the GL renderer did in its last frame, for tests and benchmarks.
#include "engine/platform/Window.h"

namespace engine::gl {

struct FrameStats {
  PixelSize sceneSize;     // the scene target: the screen times the render scale
  int shadowMapSize = 0;   // texels per side; 0: none
  bool shadowDrawn = false;   // the torch's shadow is in the frame
  bool shadowReused = false;  // from the map of an earlier frame: nothing in it moved
  int shadowCasters = 0;
  bool postProcessing = false;
  int views = 0;
  int drawCalls = 0;
  int meshesDrawn = 0;     // after culling, all views
  int coarseMeshes = 0;    // of those, drawn with their coarse copy
  int lightsUsed = 0;
  int objectLights = 0;    // over the opaque meshes drawn, the lights each is shaded with
  int confinedMeshes = 0;  // of those, drawn with the shadowed spot over part of their pixels only
  int variantsFirstDrawn = 0;  // lit and unlit variants a view drew with that no frame had readied (WarmVariants)
  int lineSegments = 0;
  int particlesDrawn = 0;
  int widgetsDrawn = 0;
  int glyphsDrawn = 0;
};

}  // namespace engine::gl
