#pragma once

// The window stands with its frame's top-left corner at a fixed place and has a fixed outer
// size, frame included. The frame is known only once the window manager has put it around the
// window, so the client area is fitted then, once; without a frame the client area has the
// whole size.

#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

class WindowFrame final : public QObject {
    Q_OBJECT

public:
    static constexpr QPoint kPosition{261, 200};
    static constexpr QSize kOuterSize{571, 308};

    explicit WindowFrame(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};
