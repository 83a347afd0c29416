#pragma once

// A password box refuses cut as it refuses copy. Qt's password box copies nothing on cut but
// still deletes the selection, so the typed characters were lost without reaching the clipboard.

#include <QObject>

class QLineEdit;

class PasswordCutGuard final : public QObject {
    Q_OBJECT

public:
    explicit PasswordCutGuard(QLineEdit& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
