#include "tools/vsthost/EditorWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace vsthost {
namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

// Position of a colour channel in an XImage pixel, from its mask, as an 8-bit value.
uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
}

void savePng(Display* display, Window window, int width, int height, const std::string& path) {
  XSync(display, False);
  XImage* image =
      XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) throw Error("cannot read the editor window's pixels");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      row[x] = channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 | channel(p, image->blue_mask);
    }
  }
  cairo_surface_mark_dirty(surface);
  XDestroyImage(image);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw Error("cannot write " + path + ": " + cairo_status_to_string(status));
}

}  // namespace

void runEditor(Plugin& plugin, const EditorOptions& options) {
  ERect rect{};
  if (!plugin.editorRect(rect)) throw Error("the plug-in has no editor");
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) throw Error("no X display (set DISPLAY, or run under xvfb-run)");
  Display* d = display.get();
  auto width = [&] { return std::max(1, rect.right - rect.left); };
  auto height = [&] { return std::max(1, rect.bottom - rect.top); };

  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width()),
                                            static_cast<unsigned>(height()), 0, BlackPixel(d, DefaultScreen(d)),
                                            BlackPixel(d, DefaultScreen(d)));
  const std::string title = plugin.effectName().empty() ? "vsthost" : plugin.effectName();
  XStoreName(d, window, title.c_str());
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, window, &deleteWindow, 1);
  XSelectInput(d, window, StructureNotifyMask);
  XMapWindow(d, window);
  for (XEvent event;;) {
    XNextEvent(d, &event);
    if (event.type == MapNotify && event.xmap.window == window) break;
  }

  // The editor may ask for another size while it opens (sizeWindow) or know its size only then.
  plugin.onSizeWindow = [&](int w, int h) {
    rect = ERect{0, 0, static_cast<VstInt16>(h), static_cast<VstInt16>(w)};
    XResizeWindow(d, window, static_cast<unsigned>(width()), static_cast<unsigned>(height()));
    return true;
  };
  // Some editors answer 0 although they opened, so the answer is not taken as failure.
  plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window));
  ERect opened{};
  if (plugin.editorRect(opened) && (opened.right - opened.left != width() || opened.bottom - opened.top != height())) {
    rect = opened;
    XResizeWindow(d, window, static_cast<unsigned>(width()), static_cast<unsigned>(height()));
  }

  const auto start = std::chrono::steady_clock::now();
  bool closed = false;
  while (!closed) {
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) closed = true;
    }
    plugin.dispatch(effEditIdle);
    plugin.idle();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (options.seconds > 0.0 && elapsed >= options.seconds) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(options.idleMilliseconds));
  }
  std::string failure;
  if (!options.screenshot.empty() && !closed) {
    try {
      savePng(d, window, width(), height(), options.screenshot);
    } catch (const Error& e) {
      failure = e.what();
    }
  }
  plugin.dispatch(effEditClose);
  plugin.onSizeWindow = nullptr;
  XDestroyWindow(d, window);
  XSync(d, False);
  if (!failure.empty()) throw Error(failure);
}

}  // namespace vsthost
