#include "passwordcharacter.h"

#include <QApplication>
#include <QLineEdit>

void PasswordCharacterStyle::setOn(QLineEdit& box)
{
    box.setStyle(new PasswordCharacterStyle(box));
}

// A style of the application's kind of its own: a proxy without a base would take the desktop's,
// not one chosen with -style.
PasswordCharacterStyle::PasswordCharacterStyle(QLineEdit& box)
    : QProxyStyle(QApplication::style()->name())
{
    setParent(&box);
}

int PasswordCharacterStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                      QStyleHintReturn* returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return kCharacter;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
