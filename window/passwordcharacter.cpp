#include "passwordcharacter.h"

#include <QApplication>
#include <QLineEdit>

void PasswordCharacterStyle::setOn(QLineEdit& box)
{
    box.setStyle(new PasswordCharacterStyle(box));
}

// The base is a style of the same kind as the application's, however that was chosen; a proxy
// without one would follow only -style (or QT_STYLE_OVERRIDE) and else the desktop's.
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
