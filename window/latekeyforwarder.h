#pragma once

// Keys pressed just after a message box has closed still reach the box's window: the window
// manager gives the keyboard back to the game window a moment later, and a screen reader's
// keyboard hook holds each key back until the screen reader has seen it, then delivers it to
// the window it first reached. A Tab right after Enter was lost that way. The closed box is
// kept, and what reaches it goes on to the game window, as if the player had waited.

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

class LateKeyForwarder final : public QObject {
    Q_OBJECT

public:
    explicit LateKeyForwarder(QWidget& window);

    // A message box of the window, before it is shown: kept until the next one, and once it
    // has closed, keys that reach it go on to the window.
    void watch(QWidget& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QPointer<QWidget> closed_;
    // Keys pressed after the box closed: only their releases follow them. The release of the
    // key that closed the box belongs to no handler.
    QSet<int> forwardedPresses_;
};
