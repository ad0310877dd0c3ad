/*
 * Draws a scene once into a framebuffer object of the asked size and reads it back as an image.
 * Surface, context and framebuffer live for a single call.
 */
#include "main/view3d/OffscreenRenderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <memory>

QImage OffscreenRenderer::Render(SceneRenderer& renderer, const SceneContent& content, const ViewTransform& transform,
                                 int w, int h, SceneRenderer::Record* record)
{
    if (w <= 0 || h <= 0)
        return {};
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // SceneRenderer draws with glBegin, matrix stacks and fixed lighting, which a core profile
    // does not offer.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    // The context that was current (a view in the middle of its own drawing) comes back after.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    QImage image;
    if (surface.isValid() && context.create() && context.makeCurrent(&surface)) {
        QOpenGLFramebufferObjectFormat fboFormat;
        // The renderer's depth test, and its reading of depths to decide which sensor names show,
        // need this attachment.
        fboFormat.setAttachment(QOpenGLFramebufferObject::Depth);
        auto fbo = std::make_unique<QOpenGLFramebufferObject>(w, h, fboFormat);
        if (fbo->isValid() && fbo->bind()) {
            const SceneRenderer::Record drawn = renderer.Render(content, transform, h, true);
            if (record)
                *record = drawn;
            image = fbo->toImage();
            fbo->release();
        }
        // The framebuffer's OpenGL objects must be deleted while their context is still current,
        // so this comes before doneCurrent.
        fbo.reset();
        context.doneCurrent();
    }
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
    return image;
}
