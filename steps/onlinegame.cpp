#include "onlinegame.h"

#include "onlinetexts.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace hangman {
namespace {

constexpr std::uint16_t kComposedKey = 229;

} // namespace

OnlineGame::OnlineGame(GameControls& window, int round, Role role, bool opened, Send send, Changed changed)
    : window_(window)
    , send_(std::move(send))
    , changed_(std::move(changed))
    , opened_(opened)
    , round_(std::max(round, 1))
    , role_(role)
{
    if (role == Role::Runs)
        becomeRunner(round_);
    else
        becomeGuesser(round_);
}

OnlineGame::~OnlineGame() = default;

int OnlineGame::round() const
{
    return round_;
}

OnlineGame::Role OnlineGame::role() const
{
    return role_;
}

bool OnlineGame::guessing() const
{
    return role_ == Role::Guesses && boxShown_ && !othersMessageOpen_ && !roundOver_ && otherHere_;
}

void OnlineGame::setOtherHere(bool here)
{
    otherHere_ = here;
}

bool OnlineGame::messageOpen() const
{
    return othersMessageOpen_ || (steps_ && steps_->phase() == GameSteps::Phase::Message);
}

void OnlineGame::send(const wire::Message& message) const
{
    if (const std::optional<std::string> line = wire::encode(message))
        send_(*line);
}

void OnlineGame::becomeRunner(int round)
{
    round_ = round;
    role_ = Role::Runs;
    remote_.reset();
    keyHeld_ = false;
    shared_ = std::make_unique<SharedControls>(window_, send_);
    steps_ = std::make_unique<GameSteps>(*shared_);
    roundOverAtClose_ = false;
    // A round starts from word entry, on both windows: whatever either showed before is set anew.
    steps_->neustart();
    window_.setText(Control::Edeingabe, u"");
    if (!othersMessageOpen_)
        window_.focus(Control::MaskEdSuchwort);
    changed_();
}

void OnlineGame::becomeGuesser(int round)
{
    round_ = round;
    role_ = Role::Guesses;
    steps_.reset();
    shared_.reset();
    remote_ = std::make_unique<RemoteWindow>(window_);
    // The window shows word entry: the other device's round starts there.
    boxShown_ = false;
    wordBoxShown_ = true;
    keyHeld_ = false;
    roundOver_ = false;
    closedMessage_.reset();
    changed_();
}

void OnlineGame::BTOkClick()
{
    if (steps_)
        steps_->BTOkClick();
}

void OnlineGame::MaskEdSuchwortKeyDown(std::uint16_t key)
{
    if (steps_)
        steps_->MaskEdSuchwortKeyDown(key);
}

void OnlineGame::EdeingabeKeyDown(std::uint16_t key)
{
    // The box is emptied here at once, as the steps would: the key's character must find it
    // empty, whenever the other device's answer comes.
    if (!guessing())
        return;
    keyHeld_ = true;
    window_.setText(Control::Edeingabe, GameSteps::guessBoxAfterKeyDown(key));
    send(wire::KeyDown{key});
}

void OnlineGame::EdeingabeKeyUp(std::u16string_view boxText)
{
    const bool pressed = std::exchange(keyHeld_, false);
    if (!guessing())
        return;
    // A press the window did not hand on (a key still being composed) is a press all the same,
    // with the code a composed key reports.
    if (!pressed)
        send(wire::KeyDown{kComposedKey});
    send(wire::KeyUp{std::u16string(boxText)});
    // The guess is the other device's now; the box is empty for the next key at once, as at one
    // screen, not a round trip later.
    window_.setText(Control::Edeingabe, u"");
}

void OnlineGame::messageClosed()
{
    if (std::exchange(othersMessageOpen_, false)) {
        closedMessage_ = lastOthersMessage_;
        if (steps_ && steps_->phase() == GameSteps::Phase::WordEntry)
            window_.focus(Control::MaskEdSuchwort);
        return;
    }
    if (!steps_ || steps_->phase() != GameSteps::Phase::Message)
        return;
    shared_->messageClosed();
    steps_->messageClosed();
    // The round is over and this window back at word entry: the other player sets the next
    // word. Sent also while the other device is away; it settles on its return.
    if (std::exchange(roundOverAtClose_, false) && steps_->phase() == GameSteps::Phase::WordEntry) {
        const int next = round_ < wire::kMaxRound ? round_ + 1 : round_;
        send(wire::HandOver{next});
        becomeGuesser(next);
    }
}

void OnlineGame::figureOutdated()
{
    // Each device makes its own figure anew, in its colours and at its size: the other device
    // has all the strokes already.
    if (steps_)
        shared_->locally([this] { steps_->figureOutdated(); });
    else
        remote_->figureOutdated();
}

