#pragma once

// What a screen reader learns from the game, beyond what Qt tells it by itself:
// - the window is a frame named by its title, so "read the title" works;
// - no accessibility event of a password box carries its text: inserted and removed text is
//   replaced by the box's mask character, one per character, so a screen reader says "x" per
//   key without hearing the secret word;
// - text, caret and selection events are told only for the control that has the keyboard
//   focus, so that a screen reader that reads them late does not take the control whose text
//   the game changed for the focused one;
// - after every change of the labels a running screen reader speaks the new state once: a
//   hidden notification object is shown anew with the state as its name (the screen reader
//   drops name changes of labels, and Qt has no announcement of its own);
// - the guess box describes itself by the state, so its focus and "where am I" say it too, while
//   accessibility is on.
// Nothing of this costs anything while no screen reader runs: Qt calls none of it then, and the
// notification object is made only once one is running.

#include <QAccessible>
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

class ScreenReaderBridge final : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // The state is read from the pattern and tries labels; the guess box carries it as its
    // description.
    ScreenReaderBridge(QWidget& window, QLineEdit& guessBox, const QLabel& pattern, const QLabel& tries);
    ~ScreenReaderBridge() override;

    // The labels have changed: tells a running screen reader the new state.
    void stateChanged();

private:
    void accessibilityActiveChanged(bool active) override;
    QString currentState() const;
    void announce(const QString& text);

    QWidget& window_;
    QLineEdit& guessBox_;
    const QLabel& pattern_;
    const QLabel& tries_;
    QWidget* notification_ = nullptr;
    bool accessibilityOn_ = QAccessible::isActive();
};
