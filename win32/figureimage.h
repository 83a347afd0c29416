#pragma once

// The picture the gallows figure is drawn on: a child window showing a bitmap. The bitmap comes
// into being the first time something is drawn, at the control's size and filled white; before
// that the control shows nothing of its own, so the window's colour shows through. Every
// drawing operation shows at once. The colours are the system's (figurecolours.h).

#include "canvas.h"
#include "figurecolours.h"

#include <windows.h>

#include <memory>

class FigureImage {
public:
    static bool registerClass(HINSTANCE instance);

    FigureImage();
    ~FigureImage();
    FigureImage(const FigureImage&) = delete;
    FigureImage& operator=(const FigureImage&) = delete;

    // Creates the control; `box` is its place in the parent's client area.
    HWND create(HWND parent, int id, RECT box);

    // The canvas on the bitmap, creating the bitmap on first use.
    hangman::Canvas& canvas();

    // The control's size in pixels, whether or not the bitmap exists yet.
    SIZE pixelSize() const;

    // Fills the bitmap anew in the system's present colours, strokes and all gone; false, and
    // nothing done, without a bitmap or when its colours stay the same.
    bool renew();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    class SurfaceCanvas;
    HWND window_ = nullptr;
    std::unique_ptr<SurfaceCanvas> canvas_;
};