void OnlineGame::otherCame()
{
    send(wire::Standing{round_, role_ == Role::Runs});
}

void OnlineGame::settle(const wire::Standing& other)
{
    const bool later = other.round > round_;
    const bool same = other.round == round_;
    if (role_ == Role::Runs) {
        // Two runners: the later round's goes on, or of the same round the opener's.
        if (other.runs && (later || (same && !opened_)))
            return becomeGuesser(other.round);
        // The other device guesses (or is about to): it gets this window as it stands, and
        // takes this device's round.
        shared_->resend();
        return;
    }
    if (other.runs) {
        if (std::exchange(round_, other.round) != other.round)
            changed_();
        return;
    }
    // Two guessers: the other handed this device a later round that never came, or of the
    // same round the opener runs.
    if (later || (same && opened_))
        becomeRunner(other.round);
}

void OnlineGame::runnersGuessKey(const wire::Message& key)
{
    const bool wasGuessing = steps_->phase() == GameSteps::Phase::Guessing;
    if (const auto* down = std::get_if<wire::KeyDown>(&key))
        steps_->EdeingabeKeyDown(down->key);
    else if (const auto* up = std::get_if<wire::KeyUp>(&key))
        steps_->EdeingabeKeyUp(up->boxText);
    // A guess that ended the round opened its message.
    if (wasGuessing && steps_->phase() == GameSteps::Phase::Message)
        roundOverAtClose_ = true;
}

bool OnlineGame::showOther(const wire::Message& message)
{
    if (const auto* shown = std::get_if<wire::Shown>(&message)) {
        if (shown->control == Control::Edeingabe && shown->shown != boxShown_) {
            // The guess box shows for a new round, or hides at the end of one.
            boxShown_ = shown->shown;
            roundOver_ = false;
            if (shown->shown)
                closedMessage_.reset();
        }
        if (shown->control == Control::MaskEdSuchwort)
            wordBoxShown_ = shown->shown;
    }
    // What this device's guess box holds is its own while a key is down: the other device's
    // emptying of it for that key comes later and would take the key's character away.
    if (const auto* text = std::get_if<wire::Text>(&message); text && text->control == Control::Edeingabe && keyHeld_)
        return true;
    if (const auto* shown = std::get_if<wire::ShowMessage>(&message)) {
        // The same message sent again with the window (the link came back) is not opened
        // twice: not while it is open, not once this player has closed it.
        if (othersMessageOpen_ || closedMessage_ == shown->text)
            return true;
        othersMessageOpen_ = true;
        lastOthersMessage_ = shown->text;
        keyHeld_ = false;
        // A message while the round runs is its end: no guess counts after it.
        roundOver_ = boxShown_;
    }
    if (!remote_->take(message))
        return false;
    // The round has started: this player guesses, and the guess box takes the keys.
    if (const auto* shown = std::get_if<wire::Shown>(&message); shown && shown->control == Control::Edeingabe && shown->shown && !othersMessageOpen_)
        window_.focus(Control::Edeingabe);
    return true;
}

bool OnlineGame::take(std::string_view line)
{
    const std::optional<wire::Message> message = wire::decode(line);
    if (!message)
        return false;
    if (const auto* standing = std::get_if<wire::Standing>(&*message)) {
        settle(*standing);
        return true;
    }
    if (const auto* handOver = std::get_if<wire::HandOver>(&*message)) {
        // Only the next round is handed over; any other number is no hand-over of this room's.
        if (role_ == Role::Guesses && handOver->round == round_ + 1)
            becomeRunner(handOver->round);
        return true;
    }
    const bool key = std::holds_alternative<wire::KeyDown>(*message) || std::holds_alternative<wire::KeyUp>(*message);
    if (role_ == Role::Runs) {
        if (!key)
            return false;
        runnersGuessKey(*message);
        return true;
    }
    return !key && showOther(*message);
}

std::u16string_view OnlineGame::status(Link link, Other other) const
{
    switch (link) {
    case Link::Connecting:
        return onlinetexts::kConnecting;
    case Link::Lost:
        return onlinetexts::kReconnecting;
    case Link::RoomFull:
        return onlinetexts::kRoomFull;
    case Link::RoomGone:
        return onlinetexts::kRoomGone;
    case Link::Replaced:
        return onlinetexts::kReplaced;
    case Link::Connected:
        break;
    }
    if (other == Other::NotYet)
        return onlinetexts::kWaitingForOther;
    if (other == Other::Gone)
        return onlinetexts::kOtherGone;
    if (role_ == Role::Runs)
        return steps_->phase() == GameSteps::Phase::WordEntry ? onlinetexts::kYouSetWord : onlinetexts::kOtherGuesses;
    return wordBoxShown_ ? onlinetexts::kOtherSetsWord : onlinetexts::kYouGuess;
}

} // namespace hangman
