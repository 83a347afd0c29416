#pragma once

// The picture the gallows figure is drawn on. Its surface comes into being the first time
// something is drawn, at the widget's size in device pixels and filled white; before that the
// widget shows nothing of its own, so the window's colour shows through. The pixels are
// drawn by the game's own PixelCanvas; every drawing operation repaints the widget by itself.
// The colours are the palette's (figurecolours.h).

#include "canvas.h"
#include "figurecolours.h"
#include "pixelcanvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

class FigureImage : public QWidget {
    Q_OBJECT

public:
    explicit FigureImage(QWidget* parent = nullptr);
    ~FigureImage() override;

    // The canvas on the surface, creating the surface on first use.
    hangman::Canvas& canvas();

    // The surface's size in device pixels, whether or not it exists yet.
    QSize pixelSize() const;

    // The surface, or nothing before the first drawing.
    const QImage* surface() const;

    // Fills the surface anew in the palette's present colours, at the widget's present size in
    // device pixels, strokes and all gone; false, and nothing done, without a surface or when
    // its colours and its size stay the same.
    bool renew();

signals:
    // The palette has changed, and with it perhaps the colours the figure is drawn in, or the
    // widget's size in device pixels has (on another screen).
    void outdated();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    hangman::SchemeColours schemeColours() const;

    // Takes the canvas's pixels in `area` into the surface after a change, and repaints them.
    void takePixels(const hangman::Box& area);

    std::unique_ptr<hangman::PixelCanvas> canvas_;
    QImage image_; // the canvas's pixels as of its last change
};
