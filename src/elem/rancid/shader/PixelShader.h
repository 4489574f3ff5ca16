#pragma once

namespace twig {
class SurfaceResource;
}

namespace rancid {

class GCSurfUserData;

// The material record of the back end. So far it holds the texture side:
// the GX objects of the surfaces it samples.
class PixelShader {
public:
    // Makes the surface's objects on first use and counts frame's use once
    // per frame. A frame past the surface's count wraps (as the game
    // shaders' animation does); the surface must have passed validation.
    static GCSurfUserData* initializeTexture(twig::SurfaceResource* surface, int frame);
    // Destroys every surface's objects.
    static void invalidateTextureCache();
    // Destroys one surface's objects, if it has any.
    static void invalidateTextureCache(twig::SurfaceResource* surface, int);
};

// Forwards to PixelShader::invalidateTextureCache().
void invalidateTextureCache();

}  // namespace rancid
