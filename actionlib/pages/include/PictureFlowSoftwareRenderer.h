#pragma once
// Draws the cover flow's scene into an offscreen picture with a small ray caster: every
// screen column casts one ray onto the slide's line. Each slide image is prepared once into
// a transposed "surface" (one slide column per scan line, reflection included) and cached.
#include "PictureFlowState.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>

class PictureFlowSoftwareRenderer : public PictureFlowAbstractRenderer
{
public:
    PictureFlowSoftwareRenderer();
    ~PictureFlowSoftwareRenderer() override;

    void init() override;
    void paint() override;

    void render();
    void renderSlides();
    QRect renderSlide(const SlideInfo& slide, int col1, int col2);
    // The prepared surface of a slide (owned by the renderer), or null.
    QImage* surface(int slideIndex);
    // A new surface; the caller owns it.
    static QImage* prepareSurface(const QImage* slideImage, int w, int h, QRgb bgcolor,
                                  PictureFlow::ReflectionEffect effect);

    const QImage& buffer() const { return m_buffer; }
    const QVector<PFreal>& rays() const { return m_rays; }
    int cachedSurfaceCount() const { return m_surfaceCache.count(); }

private:
    void emptySurfaceCache();

    QSize m_size;
    QRgb m_bgcolor = 0;
    int m_effect = -1;
    QImage m_buffer;
    QVector<PFreal> m_rays;
    QImage* m_placeholder = nullptr;
    QCache<int, QImage> m_surfaceCache;
    // The image each cached surface was made from, by QImage::cacheKey(): a pointer could be
    // reused by a new slide image and would then pass for the old one.
    QHash<int, qint64> m_surfaceSources;
};
