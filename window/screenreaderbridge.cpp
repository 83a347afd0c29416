#include "screenreaderbridge.h"

#include "spokenstate.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Widgets that this bridge exposes with a role of their own carry it in this property.
constexpr char kRoleProperty[] = "screenReaderRole";

QAccessibleInterface* interfaceWithOwnRole(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

QAccessible::UpdateHandler previousHandler = nullptr;
void screenReaderEvent(QAccessibleEvent* event);

// Hands an event on as if this handler were not installed: to the handler installed before,
// or, when there was none, to the platform's bridge, which Qt calls only without a handler.
void passOn(QAccessibleEvent* event)
{
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(screenReaderEvent);
}

QLineEdit* passwordBox(QObject* object)
{
    auto* box = qobject_cast<QLineEdit*>(object);
    return box && box->echoMode() != QLineEdit::Normal ? box : nullptr;
}

QString mask(const QLineEdit& box, qsizetype length)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    const QChar character(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, &box));
    return QString(length, character);
}

// A screen reader follows the text and caret of the control that has the keyboard focus only.
// The game changes the text of a box the player is not in (the secret-word box is emptied at the
// reset), and a screen reader that is behind reads those events once the player has tabbed into
// the box: Orca then took the box for the control that changed, made it its focus without a word,
// and said nothing when the box's focus event followed. So text, caret and selection events are
// told for the focused control only.
bool textEventOutsideFocus(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return event.object() != QApplication::focusWidget();
    default:
        return false;
    }
}

// Every accessibility event of the game passes here before the platform's bridge sees it. Qt
// puts the characters typed into or removed from a password box into its text events, where
// every program on the accessibility bus reads them. The events go on with the count and the
// position kept and the box's mask character for each character.
void screenReaderEvent(QAccessibleEvent* event)
{
    if (textEventOutsideFocus(*event))
        return;
    const QLineEdit* box = passwordBox(event->object());
    if (!box) {
        passOn(event);
        return;
    }
    QAccessibleInterface* target = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto& original = static_cast<const QAccessibleTextInsertEvent&>(*event);
        QAccessibleTextInsertEvent masked(target, original.changePosition(), mask(*box, original.textInserted().size()));
        masked.setCursorPosition(original.cursorPosition());
        passOn(&masked);
        break;
    }
    case QAccessible::TextRemoved: {
        const auto& original = static_cast<const QAccessibleTextRemoveEvent&>(*event);
        QAccessibleTextRemoveEvent masked(target, original.changePosition(), mask(*box, original.textRemoved().size()));
        masked.setCursorPosition(original.cursorPosition());
        passOn(&masked);
        break;
    }
    case QAccessible::TextUpdated: {
        const auto& original = static_cast<const QAccessibleTextUpdateEvent&>(*event);
        QAccessibleTextUpdateEvent masked(target, original.changePosition(), mask(*box, original.textRemoved().size()),
                                          mask(*box, original.textInserted().size()));
        masked.setCursorPosition(original.cursorPosition());
        passOn(&masked);
        break;
    }
    default:
        // Selection and caret events carry offsets only; what a screen reader reads from the
        // box itself Qt keeps empty in password mode.
        passOn(event);
        break;
    }
}

void installOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceWithOwnRole);
        previousHandler = QAccessible::installUpdateHandler(screenReaderEvent);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ScreenReaderBridge::ScreenReaderBridge(QWidget& window, QLineEdit& guessBox, const QLabel& pattern, const QLabel& tries)
    : QObject(&window)
    , window_(window)
    , guessBox_(guessBox)
    , pattern_(pattern)
    , tries_(tries)
{
    installOnce();
    QAccessible::installActivationObserver(this);
    // Qt exposes a plain top-level widget as a filler, which has no title to read.
    window_.setProperty(kRoleProperty, int(QAccessible::Window));
}

ScreenReaderBridge::~ScreenReaderBridge()
{
    QAccessible::removeActivationObserver(this);
}

void ScreenReaderBridge::stateChanged()
{
    // Setting a long description costs as much as showing the pattern, so it is kept only while
    // the platform's accessibility is on, and brought up to date when it comes on.
    if (!accessibilityOn_)
        return;
    const QString state = currentState();
    guessBox_.setAccessibleDescription(state);
    if (QAccessible::isActive())
        announce(state);
}

QString ScreenReaderBridge::currentState() const
{
    const QString pattern = pattern_.isVisible() ? pattern_.text() : QString();
    const QString tries = tries_.text();
    return QString::fromStdU16String(hangman::spokenState(
        {reinterpret_cast<const char16_t*>(pattern.utf16()), std::size_t(pattern.size())},
        {reinterpret_cast<const char16_t*>(tries.utf16()), std::size_t(tries.size())}));
}

void ScreenReaderBridge::accessibilityActiveChanged(bool active)
{
    accessibilityOn_ = active;
    if (active)
        guessBox_.setAccessibleDescription(currentState());
}

void ScreenReaderBridge::announce(const QString& text)
{
    if (!notification_) {
        notification_ = new QWidget(&window_);
        notification_->setProperty(kRoleProperty, int(QAccessible::Notification));
        notification_->setAttribute(Qt::WA_TransparentForMouseEvents);
        notification_->setFocusPolicy(Qt::NoFocus);
        notification_->setGeometry(0, 0, 1, 1);
    }
    // A screen reader speaks a notification when it appears; a change of its name alone is
    // not spoken.
    notification_->hide();
    notification_->setAccessibleName(text);
    notification_->show();
}
