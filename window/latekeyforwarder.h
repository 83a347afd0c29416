#pragma once

// Keys pressed just after a message box has closed still reach the box's window: the window
// manager gives the keyboard back to the game window a moment later, and a screen reader's
// keyboard hook holds each key back until the screen reader has seen it, then delivers it to
// the window it first reached. A Tab right after Enter was lost that way. The closed box is
// kept, and what reaches it goes on to the game window, as if the player had waited; so do keys
// that reach the game window while the code that showed the box has not yet gone on.

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

class QWidget;

class LateKeyForwarder final : public QObject {
    Q_OBJECT

public:
    explicit LateKeyForwarder(QWidget& window);

    // A message box of the window, before it is shown: kept until the next one, and once it
    // has closed, keys that reach it go on to the window. (A key can reach the box's window
    // before the code that showed the box has gone on.)
    void watch(QWidget& box);
    // The code that showed the box has gone on: keys that reached the closed box before go on
    // now, in their order, and later ones at once. (Before, the window was still busy with the
    // box and would have dropped them.)
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QPointer<QWidget> closed_;
    // Keys pressed after the box closed: only their releases follow them. The release of the
    // key that closed the box belongs to no handler.
    QSet<int> forwardedPresses_;
    bool showing_ = false;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
};
