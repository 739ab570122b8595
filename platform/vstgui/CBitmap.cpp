/*
 * Turns PNG data, found by id in a process-wide registry or passed in directly, into cairo image
 * surfaces and paints them through a draw context. Each constructor hands its surface to adopt,
 * which keeps it only if cairo reports success. The draw methods differ in the surface, alpha and
 * opacity they give to paint; the colour-keyed copy is made on first use and kept until the key
 * colour changes.
 */
#include "platform/vstgui/CBitmap.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/PictureRegistry.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

// Built on first use, so pictures can be registered even during static initialisation. Callers
// hold registryLock while they touch the map.
std::map<long, PictureResource>& registry() {
    static std::map<long, PictureResource> pictures;
    return pictures;
}

struct PngReader {
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // Comparing with the remaining bytes avoids a sum that could wrap. With size 100 and position
    // 90, a request for 20 fails whole instead of being partly filled.
    if (length > reader->size - reader->position) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePng(const uint8_t* png, size_t size) {
    if (!png || size < 8) return nullptr;
    PngReader reader{png, size};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readPng, &reader);
    // Cairo reports failure through the surface's status, not a null pointer, so the status is
    // what decides.
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        return nullptr;
    }
    return decoded;
}

}  // namespace

void registerPictures(const PictureResource* pictures, size_t count) {
    std::lock_guard guard(registryLock());
    // An id registered again replaces its earlier entry.
    for (size_t i = 0; i < count; ++i) registry()[pictures[i].id] = pictures[i];
}

// The pointer is used after the lock is released: std::map entries stay in place when others are
// added, and nothing here erases one. Registering the same id again overwrites the entry it points
// to.
const PictureResource* findPicture(long id) {
    std::lock_guard guard(registryLock());
    auto it = registry().find(id);
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<long> registeredPictureIds() {
    std::lock_guard guard(registryLock());
    std::vector<long> ids;
    for (const auto& entry : registry()) ids.push_back(entry.first);
    return ids;
}

CBitmap::CBitmap(long id) : resourceID(id) {
    // An unknown id or undecodable data leaves the bitmap without a picture.
    if (const PictureResource* picture = findPicture(id)) adopt(decodePng(picture->png, picture->size));
}

CBitmap::CBitmap(CFrame&, CCoord w, CCoord h) {
    // Cairo clears a new image surface, so this one starts fully transparent.
    if (w > 0 && h > 0) adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h)));
}

CBitmap::CBitmap(const uint8_t* png, size_t size) {
    adopt(decodePng(png, size));
}

CBitmap::~CBitmap() {
    if (keyed) cairo_surface_destroy(keyed);
    if (surface) cairo_surface_destroy(surface);
}

// Takes ownership of the surface, destroying it here if it is in an error state. Width and height
// come from the decoded image.
void CBitmap::adopt(cairo_surface_t* decoded) {
    if (!decoded) return;
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        return;
    }
    surface = decoded;
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
}

void CBitmap::setTransparentColor(const CColor& color) {
    if (color == transparentColor) return;
    transparentColor = color;
    // The cached copy was made with the old key; dropping it makes the next keyedSurface call
    // build a new one.
    if (keyed) {
        cairo_surface_destroy(keyed);
        keyed = nullptr;
    }
}

cairo_surface_t* CBitmap::keyedSurface() {
    if (!surface) return nullptr;
    if (keyed) return keyed;
    keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    // Finishes pending cairo drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const int srcStride = cairo_image_surface_get_stride(surface);
    const int dstStride = cairo_image_surface_get_stride(keyed);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    unsigned char* dst = cairo_image_surface_get_data(keyed);
    // Packed like the low 24 bits of a cairo pixel: red 255, green 0, blue 255 gives 0xFF00FF, so
    // the opaque pixel 0xFFFF00FF becomes 0, fully transparent.
    const uint32_t key = (uint32_t(transparentColor.red) << 16) | (uint32_t(transparentColor.green) << 8) |
                         uint32_t(transparentColor.blue);
    for (CCoord y = 0; y < height; ++y) {
        // Rows are stepped by stride in bytes, as cairo may pad them beyond width times four.
        const auto* s = reinterpret_cast<const uint32_t*>(src + y * srcStride);
        auto* d = reinterpret_cast<uint32_t*>(dst + y * dstStride);
        for (CCoord x = 0; x < width; ++x) {
            // Only fully opaque pixels can carry the key colour exactly.
            const uint32_t pixel = s[x];
            d[x] = ((pixel >> 24) == 0xFF && (pixel & 0xFFFFFF) == key) ? 0 : pixel;
        }
    }
    // Cairo must be told that its pixels were changed behind its back.
    cairo_surface_mark_dirty(keyed);
    return keyed;
}

void CBitmap::paint(CDrawContext* context, const CRect& rect, const CPoint& offset, cairo_surface_t* source,
                    double alpha, bool opaque) {
    if (!context || !source || rect.isEmpty()) return;
    context->paintSurface(source, rect, offset, alpha, opaque);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    paint(context, rect, offset, surface, 1.0, noAlpha);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    // Never passed as opaque, since the keyed-out pixels have to let the background through.
    paint(context, rect, offset, keyedSurface(), 1.0, false);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, uint8_t alpha) {
    // Scales 0 to 255 onto 0.0 to 1.0, so 128 gives about 0.502. The unkeyed surface is used, so
    // the transparent colour has no effect here.
    paint(context, rect, offset, surface, alpha / 255.0, false);
}
