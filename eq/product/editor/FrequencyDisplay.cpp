/*
 * Composes the response picture off screen and copies it to the window in one draw. The editor
 * writes its values through LeftCurve and RightCurve, which point into one shared buffer, and draw
 * calls Render to lay the background and plot both curves before showing the result. Writing
 * through those pointers does not mark the view dirty, whereas SetSeparate does so when the mode
 * changes.
 */
#include "eq/product/editor/FrequencyDisplay.h"

#include <cairo.h>

#include <cstring>

#include "eq/gpf/gui/GPFVstEditor.h"

namespace GenericPluginFramework {

// There is one curve point per pixel column, left half of the buffer first, then right. count_
// must stay declared before curves_, since it sets the buffer's size.
FrequencyDisplay::FrequencyDisplay(GPFVstEditor* editor, const CRect& size, CBitmap* background,
                                   PlotColour left, PlotColour right, PlotColour both)
    : CView(size),
      background_(background),
      left_(left),
      right_(right),
      both_(both),
      count_(static_cast<int>(size.width())),
      curves_(2 * static_cast<size_t>(count_), 0.0f) {
    if (background_) background_->remember();
    // Without an editor frame picture_ stays null; Render and draw then do nothing visible, and
    // the factory rejects the view.
    if (CFrame* frame = editor ? editor->getFrame() : nullptr)
        picture_ = new CBitmap(*frame, size.width(), size.height());
}

FrequencyDisplay::~FrequencyDisplay() {
    if (picture_) picture_->forget();
    if (background_) background_->forget();
}

void FrequencyDisplay::SetSeparate(bool on) {
    if (on == separate_) return;
    separate_ = on;
    setDirty(true);
}

void FrequencyDisplay::Render() {
    if (!picture_ || !picture_->getSurface()) return;
    cairo_surface_t* target = picture_->getSurface();
    // Cairo needs a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may work with stale contents.
    cairo_surface_flush(target);
    uint8_t* pixels = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    // The background first, pixel for pixel.
    cairo_surface_t* source = background_ ? background_->getSurface() : nullptr;
    for (int y = 0; y < height; ++y) {
        // Opaque black wipes the previous curves and fills whatever a smaller or absent background
        // leaves uncovered.
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) row[x] = 0xFF000000u;
    }
    if (source != nullptr) {
        cairo_surface_flush(source);
        const uint8_t* from = cairo_image_surface_get_data(source);
        const int fromStride = cairo_image_surface_get_stride(source);
        const int w = std::min(width, cairo_image_surface_get_width(source));
        const int h = std::min(height, cairo_image_surface_get_height(source));
        // Rows are copied one at a time because the two strides may differ; the smaller width and
        // height keep the copy inside both surfaces. Both are taken to hold 4 bytes per pixel.
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels + y * stride, from + y * fromStride, 4 * static_cast<size_t>(w));
    }
    ResponsePlot plot(static_cast<int>(size.left), static_cast<int>(size.top), width, height,
                      reinterpret_cast<uint32_t*>(pixels), stride);
    plot.SetColours(left_, right_, both_);
    plot.Draw(LeftCurve(), RightCurve(), count_, separate_);
    cairo_surface_mark_dirty(target);
}

void FrequencyDisplay::draw(CDrawContext* context) {
    Render();
    if (picture_) picture_->draw(context, size);
    setDirty(false);
}

FrequencyDisplay* CreateFrequencyDisplay(GPFVstEditor* editor, long x, long y, long pictureId,
                                         PlotColour left, PlotColour right, PlotColour both) {
    if (editor == nullptr || editor->getFrame() == nullptr) return nullptr;
    auto* picture = new CBitmap(pictureId);
    if (!picture->isLoaded()) {
        picture->forget();
        return nullptr;
    }
    const CRect rect(x, y, x + picture->getWidth(), y + picture->getHeight());
    auto* view = new FrequencyDisplay(editor, rect, picture, left, right, both);
    // The view took its own reference in the constructor, so the local one can go; from here the
    // view's destructor releases the background.
    picture->forget();
    if (view->Picture() == nullptr) {
        view->forget();
        return nullptr;
    }
    editor->getFrame()->addView(view);
    view->forget();  // the frame holds it now
    // The caller gets a borrowed pointer, valid as long as the frame keeps the view.
    return view;
}

}  // namespace GenericPluginFramework
