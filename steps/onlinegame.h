#pragma once

// Two players on two devices: one device runs the round (its GameSteps over SharedControls, so
// that its window and the other device's show the same), the other shows it (a RemoteWindow) and
// sends its guess keys. After each round the two swap: the device that guessed runs the next
// one, and its player sets the word. Written once for every window; the window hands it its
// events and the lines from the other device, and a transport carries the lines it sends.
//
// Where each device stands is a round's number and its role in it. A device that comes (back)
// says so (wire::Standing), and the two settle on one runner: the one that runs the later round,
// or of the same round the device that opened the room. So a hand-over that was lost while a
// device was away is made good when it returns, and the runner then sends its window anew.

#include "gamecontrols.h"
#include "gamesteps.h"
#include "sharedwindow.h"
#include "wire.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hangman {

class OnlineGame {
public:
    enum class Role { Runs, Guesses };
    // The link to the other device as the transport knows it (Replaced: this device's seat was
    // taken by another window of its own).
    enum class Link { Connecting, Connected, Lost, RoomFull, RoomGone, Replaced };
    // Whether the other device is connected: not yet since this page opened the room, now, or
    // no longer.
    enum class Other { NotYet, Here, Gone };

    using Send = std::function<void(const std::string& line)>;
    // Called after this device's round or role has changed, so that the window can keep them
    // (for a reload) and show which controls take what.
    using Changed = std::function<void()>;

    // `opened`: this device opened the room (it runs the first round, and settles a tie).
    OnlineGame(GameControls& window, int round, Role role, bool opened, Send send, Changed changed);
    ~OnlineGame();
    OnlineGame(const OnlineGame&) = delete;
    OnlineGame& operator=(const OnlineGame&) = delete;

    int round() const;
    Role role() const;
    // The guess box takes guesses on this device now: it guesses, a round runs and is not over,
    // and the other device is there to take them.
    bool guessing() const;
    // Whether the other device is connected now (the transport says so), to take guesses.
    void setOtherHere(bool here);
    // A message box of the round is open on this device.
    bool messageOpen() const;

    // The window's events. On the device that guesses, only the guess box's keys and the
    // message's closing do anything; on the one that runs the round, all but the guess box's.
    void BTOkClick();
    void MaskEdSuchwortKeyDown(std::uint16_t key);
    void EdeingabeKeyDown(std::uint16_t key);
    void EdeingabeKeyUp(std::u16string_view boxText);
    void messageClosed();
    void figureOutdated();

    // A line from the other device; false, and nothing done, for one that is no message or not
    // one for this device in its role.
    bool take(std::string_view line);
    // The other device has come (back): this one says where it stands.
    void otherCame();

    // The status line's sentence.
    std::u16string_view status(Link link, Other other) const;

private:
    void send(const wire::Message& message) const;
    void settle(const wire::Standing& other);
    void becomeRunner(int round);
    void becomeGuesser(int round);
    bool showOther(const wire::Message& message);
    void runnersGuessKey(const wire::Message& key);

    GameControls& window_;
    Send send_;
    Changed changed_;
    const bool opened_;
    int round_;
    Role role_;
    // Running: the steps over the shared controls. Guessing: the other device's window here.
    std::unique_ptr<SharedControls> shared_;
    std::unique_ptr<GameSteps> steps_;
    std::unique_ptr<RemoteWindow> remote_;
    // Running: the open message ends the round. Guessing: the other device shows the guess box
    // or the secret-word box, a guess key of this device is held down, the open message is
    // the other device's.
    bool roundOverAtClose_ = false;
    bool boxShown_ = false;
    bool wordBoxShown_ = true;
    bool keyHeld_ = false;
    bool othersMessageOpen_ = false;
    // Guessing: the other device's round has ended (its message came), and the last of its
    // messages this player closed, so that the same one sent again with the window (the link
    // came back) is not opened twice.
    bool roundOver_ = false;
    std::optional<std::u16string> closedMessage_;
    std::u16string lastOthersMessage_;
    bool otherHere_ = false;
};

} // namespace hangman
