// Two devices playing rounds in turn: each an OnlineGame over its own window, the lines between
// them carried by a stand-in for the relay that delivers them in order, holds them back to
// show a slow network, or drops them while a device is away. Both windows show the same
// round, the roles swap after each round, and a device that comes back finds the round as it is.

#include "check.h"
#include "onlinegame.h"
#include "onlinetexts.h"
#include "pixelcanvas.h"
#include "wire.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using hangman::Control;
using hangman::OnlineGame;
using Role = hangman::OnlineGame::Role;

namespace {

constexpr hangman::SchemeColours kLight{{255, 255, 255}, {0, 0, 0}, {192, 192, 192}, {0, 0, 0}};
constexpr hangman::SchemeColours kDark{{30, 30, 30}, {240, 240, 240}, {60, 60, 60}, {250, 250, 250}};

// A device's window: its controls as the page starts them, its messages, its figure.
class Window final : public hangman::GameControls {
public:
    std::array<std::u16string, 6> texts{u"Eingabe", u"", u"", u"Versuche: 11", u"", u""};
    std::array<bool, 6> shown{false, false, false, true, true, true};
    std::vector<std::u16string> messages;
    hangman::PixelCanvas canvas{185, 305, kLight};
    Control focused = Control::MaskEdSuchwort;
    hangman::SchemeColours scheme = kLight;

    std::u16string& textOf(Control control) { return texts[static_cast<std::size_t>(control)]; }
    bool isShown(Control control) const { return shown[static_cast<std::size_t>(control)]; }

    std::u16string text(Control control) const override { return texts[static_cast<std::size_t>(control)]; }
    void setText(Control control, std::u16string_view value) override { texts[static_cast<std::size_t>(control)] = value; }
    void setVisible(Control control, bool visible) override { shown[static_cast<std::size_t>(control)] = visible; }
    void focus(Control control) override { focused = control; }
    void clickOk() override {}
    void showMessage(std::u16string_view text) override { messages.emplace_back(text); }
    hangman::Canvas& figure() override { return canvas; }
    hangman::Box figureArea() const override { return {0, 0, canvas.width(), canvas.height()}; }
    bool renewFigure() override { return canvas.renew(scheme); }
    void stateChanged() override {}
};

std::vector<std::uint8_t> pixelsOf(const hangman::PixelCanvas& canvas)
{
    return {canvas.pixels(), canvas.pixels() + canvas.byteCount()};
}

// One device: a window, the game on it, the lines it has been sent and not yet taken.
struct Device {
    Window window;
    std::deque<std::string> inbox;
    std::vector<std::string> received; // every line that reached this device
    std::unique_ptr<OnlineGame> game;
    bool away = false;
};

// Two devices and the relay between them.
struct Room {
    Device opener;
    Device joiner;
    // Deliver each line at once (a fast network), or only on deliver() (a slow one).
    bool atOnce = true;

    Device& other(Device& device) { return &device == &opener ? joiner : opener; }

    void start(Device& device, int round, Role role)
    {
        device.window = Window();
        device.inbox.clear();
        device.game = std::make_unique<OnlineGame>(device.window, round, role, &device == &opener,
            [this, &device](const std::string& line) { carry(other(device), line); }, [] {});
    }
    void carry(Device& to, const std::string& line)
    {
        if (to.away)
            return; // the relay drops what goes to a device that is not there
        to.inbox.push_back(line);
        to.received.push_back(line);
        if (atOnce)
            deliver(to);
    }
    void deliver(Device& to)
    {
        while (!to.inbox.empty() && to.game) {
            const std::string line = to.inbox.front();
            to.inbox.pop_front();
            to.game->take(line);
        }
    }
    // A room as it starts: the opener runs the first round, the joiner guesses in it.
    void startFirstRound()
    {
        start(opener, 1, Role::Runs);
        start(joiner, 1, Role::Guesses);
    }
    // Both are there (again): the relay tells each, and each says where it stands.
    void meet()
    {
        opener.away = joiner.away = false;
        opener.game->setOtherHere(true);
        joiner.game->setOtherHere(true);
        opener.game->otherCame();
        joiner.game->otherCame();
    }
    // One device's link is lost: the other hears that it is gone.
    void leave(Device& device)
    {
        device.away = true;
        other(device).game->setOtherHere(false);
    }
    std::size_t linesTo(Device& device) const { return device.received.size(); }

