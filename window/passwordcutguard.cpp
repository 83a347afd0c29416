/*
 * Filters the box's events and swallows a key press that matches cut while the echo mode, read
 * afresh at each press, is not Normal.
 */
#include "passwordcutguard.h"

#include <QKeyEvent>
#include <QLineEdit>

PasswordCutGuard::PasswordCutGuard(QLineEdit& box)
    : QObject(&box)
{
    box.installEventFilter(this);
}

bool PasswordCutGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& box = static_cast<const QLineEdit&>(*watched);
    return box.echoMode() != QLineEdit::Normal && static_cast<const QKeyEvent&>(*event).matches(QKeySequence::Cut);
}
