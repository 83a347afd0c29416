#pragma once

// The secret-word box shows an "x" for every character. A style sheet could say so as well, but
// a widget with a style sheet keeps the font its parent had when the sheet was set and no longer
// follows the window's (WindowFont): the x's came in the desktop's default face and size. So the
// box gets the application's own style with this one hint changed.

#include <QProxyStyle>

class QLineEdit;

class PasswordCharacterStyle final : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr char16_t kCharacter = u'x';

    // Gives `box` the style; the box owns it. The box keeps it: the game never changes the
    // application's style once the window exists.
    static void setOn(QLineEdit& box);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    explicit PasswordCharacterStyle(QLineEdit& box);
};