    void setWord(Device& setter, std::u16string_view word)
    {
        setter.window.textOf(Control::MaskEdSuchwort) = word;
        setter.game->BTOkClick();
    }
    // A key of the guess box as the browser gives it: its press, its character in the box,
    // then its release with what the box holds.
    void guess(Device& guesser, char16_t character)
    {
        guesser.game->EdeingabeKeyDown(229);
        guesser.window.textOf(Control::Edeingabe) += character;
        guesser.game->EdeingabeKeyUp(guesser.window.textOf(Control::Edeingabe));
    }
    void guessAll(Device& guesser, std::u16string_view characters)
    {
        for (const char16_t character : characters)
            guess(guesser, character);
    }
    void checkSame()
    {
        for (const Control control : {Control::LBEingabe, Control::LbWort, Control::Lbversuche, Control::BTOk})
            CHECK(opener.window.textOf(control) == joiner.window.textOf(control));
        CHECK(opener.window.shown == joiner.window.shown);
        CHECK(pixelsOf(opener.window.canvas) == pixelsOf(joiner.window.canvas));
    }
};

bool holds(const std::vector<std::string>& lines, std::string_view word)
{
    for (const std::string& line : lines)
        if (line.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_CASE(roundsInTurnTheGuesserSetsTheNextWord)
{
    Room room;
    room.startFirstRound();
    room.meet();
    room.checkSame();

    // Round 1: the opener sets the word; the joiner's own boxes take nothing but guesses.
    room.joiner.window.textOf(Control::MaskEdSuchwort) = u"Falsch";
    room.joiner.game->BTOkClick();
    CHECK(room.opener.window.isShown(Control::MaskEdSuchwort));
    room.setWord(room.opener, u"Anna");
    room.checkSame();
    CHECK(room.joiner.game->guessing());
    room.opener.game->EdeingabeKeyDown(229);
    room.opener.game->EdeingabeKeyUp(u"a");
    CHECK(room.opener.window.textOf(Control::LbWort) == u" _ _ _ _");
    room.guessAll(room.joiner, u"qwertzuio");
    room.checkSame();
    CHECK(!holds(room.joiner.received, "ANNA") && !holds(room.joiner.received, "Anna"));
    room.guessAll(room.joiner, u"py");
    room.checkSame();
    const std::vector<std::u16string> lost{u"Verloren! Das richtige wort war: ANNA"};
    CHECK(room.opener.window.messages == lost);
    CHECK(room.joiner.window.messages == lost);

    // Each closes their own message; the guesser's closing changes nothing of the round.
    room.joiner.game->messageClosed();
    CHECK(room.joiner.game->role() == Role::Guesses);
    CHECK(room.opener.game->messageOpen());
    room.opener.game->messageClosed();

    // Round 2 is the joiner's to run: its player sets the word, the opener guesses.
    CHECK(room.joiner.game->role() == Role::Runs);
    CHECK(room.opener.game->role() == Role::Guesses);
    CHECK_EQUAL(room.joiner.game->round(), 2);
    CHECK_EQUAL(room.opener.game->round(), 2);
    CHECK(room.joiner.window.focused == Control::MaskEdSuchwort);
    room.checkSame();
    CHECK(room.opener.window.textOf(Control::Lbversuche) == u"Versuche:11");
    room.setWord(room.joiner, u"Igel");
    room.guessAll(room.opener, u"igel");
    room.checkSame();
    const std::vector<std::u16string> won{u"Gewonnen! Glückwunsch."};
    const std::vector<std::u16string> both{lost[0], won[0]};
    CHECK(room.joiner.window.messages == both);
    CHECK(room.opener.window.messages == both);
    room.joiner.game->messageClosed();
    CHECK(room.opener.game->role() == Role::Runs);
    CHECK_EQUAL(room.opener.game->round(), 3);
}

TEST_CASE(aGuessKeepsItsCharacterOnASlowNetwork)
{
    Room room;
    room.startFirstRound();
    room.meet();
    room.setWord(room.opener, u"Igel");
    room.atOnce = false;
    // The press reaches the runner, whose emptying of the box comes back before the release.
    room.joiner.game->EdeingabeKeyDown(229);
    room.joiner.window.textOf(Control::Edeingabe) = u"g";
    room.deliver(room.opener);
    room.deliver(room.joiner);
    CHECK(room.joiner.window.textOf(Control::Edeingabe) == u"g");
    room.joiner.game->EdeingabeKeyUp(room.joiner.window.textOf(Control::Edeingabe));
    room.deliver(room.opener);
    room.deliver(room.joiner);
    CHECK(room.opener.window.textOf(Control::LbWort) == u" _ G _ _");
    room.checkSame();
    // After the guess the box is empty on both, as at one screen.
    CHECK(room.joiner.window.textOf(Control::Edeingabe).empty());
}

TEST_CASE(aDeviceThatComesBackFindsTheRoundWhereItWas)
{
    Room room;
    room.startFirstRound();
    room.meet();
    room.setWord(room.opener, u"Kiwi");
    room.guessAll(room.joiner, u"kxy");
    // The guesser's page is reloaded (a phone locked and its tab thrown away): a new window,
    // a new game from what it kept, and the runner sends its window anew.
    room.joiner.away = true;
    room.start(room.joiner, room.joiner.game->round(), room.joiner.game->role());
    room.meet();
    room.checkSame();
    CHECK(room.joiner.window.textOf(Control::LbWort) == u" K _ _ _");
    CHECK(room.joiner.game->guessing());
    room.guessAll(room.joiner, u"iw");
    const std::vector<std::u16string> won{u"Gewonnen! Glückwunsch."};
    CHECK(room.joiner.window.messages == won);
    // Away during the win message: it comes again with the window, once.
    room.joiner.away = true;
    room.start(room.joiner, 1, Role::Guesses);
    room.meet();
    room.meet();
    CHECK(room.joiner.window.messages == won);
    room.checkSame();
}

TEST_CASE(aHandOverLostWhileTheOtherWasAwayIsMadeGood)
{
    Room room;
    room.startFirstRound();
    room.meet();
    room.setWord(room.opener, u"Ei");
    room.guessAll(room.joiner, u"ei");
    room.joiner.game->messageClosed();
    // The joiner goes away before the opener closes the message: the hand-over goes nowhere.
    room.joiner.away = true;
    room.opener.game->messageClosed();
    CHECK(room.opener.game->role() == Role::Guesses);
    CHECK(room.joiner.game->role() == Role::Guesses);
    room.meet();
    CHECK(room.joiner.game->role() == Role::Runs);
    CHECK_EQUAL(room.joiner.game->round(), 2);
    room.checkSame();
    room.setWord(room.joiner, u"Uhu");
    room.guess(room.opener, u'u');
    CHECK(room.opener.window.textOf(Control::LbWort) == u" U _ U");
}

TEST_CASE(twoDevicesSettleOnOneRunner)
{
    struct Case {
        const char* name;
        int openerRound;
        Role openerRole;
        int joinerRound;
        Role joinerRole;
        Role openerAfter;
        int roundAfter;
    };
    const std::vector<Case> table = {
        {"as it should be", 4, Role::Runs, 4, Role::Guesses, Role::Runs, 4},
        {"the joiner runs", 5, Role::Guesses, 5, Role::Runs, Role::Guesses, 5},
        {"two runners of one round: the opener's", 3, Role::Runs, 3, Role::Runs, Role::Runs, 3},
        {"two runners: the later round's", 3, Role::Runs, 4, Role::Runs, Role::Guesses, 4},
        {"two guessers of one round: the opener runs", 2, Role::Guesses, 2, Role::Guesses, Role::Runs, 2},
        {"two guessers: the later round's is handed over", 6, Role::Guesses, 5, Role::Guesses, Role::Guesses, 6},
        {"a guesser of a later round follows the runner", 2, Role::Runs, 7, Role::Guesses, Role::Runs, 2},
    };
    for (const Case& row : table) {
        const checks::Row named(row.name);
        Room room;
        room.start(room.opener, row.openerRound, row.openerRole);
        room.start(room.joiner, row.joinerRound, row.joinerRole);
        room.meet();
        CHECK(room.opener.game->role() == row.openerAfter);
        CHECK(room.joiner.game->role() != row.openerAfter);
        CHECK_EQUAL(room.opener.game->round(), row.roundAfter);
        CHECK_EQUAL(room.joiner.game->round(), row.roundAfter);
        room.checkSame();
    }
}

TEST_CASE(theStatusSaysWhereTheOtherIs)
{
    Room room;
    room.startFirstRound();
    using Link = OnlineGame::Link;
    using Other = OnlineGame::Other;
    const auto status = [](Device& device, Link link, Other other) { return std::u16string(device.game->status(link, other)); };
    CHECK(status(room.opener, Link::Connected, Other::NotYet) == onlinetexts::kWaitingForOther);
    room.meet();
    CHECK(status(room.opener, Link::Connected, Other::Here) == onlinetexts::kYouSetWord);
    CHECK(status(room.joiner, Link::Connected, Other::Here) == onlinetexts::kOtherSetsWord);
    room.setWord(room.opener, u"Igel");
    CHECK(status(room.opener, Link::Connected, Other::Here) == onlinetexts::kOtherGuesses);
    CHECK(status(room.joiner, Link::Connected, Other::Here) == onlinetexts::kYouGuess);
    CHECK(status(room.joiner, Link::Connected, Other::Gone) == onlinetexts::kOtherGone);
    CHECK(status(room.joiner, Link::Lost, Other::Here) == onlinetexts::kReconnecting);
    CHECK(status(room.joiner, Link::RoomFull, Other::NotYet) == onlinetexts::kRoomFull);
    CHECK(status(room.opener, Link::RoomGone, Other::Gone) == onlinetexts::kRoomGone);
}

TEST_CASE(eachDeviceMakesItsOwnFigureAnewAndSendsNothingOfIt)
{
    Room room;
    room.startFirstRound();
    room.meet();
    room.setWord(room.opener, u"Igel");
    room.guessAll(room.joiner, u"qwr");
    // A window resized again and again (a phone turned, a keyboard up and down): no line goes
    // to the other device, and both figures stay the same, also when the other comes back.
    const std::size_t before = room.linesTo(room.joiner);
    for (int times = 0; times < 301; ++times) {
        room.opener.window.scheme = times % 2 == 0 ? kDark : kLight;
        room.opener.game->figureOutdated();
    }
    CHECK_EQUAL(room.linesTo(room.joiner), before);
    room.joiner.window.scheme = kDark;
    room.joiner.game->figureOutdated();
    room.checkSame();
    room.meet();
    room.checkSame();
    CHECK(room.linesTo(room.joiner) - before < 40);
}

TEST_CASE(noGuessIsTakenThatCannotCount)
{
    Room room;
    room.startFirstRound();
    room.meet();
    room.setWord(room.opener, u"Ei");
    // The runner's link lost: the guess box takes no key, and none is sent.
    room.leave(room.opener);
    CHECK(!room.joiner.game->guessing());
    room.meet();
    CHECK(room.joiner.game->guessing());
    // A release whose press the window kept back (a composed key) guesses all the same.
    room.joiner.window.textOf(Control::Edeingabe) = u"e";
    room.joiner.game->EdeingabeKeyUp(u"e");
    CHECK(room.opener.window.textOf(Control::LbWort) == u" E _");
    CHECK(room.joiner.window.textOf(Control::Edeingabe).empty());
    room.guess(room.joiner, u'i');
    // The round is won: the guesser closes its message first, and no key counts until the next
    // round, though the guess box still shows.
    room.joiner.game->messageClosed();
    CHECK(!room.joiner.game->guessing());
    // The link blinks: the runner sends its window again, and the message this player closed
    // does not open again.
    room.leave(room.joiner);
    room.meet();
    CHECK_EQUAL(room.joiner.window.messages.size(), std::size_t{1});
    CHECK(!room.joiner.game->messageOpen());
}

TEST_CASE(aHandOverOfAnotherRoundIsNone)
{
    Room room;
    room.startFirstRound();
    room.meet();
    for (const char* line : {"1 N 2147483647", "1 N 1", "1 N 3"}) {
        const checks::Row row(line);
        room.joiner.game->take(line);
        CHECK(room.joiner.game->role() == Role::Guesses);
        CHECK_EQUAL(room.joiner.game->round(), 1);
    }
    room.joiner.game->take("1 N 2");
    CHECK(room.joiner.game->role() == Role::Runs);
}
