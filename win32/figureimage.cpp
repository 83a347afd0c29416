#include "figureimage.h"

#include <algorithm>

namespace {

constexpr wchar_t kClassName[] = L"HangmanFigureImage";

// A COLORREF holds red in its lowest byte: 0x00C08040 comes apart as red 64, green 128 and blue
// 192.
hangman::Colour colourOf(int systemColour)
{
    const COLORREF colour = GetSysColor(systemColour);
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

hangman::SchemeColours systemScheme()
{
    return {colourOf(COLOR_WINDOW), colourOf(COLOR_WINDOWTEXT), colourOf(COLOR_BTNFACE), colourOf(COLOR_BTNTEXT)};
}

COLORREF colorRef(hangman::Colour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

RECT rectOf(hangman::Box box)
{
    return {box.left, box.top, box.right, box.bottom};
}

} // namespace

// GDI itself keeps the pen position, leaves out a line's end point and excludes the right and
// bottom edges of a box, just as the game's canvas expects.
class FigureImage::SurfaceCanvas final : public hangman::Canvas {
public:
    explicit SurfaceCanvas(HWND window)
        : window_(window)
        , scheme_(systemScheme())
    {
        RECT client{};
        GetClientRect(window_, &client);
        size_ = {client.right, client.bottom};
        HDC screen = GetDC(window_);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, size_.cx, size_.cy);
        ReleaseDC(window_, screen);
        previousBitmap_ = SelectObject(dc_, bitmap_);
        previousPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
        previousBrush_ = SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        takeColours(figureColours(scheme_, brush_));
        // Shown by FigureImage once it holds the canvas: painting now would find none.
        paintSurface();
    }

    ~SurfaceCanvas() override
    {
        // The DC first gets back the objects it started with, since a pen, brush or bitmap must
        // not be deleted while a DC holds it.
        SelectObject(dc_, previousBrush_);
        SelectObject(dc_, previousPen_);
        SelectObject(dc_, previousBitmap_);
        DeleteObject(pen_);
        DeleteObject(brushObject_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    HDC dc() const { return dc_; }

    bool renew()
    {
        scheme_ = systemScheme();
        // Compared for the brush set last; equal colours return before fill(), which would wipe
        // out the strokes.
        const hangman::FigureColours colours = figureColours(scheme_, brush_);
        if (colours == colours_)
            return false;
        takeColours(colours);
        fill();
        return true;
    }

    void setBrush(hangman::Brush brush) override
    {
        brush_ = brush;
        takeColours(figureColours(scheme_, brush_));
    }

    void moveTo(hangman::Point to) override { MoveToEx(dc_, to.x, to.y, nullptr); }

    void lineTo(hangman::Point to) override
    {
        POINT from{};
        GetCurrentPositionEx(dc_, &from);
        LineTo(dc_, to.x, to.y);
        // The pen is one pixel wide: the line lies within the box of its two ends.
        shown({std::min<LONG>(from.x, to.x), std::min<LONG>(from.y, to.y), std::max<LONG>(from.x, to.x) + 1,
               std::max<LONG>(from.y, to.y) + 1});
    }

    void ellipse(hangman::Box box) override
    {
        Ellipse(dc_, box.left, box.top, box.right, box.bottom);
        shown(rectOf(box));
    }

    void rectangle(hangman::Box box) override
    {
        Rectangle(dc_, box.left, box.top, box.right, box.bottom);
        shown(rectOf(box));
    }

private:
    // A pen and a brush of the colours, in place of those the DC held.
    void takeColours(const hangman::FigureColours& colours)
    {
        colours_ = colours;
        const HGDIOBJ oldPen = pen_;
        const HGDIOBJ oldBrush = brushObject_;
        pen_ = CreatePen(PS_SOLID, 1, colorRef(colours_.pen));
        brushObject_ = CreateSolidBrush(colorRef(colours_.surface));
        // The new pair replaces the old in the DC before the old is deleted. On the first call the
        // old handles are null and there is nothing to delete.
        SelectObject(dc_, pen_);
        SelectObject(dc_, brushObject_);
        DeleteObject(oldPen);
        DeleteObject(oldBrush);
    }

    void fill()
    {
        shown(paintSurface());
    }

    RECT paintSurface()
    {
        const RECT whole{0, 0, size_.cx, size_.cy};
        FillRect(dc_, &whole, static_cast<HBRUSH>(brushObject_));
        return whole;
    }

    // Paints the change now, so that a stroke drawn just before a message box is seen with it:
    // only the box it changed, which is all that is copied to the screen then (under Wine, the
    // box around everything painted since the last copy, a miss's tries label with it).
    void shown(const RECT& changed)
    {
        InvalidateRect(window_, &changed, FALSE);
        UpdateWindow(window_);
    }

    HWND window_;
    SIZE size_{};
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    HGDIOBJ previousPen_ = nullptr;
    HGDIOBJ previousBrush_ = nullptr;
    hangman::SchemeColours scheme_;
    hangman::Brush brush_ = hangman::Brush::White;
    hangman::FigureColours colours_;
    HGDIOBJ pen_ = nullptr;
    HGDIOBJ brushObject_ = nullptr;
};

bool FigureImage::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &FigureImage::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    // Before the bitmap exists the control is the window's colour: the colour's index, so that
    // the system paints the scheme's present one, also after a change.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

// Defined here, where SurfaceCanvas is complete: the unique_ptr cannot destroy a class that the
// header only declares.
FigureImage::FigureImage() = default;

FigureImage::~FigureImage() = default;

HWND FigureImage::create(HWND parent, int id, RECT box)
{
    // For a child window the menu argument carries the control's identifier. The last argument
    // reaches WM_NCCREATE as lpCreateParams and is kept by the window, so this object must stay at
    // its address while the window lives.
    window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, box.left, box.top, box.right - box.left,
                              box.bottom - box.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    return window_;
}

hangman::Canvas& FigureImage::canvas()
{
    if (!canvas_) {
        canvas_ = std::make_unique<SurfaceCanvas>(window_);
        // Its first fill is to be shown whole, while a stroke repaints only its own box: the
        // whole picture is marked here and painted with the drawing that follows.
        InvalidateRect(window_, nullptr, FALSE);
    }
    return *canvas_;
}

bool FigureImage::renew()
{
    return canvas_ && canvas_->renew();
}

SIZE FigureImage::pixelSize() const
{
    RECT client{};
    GetClientRect(window_, &client);
    return {client.right, client.bottom};
}

void FigureImage::paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    if (canvas_) {
        // What needs painting: a stroke's box, or what came to light.
        const RECT& area = paint.rcPaint;
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, canvas_->dc(), area.left,
               area.top, SRCCOPY);
    }
    EndPaint(window_, &paint);
}

LRESULT CALLBACK FigureImage::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* image = reinterpret_cast<FigureImage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && image) {
        image->paint();
        return 0;
    }
    if (message == WM_ERASEBKGND && image && image->canvas_)
        return 1; // the bitmap covers the whole control
    return DefWindowProcW(window, message, wParam, lParam);
}
