// Hands the program's picture to the window. Two ways exist, chosen in one place
// (OpenPresenter):
//
// - SDL's accelerated renderer: the picture is uploaded into a texture and the GPU scales
//   it to the window. Chosen where the OpenGL driver renders in hardware.
// - SDL's window surface: the picture's rows are copied straight into the window's shared
//   memory image and only the changed rows are sent to the X server. Chosen where the only
//   OpenGL is a software rasteriser (llvmpipe, softpipe: virtual X servers, machines
//   without a GPU driver), which would cost a GL stack of some 60 MB and more CPU than the
//   copy it replaces. Without a GPU, Mesa can only render in software; on X11 that is known
//   before any GL is loaded (the X server offers neither DRI3, DRI2 nor NVIDIA's GLX), and
//   otherwise the renderer's own name tells.
//
// Both keep what the window shows through ShownPicture (platform/ShownPicture.h): nothing is
// handed over for an unchanged frame, and for a changed one only the rectangles that changed.
// The window surface scales a picture that does not fit it 1:1 part by part: only the
// changed parts are scaled again (sdl/LinearStretch.h), with the pixels SDL's own linear
// stretch gives. The picture sits where PictureView::Fit puts it; the rest of the window is
// black.
#pragma once

#include <memory>
#include <string>

#include "platform/Surface.h"
#include "platform/Types.h"

struct SDL_Window;

namespace platform {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the picture. Unchanged rows are not handed on again unless force is set (the
  // window has lost its contents or changed its size).
  virtual void Present(const Surface& picture, bool force) = 0;
  // "renderer (<SDL renderer name>)" or "window surface".
  virtual std::string Name() const = 0;
};

// The presenter for the window (see above); null with a message when neither way works.
std::unique_ptr<Presenter> OpenPresenter(SDL_Window* window, std::string& error);

}  // namespace platform
