#include "figureimage.h"

namespace {

constexpr wchar_t kClassName[] = L"HangmanFigureImage";

} // namespace

// GDI itself keeps the pen position, leaves out a line's end point and excludes the right and
// bottom edges of a box, just as the game's canvas expects.
class FigureImage::SurfaceCanvas final : public hangman::Canvas {
public:
    explicit SurfaceCanvas(HWND window)
        : window_(window)
    {
        RECT client{};
        GetClientRect(window_, &client);
        HDC screen = GetDC(window_);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
        ReleaseDC(window_, screen);
        previousBitmap_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, client.right, client.bottom, WHITENESS);
        previousPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
        previousBrush_ = SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        shown();
    }

    ~SurfaceCanvas() override
    {
        SelectObject(dc_, previousBrush_);
        SelectObject(dc_, previousPen_);
        SelectObject(dc_, previousBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    HDC dc() const { return dc_; }

    void setBrush(hangman::Brush brush) override
    {
        // The system's own brushes: neither is ever deleted.
        SelectObject(dc_, brush == hangman::Brush::White ? GetStockObject(WHITE_BRUSH) : GetSysColorBrush(COLOR_BTNFACE));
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
    // Paints the change now, so that a stroke drawn just before a message box is seen with it.
    void shown()
    {
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
    }

    HWND window_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    HGDIOBJ previousPen_ = nullptr;
    HGDIOBJ previousBrush_ = nullptr;
};

bool FigureImage::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &FigureImage::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    // Before the bitmap exists the control is the window's colour.
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

FigureImage::FigureImage() = default;

FigureImage::~FigureImage() = default;

HWND FigureImage::create(HWND parent, int id, RECT box)
{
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
