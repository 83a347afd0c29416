#pragma once

// Drives the real game window the way a person does: keys through the window system into
// whatever has the focus, message boxes read and closed with their OK button. The QtTest
// programs and the handling benchmark drive the window through it.

#include "tfhangman.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

class FigureImage;

class WindowDriver {
public:
    WindowDriver();
    ~WindowDriver();

    TFHangman& window() { return window_; }
    template <typename Control>
    Control& control(const char* name) const
    {
        auto* found = window_.findChild<Control*>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return *found;
    }
    QLabel& label(const char* name) const { return control<QLabel>(name); }
    QLineEdit& box(const char* name) const { return control<QLineEdit>(name); }
    QPushButton& okButton() const { return control<QPushButton>("BTOk"); }
    FigureImage& image() const;
    const QImage* surface() const;

    // One key pressed and released, with its character, into whatever has the focus.
    void key(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void press(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false);
    void release(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false);
    // Each character as its own key stroke.
    void type(const QString& text);
    // A guess as a person types it: the key of the character, or Enter for a blank.
    void guess(const QString& character);
    // The word typed and confirmed with Enter.
    void startRound(const QString& word);
    // A click on the control, and then what settle waits for.
    void click(QWidget& control);
    // Waits until a held-back key release has been dealt with, the message boxes shown meanwhile
    // are closed, and the window is active.
    void settle();
    bool messageOpen() const;

    // The texts of the message boxes shown so far, each closed with its OK button.
    QStringList messages;
    // Called while a message box is open, before it is closed.
    std::function<void(const QString& text)> whileMessageShown;
    // Called again and again while a message box is open, until the box has gone; by default
    // a click on the box's OK button, at once.
    std::function<void(QMessageBox& box)> closeBox;

    QWidget* focused() const { return QApplication::focusWidget(); }
    // The timer that holds back a key release to see whether a press of the same key follows.
    QTimer& releaseSettleTimer() const;

private:
    void closeMessageBox();

    TFHangman window_;
    QTimer closer_;
    QPointer<QMessageBox> seen_;
};

Qt::Key keyOf(QChar character);
