#pragma once

#include "main/view3d/SceneRenderer.h"

#include <QImage>

// Renders a scene into an image of its own size, in an OpenGL context of its own on an
// off-screen surface and framebuffer, so that copies and printouts depend neither on the
// window's size nor on what covers it. The texts are left to the caller (the record).
class OffscreenRenderer {
public:
    // A null image when no context or framebuffer could be made.
    static QImage Render(SceneRenderer& renderer, const SceneContent& content, const ViewTransform& transform, int w,
                         int h, SceneRenderer::Record* record);
};
