#include "tfhangman.h"

#include "codepage.h"
#include "domtext.h"
#include "layout.h"
#include "playalone.h"
#include "spokenstate.h"

#include <algorithm>
#include <utility>

using emscripten::val;
using hangman::Control;

namespace web {
namespace {

// The browser's key code for a key still inside an input method's composition, and the one a
// phone's on-screen keyboard sends for every key.
constexpr std::uint16_t kComposingKey = 229;

// The tab order of the controls that take the focus.
constexpr std::array kTabOrder = {Control::Edeingabe, Control::MaskEdSuchwort, Control::BTOk};

// The page's element of each control, by its field name, in the order of Control.
constexpr std::array<const char*, 6> kElementIds = {"LBEingabe", "Edeingabe", "LbWort", "Lbversuche", "MaskEdSuchwort", "BTOk"};

std::array<val, kElementIds.size()> pageControls()
{
    return []<std::size_t... at>(std::index_sequence<at...>) {
        return std::array<val, kElementIds.size()>{elementById(kElementIds[at])...};
    }(std::make_index_sequence<kElementIds.size()>());
}

std::size_t boxIndex(Control box)
{
    return box == Control::Edeingabe ? 0 : 1;
}

} // namespace

TFHangman::TFHangman()
    : window_(elementById("FHangman"))
    , controls_(pageControls())
    , announcements_{elementById("announcement0"), elementById("announcement1")}
    , ImHangman(elementById("ImHangman"))
    , steps_(*this)
{
    const val keys = elementById("pad").call<val>("querySelectorAll", val("[data-letter]"));
    for (std::size_t at = 0; at < keys["length"].as<std::size_t>(); ++at) {
        padKeys_.push_back(keys[at]);
        padLetters_ += gameText(keys[at]["dataset"]["letter"]).substr(0, 1);
    }
    for (Control label : {Control::LBEingabe, Control::LbWort, Control::Lbversuche})
        labelTexts_[static_cast<std::size_t>(label)] = gameText(element(label)["textContent"]);
    // The page gives the secret-word box the focus as soon as it shows (autofocus), so a word
    // may be typed before the game runs: it is kept if the boxes may take it, and refused
    // whole if not. (So is a text the browser restored into a box.)
    boxChanged(Control::MaskEdSuchwort);
    boxChanged(Control::Edeingabe);
    focus(Control::MaskEdSuchwort);
    const val search = val::global("location")["search"];
    // A room's page plays in the room (online.js starts it), never alone.
    if (val::module_property("onlineRoom").isNull() && val::global("URLSearchParams").new_(search).call<bool>("has", val("allein")))
        startAlone();
}

void TFHangman::startAlone()
{
    // The links beside the window: back to two players, and a list of one's own.
    elementById("playAlone").set("hidden", true);
    elementById("playTogether").set("hidden", false);
    elementById("ownList").set("hidden", false);
    val::global("Module").call<void>("fetchWordList");
}

void TFHangman::wordListArrived()
{
    // The page hands over what it got; the game decides what that is.
    const val list = val::global("Module")["wordList"];
    hangman::FetchedList fetched{gameText(list["name"]), list["status"].as<int>(), list["size"].as<double>(), std::nullopt};
    const val bytes = list["bytes"];
    if (!bytes.isNull() && !bytes.isUndefined()) {
        std::string& text = fetched.bytes.emplace(bytes["length"].as<std::size_t>(), '\0');
        val(emscripten::typed_memory_view(text.size(), reinterpret_cast<std::uint8_t*>(text.data()))).call<void>("set", bytes);
    }
    hangman::LoadedWords loaded = hangman::loadedWords(fetched);
    if (!loaded.words) {
        steps_.tell(std::move(loaded.problem));
        return;
    }
    const bool alone = words_.has_value();
    words_.emplace(std::move(*loaded.words));
    if (!alone)
        steps_.playAlone(*words_);
}

val TFHangman::element(Control control) const
{
    return controls_[static_cast<std::size_t>(control)];
}

bool TFHangman::isBox(Control control)
{
    return control == Control::Edeingabe || control == Control::MaskEdSuchwort;
}

bool TFHangman::hasFocus(Control control) const
{
    return document()["activeElement"].strictlyEquals(element(control));
}

bool TFHangman::guessing() const
{
    return online_ ? online_->guessing() : steps_.phase() == hangman::GameSteps::Phase::Guessing;
}

bool TFHangman::messageOpen() const
{
    return online_ ? online_->messageOpen() : steps_.phase() == hangman::GameSteps::Phase::Message;
}

void TFHangman::BTOkClick()
{
    if (online_) {
        online_->BTOkClick();
        return showOnlineStatus();
    }
    steps_.BTOkClick();
}

void TFHangman::MaskEdSuchwortKeyDown(std::uint16_t key)
{
    if (online_) {
        online_->MaskEdSuchwortKeyDown(key);
        return showOnlineStatus();
    }
    steps_.MaskEdSuchwortKeyDown(key);
}

void TFHangman::EdeingabeKeyDown(std::uint16_t key, bool composing)
{
    // Emptying the box in the middle of a composition would end it before its character came.
    if (composing)
        return;
    if (online_)
        online_->EdeingabeKeyDown(key);
    else
        steps_.EdeingabeKeyDown(key);
}

void TFHangman::EdeingabeKeyUp(std::uint16_t key, bool composing)
{
    // A desk's key that is still being composed (a dead key) has put no character in the box
    // yet; a phone's keyboard composes every key and sends its own code for each.
    if (!composing || key == kComposingKey) {
        const std::u16string guess = text(Control::Edeingabe);
        if (guessing())
            markTried(guess);
        if (online_)
            online_->EdeingabeKeyUp(guess);
        else
            steps_.EdeingabeKeyUp(guess);
    }
}

void TFHangman::messageClosed()
{
    messages_.closed();
    if (online_) {
        online_->messageClosed();
        return showOnlineStatus();
    }
    steps_.messageClosed();
}

void TFHangman::boxChanged(Control box)
{
    if (!isBox(box))
        return;
    const std::u16string now = text(box);
    std::u16string& accepted = accepted_[boxIndex(box)];
    if (hangman::codepage::isTypeable(now)) {
        accepted = now;
        return;
    }
    // Refused whole, as a paste with a character the game cannot count is on the desktop.
    val input = element(box);
    const auto caret = input["selectionStart"].as<int>() - static_cast<int>(now.size() - accepted.size());
    input.set("value", jsText(accepted));
    const int place = std::clamp(caret, 0, static_cast<int>(accepted.size()));
    input.call<void>("setSelectionRange", place, place);
}

void TFHangman::pageActivated()
{
    // The open message box keeps the focus.
    if (messageOpen())
        return;
    const val active = document()["activeElement"];
    const bool noControl = active.isNull() || active.strictlyEquals(document()["body"]) || active.strictlyEquals(window_);
    // As the game gives the focus: where a finger plays, not to the guess box.
    if (const auto first = shownInTabOrder(false); noControl && first)
        focus(*first);
}

void TFHangman::tabFromWindow(bool backwards)
{
    // The player's own Tab: to any box, also where a finger plays.
    if (const auto control = shownInTabOrder(backwards))
        element(*control).call<void>("focus");
}

std::optional<Control> TFHangman::shownInTabOrder(bool last) const
{
    const auto shown = [this](Control control) { return !element(control)["hidden"].as<bool>(); };
    if (last) {
        const auto found = std::find_if(kTabOrder.rbegin(), kTabOrder.rend(), shown);
        return found != kTabOrder.rend() ? std::optional(*found) : std::nullopt;
    }
    const auto found = std::find_if(kTabOrder.begin(), kTabOrder.end(), shown);
    return found != kTabOrder.end() ? std::optional(*found) : std::nullopt;
}

void TFHangman::padKey(char16_t letter)
{
    // The key's press empties the box, its character arrives there, and its release guesses,
    // as with a phone's keyboard's key; with a message open the tap goes nowhere, as a key
    // would go to the message.
    if (!guessing())
        return;
    EdeingabeKeyDown(kComposingKey, false);
    setText(Control::Edeingabe, std::u16string_view(&letter, 1));
    EdeingabeKeyUp(kComposingKey, false);
}

void TFHangman::markTried(std::u16string_view guess)
{
    if (guess.empty())
        return;
    // The key shows a letter in small and in capitals alike: À to Þ are their small ones less
    // 0x20, as A to Z are.
    char16_t letter = guess.front();
    if ((letter >= u'A' && letter <= u'Z') || (letter >= 0xC0 && letter <= 0xDE && letter != 0xD7))
        letter = static_cast<char16_t>(letter + 0x20);
    const std::size_t at = padLetters_.find(letter);
    if (at == std::u16string::npos || std::find(marked_.begin(), marked_.end(), at) != marked_.end())
        return;
    marked_.push_back(at);
    padKeys_[at]["classList"].call<void>("add", val("tried"));
    padKeys_[at].call<void>("setAttribute", val("aria-describedby"), val("padTried"));
}

void TFHangman::clearMarks()
{
    for (const std::size_t at : marked_) {
        padKeys_[at]["classList"].call<void>("remove", val("tried"));
        padKeys_[at].call<void>("removeAttribute", val("aria-describedby"));
    }
    marked_.clear();
}

void TFHangman::figureOutdated()
{
    // The figure is made anew from the round's state, also while a message is up: it shows
    // behind the message, and drawing waits for nobody.
    if (online_)
        online_->figureOutdated();
    else
        steps_.figureOutdated();
}

void TFHangman::goOnline(bool opened, int round, bool runs)
{
    using Role = hangman::OnlineGame::Role;
    opened_ = opened;
    other_ = opened ? hangman::OnlineGame::Other::NotYet : hangman::OnlineGame::Other::Gone;
    online_ = std::make_unique<hangman::OnlineGame>(
        *this, round, runs ? Role::Runs : Role::Guesses, opened,
        [](const std::string& line) { val::module_property("sendLine")(line); },
        [this] { onlineRoleChanged(); });
    onlineRoleChanged();
    showOnlineStatus();
}

void TFHangman::lineArrived()
{
    if (!online_)
        return;
    // A line the game cannot take is dropped: the other device's page may be of another release.
    online_->take(val::module_property("arrivedLine").as<std::string>());
    showOnlineStatus();
}

void TFHangman::otherPresent(bool here)
{
    if (!online_)
        return;
    using Other = hangman::OnlineGame::Other;
    online_->setOtherHere(here);
    if (here) {
        other_ = Other::Here;
        online_->otherCame();
    } else if (other_ == Other::Here) {
        other_ = Other::Gone;
    }
    showOnlineStatus();
}

void TFHangman::linkChanged(int link)
{
    using Link = hangman::OnlineGame::Link;
    if (!online_ || link < 0 || link > static_cast<int>(Link::Replaced))
        return;
    link_ = static_cast<Link>(link);
    // Without the link no guess reaches the other device: until it is back, none is taken.
    if (link_ != Link::Connected)
        online_->setOtherHere(false);
    if (link_ == Link::RoomGone)
        val::module_property("showRoomGone")();
    showOnlineStatus();
}

void TFHangman::onlineRoleChanged()
{
    if (!online_)
        return;
    const bool runs = online_->role() == hangman::OnlineGame::Role::Runs;
    element(Control::MaskEdSuchwort).set("readOnly", !runs);
    element(Control::BTOk).set("disabled", !runs);
    element(Control::Edeingabe).set("readOnly", runs);
    for (val& key : padKeys_)
        key.set("disabled", runs);
    elementById("padShift").set("disabled", runs);
    val::module_property("keepStanding")(online_->round(), runs);
}

void TFHangman::showOnlineStatus()
{
    if (!online_)
        return;
    const std::u16string_view status = online_->status(link_, other_);
    val line = elementById("onlineStatus");
    // A live region speaks each change of its text: the same sentence again is not a change.
    if (gameText(line["textContent"]) != status)
        line.set("textContent", jsText(status));
    using Other = hangman::OnlineGame::Other;
    val::module_property("showInvite")(opened_ && other_ != Other::Here && link_ == hangman::OnlineGame::Link::Connected);
}

std::u16string TFHangman::text(Control control) const
{
    if (!isBox(control))
        return labelTexts_[static_cast<std::size_t>(control)];
    return boxText(element(control)["value"]);
}

void TFHangman::setText(Control control, std::u16string_view text)
{
    if (isBox(control)) {
        element(control).set("value", jsText(text));
        accepted_[boxIndex(control)] = text;
        return;
    }
    // A label is as wide as its text by itself (hangman.css). The same text again changes
    // nothing on the screen, and is not laid out again (a reset empties an empty pattern).
    std::u16string& shown = labelTexts_[static_cast<std::size_t>(control)];
    if (text == shown && element(control)["textContent"]["length"].as<std::size_t>() == shown.size())
        return;
    element(control).set("textContent", jsText(text));
    shown = text;
}

void TFHangman::setVisible(Control control, bool visible)
{
    // The round is over: its pad's marks go.
    if (control == Control::Edeingabe && !visible)
        clearMarks();
    // A hidden control that held the focus leaves it to the window, so that no control has it
    // and Tab starts again from the first one.
    if (!visible && hasFocus(control)) {
        val options = val::object();
        options.set("preventScroll", true);
        window_.call<void>("focus", options);
    }
    element(control).set("hidden", !visible);
}

void TFHangman::focus(Control control)
{
    // Where a finger plays, the guess box with the focus would raise the system's keyboard
    // over the pad: the player taps the box for that.
    if (control == Control::Edeingabe && inTouchLayout(window_))
        return;
    element(control).call<void>("focus");
}

void TFHangman::clickOk()
{
    // Straight to the handler, as the button's click would be.
    BTOkClick();
}

void TFHangman::showMessage(std::u16string_view text)
{
    // The state that led to the message is heard before the message.
    announce();
    messages_.show(text);
}

hangman::Canvas& TFHangman::figure()
{
    return ImHangman.canvas();
}

hangman::Box TFHangman::figureArea() const
{
    return ImHangman.area();
}

bool TFHangman::renewFigure()
{
    return ImHangman.renew();
}

void TFHangman::stateChanged()
{
    // The live region takes the state once the frame that shows it has been painted: its text
    // is some six times as long as the pattern, and laying it out must not hold back the
    // screen. A reader hears it a frame later, which no one can tell; several changes within
    // one frame are told as the last of them.
    if (!std::exchange(announcementDue_, true))
        emscripten::val::module_property("announceAfterFrame")();
}

void TFHangman::announce()
{
    if (!std::exchange(announcementDue_, false))
        return;
    // A screen reader speaks a live region when its text changes, and a guess repeated leaves
    // the state as it was: two regions take turns, the new text going into the one that is
    // empty, so that every step is heard. Polite, so the key's own echo is not cut off. Orca
    // also drops a text that equals the last one it was told, from whichever region, as a
    // duplicate event: the second region's text ends in a no-break space, which is not spoken,
    // so that two turns never match.
    const auto label = [this](Control control) -> const std::u16string& { return labelTexts_[static_cast<std::size_t>(control)]; };
    const bool patternShown = !element(Control::LbWort)["hidden"].as<bool>();
    std::u16string spoken = hangman::spokenState(patternShown ? label(Control::LbWort) : std::u16string(), label(Control::Lbversuche));
    if (nextAnnouncement_ == 1)
        spoken += u'\u00a0';
    announcements_[nextAnnouncement_].set("textContent", jsText(spoken));
    nextAnnouncement_ = 1 - nextAnnouncement_;
    announcements_[nextAnnouncement_].set("textContent", std::string());
}

} // namespace web
