#pragma once

// Keyboard focus after the manner of the classic desktop the game was designed on:
// - when the control holding the focus is hidden, the window itself keeps the focus, so no
//   control has it (Qt would move it on to the next control);
// - a window remembers which control had the focus when it was deactivated, a message box
//   deactivating it too, and gives the focus back to it on activation; when none had it, the
//   first visible control in tab order gets it. On X11 the activation after a message box
//   comes only once the code that showed the box has gone on, so a remembered control that has
//   been hidden meanwhile gets nothing;
// - a control that took the focus while the window was inactive (by a key that followed a
//   message box closely) keeps it on activation.

#include <QObject>
#include <QPointer>

class QWidget;

class FocusKeeper final : public QObject {
    Q_OBJECT

public:
    // Watches the window and every control it holds at this moment.
    explicit FocusKeeper(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepFocusFrom(QWidget& hidden);
    void restoreFocus();

    QWidget& window_;
    QPointer<QWidget> remembered_;
};
