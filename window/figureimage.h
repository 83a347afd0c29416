#pragma once

// The picture the gallows figure is drawn on. Its surface comes into being the first time
// something is drawn, at the widget's size in device pixels and filled white; before that the
// widget shows nothing of its own, so the window's colour shows through. Every drawing
// operation repaints the widget by itself.

#include "canvas.h"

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class SurfaceCanvas;
    std::unique_ptr<SurfaceCanvas> canvas_;
};
