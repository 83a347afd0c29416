/*
 * Draws the figure into an off-screen bitmap and copies that bitmap to a child window whenever the
 * window has to be painted. The window finds its FigureImage through a pointer stored in its user
 * data at creation; the memory DC and its bitmap are made by the first call to canvas(). A stroke
 * or a fill changes the bitmap, then has the window painted before it returns. The class must be
 * registered before create(), and create() must come before canvas(), which takes the bitmap's
 * size from the window.
 */
#include "figureimage.h"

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
        // Made from the window's DC, not from dc_: a fresh memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with that would be monochrome too. The size is fixed
        // here; nothing later resizes the bitmap.
        bitmap_ = CreateCompatibleBitmap(screen, size_.cx, size_.cy);
        ReleaseDC(window_, screen);
        previousBitmap_ = SelectObject(dc_, bitmap_);
        previousPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
        previousBrush_ = SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        takeColours(figureColours(scheme_, brush_));
        fill();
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
        LineTo(dc_, to.x, to.y);
        shown();
    }

    void ellipse(hangman::Box box) override
    {
        Ellipse(dc_, box.left, box.top, box.right, box.bottom);
        shown();
    }

    void rectangle(hangman::Box box) override
    {
        Rectangle(dc_, box.left, box.top, box.right, box.bottom);
        shown();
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
        const RECT whole{0, 0, size_.cx, size_.cy};
        FillRect(dc_, &whole, static_cast<HBRUSH>(brushObject_));
        shown();
    }

    // Paints the change now, so that a stroke drawn just before a message box is seen with it.
    void shown()
    {
        // No erasing is asked for, as the copy covers the whole control. UpdateWindow sends
        // WM_PAINT straight to the window procedure, without waiting for the message loop.
        InvalidateRect(window_, nullptr, FALSE);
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
    if (!canvas_)
        canvas_ = std::make_unique<SurfaceCanvas>(window_);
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
    // BeginPaint is called even without a canvas: it validates the window, which would otherwise
    // be sent WM_PAINT again and again.
    HDC dc = BeginPaint(window_, &paint);
    // Still null while the canvas's constructor fills its bitmap, so a paint at that moment copies
    // nothing; the next stroke invalidates the whole control and brings the fill along.
    if (canvas_) {
        const SIZE size = pixelSize();
        BitBlt(dc, 0, 0, size.cx, size.cy, canvas_->dc(), 0, 0, SRCCOPY);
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
