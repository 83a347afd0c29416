/*
 * Claims rooms in NATS for this process's connections and carries their messages and presence. A
 * claim runs on the claims_ threads: it writes the room's record, enters the seat in seats_,
 * subscribes, says hello and hands the result to the caller's callback. From then on forward,
 * leave and the beats queue their publishing on the one sends_ thread, while the library's threads
 * bring what comes in to onMessage and onPresence. The maps and the changing parts of a Seat are
 * guarded by mutex_, which is let go before any publish or call on a link.
 */
#include "natsrooms.h"

#include "roomrecord.h"

#include <boost/asio/post.hpp>

#include <array>
#include <random>
#include <stdexcept>

namespace relay {

// One connection's seat, as this relay holds it.
struct NatsRooms::Seat {
    // Fixed once the seat is made, so it is read without the mutex; view, entered and the two
    // subscriptions change later and are touched only under it.
    Ticket ticket;
    // Weak, so that a seat does not keep its connection alive; each use locks it first and skips a
    // link that is gone.
    std::weak_ptr<SeatLink> link;
    PeerView view;
    // Until the claim is answered its client hears nothing of presence: the answer says it.
    bool entered = false;
    // Both null until subscribe sets them, and again once unsubscribe has taken them.
    natsSubscription* messages = nullptr;
    natsSubscription* presence = nullptr;
};

namespace {

// The constructor's error text spells this name out too, so the two change together.
constexpr const char* kBucket = "hangman-rooms";
// How long a join waits for the other seat's relay to say it is there.
constexpr std::int64_t kHelloMilliseconds = 500;
// How often a lost compare-and-set is tried again (another relay wrote the room meanwhile).
constexpr int kUpdateTries = 16;

// A subscription's way back to its seat; freed once the library says no callback follows.
struct Closure {
    // Used by the callbacks without a check, so the NatsRooms object has to outlive them.
    NatsRooms* rooms;
    // Weak, so a callback that comes after the seat was dropped finds nothing and only frees its
    // message.
    std::weak_ptr<NatsRooms::Seat> seat;
};

// The seat is the receiving one: seat 0 of room "ab" sends to "hangman.ab.1". The room goes in as
// it is, so a dot or a wildcard in its name would change the subject's meaning.
std::string messageSubject(const std::string& room, int seat)
{
    return "hangman." + room + "." + std::to_string(seat);
}

// Both seats publish and listen here, so a relay hears its own seats too; PeerView::hear knows
// such an echo by its seat and token.
std::string presenceSubject(const std::string& room)
{
    return "hangman." + room + ".presence";
}

std::string failure(const char* what, natsStatus status)
{
    return std::string(what) + ": " + natsStatus_GetText(status);
}

EnterResult refusal(CloseCode code)
{
    EnterResult result;
    result.refused = code;
    return result;
}

} // namespace

// A thread holds mutex_ except while it runs a job, so a job may post to its own worker. One
// thread also finishes jobs in the order posted; several only start them in that order.
NatsRooms::Worker::Worker(std::size_t threads)
{
    for (std::size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] {
            std::unique_lock lock(mutex_);
            while (true) {
                wake_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
                // Empty after the wait means finishing_ is set: a thread ends only when the queue
                // is drained, so finish still runs what was posted before it.
                if (jobs_.empty())
                    return;
                std::function<void()> job = std::move(jobs_.front());
                jobs_.pop_front();
                lock.unlock();
                job();
                lock.lock();
            }
        });
}

NatsRooms::Worker::~Worker()
{
    finish();
}

void NatsRooms::Worker::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

// May run twice, as ~NatsRooms calls it and ~Worker calls it again: a joined thread is no longer
// joinable. Not to be called from a job, since a thread cannot join itself.
void NatsRooms::Worker::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

NatsRooms::NatsRooms(boost::asio::io_context& io, Settings settings)
    : settings_(std::move(settings))
    , beats_(io)
{
    // Connection numbers start at 1 in each relay, so a random 64-bit id is what keeps the tokens
    // of different relays apart.
    std::random_device random;
    const std::uint64_t id = (std::uint64_t{random()} << 32) ^ random();
    static constexpr char kHex[] = "0123456789abcdef";
    // Sixteen digits, the highest first (shift 60, 56 and so on to 0), in lowercase because
    // decodePresence takes no capitals in a token.
    for (int shift = 60; shift >= 0; shift -= 4)
        relayId_ += kHex[(id >> shift) & 0xF];

    natsOptions* options = nullptr;
    // Each further call is made only while status is still NATS_OK, so the first failure falls
    // through to the one throw below, after the options are destroyed.
    natsStatus status = natsOptions_Create(&options);
    if (status == NATS_OK)
        status = natsOptions_SetURL(options, settings_.url.c_str());
    if (status == NATS_OK)
        status = natsOptions_SetTimeout(options, 5000);
    // Each message out at once: the client's own buffering held a guess about a millisecond.
    if (status == NATS_OK)
        status = natsOptions_SetSendAsap(options, true);
    // Keep trying through an outage of the server rather than give up on it.
    if (status == NATS_OK)
        status = natsOptions_SetMaxReconnect(options, -1);
    // One pool of threads delivers every subscription's messages: a relay holds a subscription
    // or two per seat, and a thread each would be thousands.
    if (status == NATS_OK)
        status = natsOptions_UseGlobalMessageDelivery(options, true);
    // The relay logs nothing, the library's asynchronous errors neither.
    if (status == NATS_OK)
        status = natsOptions_SetErrorHandler(
            options, [](natsConnection*, natsSubscription*, natsStatus, void*) {}, nullptr);
    // The endless reconnecting holds for a connection once made; a server that is absent at the
    // start still fails here.
    if (status == NATS_OK)
        status = natsConnection_Connect(&connection_, options);
    natsOptions_Destroy(options);
    if (status != NATS_OK)
        throw std::runtime_error(failure(("cannot reach NATS at " + settings_.url).c_str(), status));
    status = natsConnection_JetStream(&jetStream_, connection_, nullptr);
    if (status != NATS_OK)
        throw std::runtime_error(failure("no JetStream", status));
    kvConfig config;
    kvConfig_Init(&config);
    config.Bucket = kBucket;
    // One value a key is enough, as the compare-and-set needs only the latest revision.
    config.History = 1;
    // JetStream's ages are in nanoseconds.
    config.TTL = std::chrono::duration_cast<std::chrono::nanoseconds>(settings_.expiry).count();
    status = js_CreateKeyValue(&bucket_, jetStream_, &config);
    if (status != NATS_OK) // there already, made by another relay (perhaps with another expiry)
        status = js_KeyValue(&bucket_, jetStream_, kBucket);
    if (status != NATS_OK)
        throw std::runtime_error(failure("cannot open the key-value bucket hangman-rooms (is the server run with -js?)", status));
    beatLater();
}

// stop comes first, so that claims still waiting in the queue answer GoingAway instead of writing
// rooms. claims_ is drained before sends_ because a claim's callback may end in leave, which
// queues its work there.
NatsRooms::~NatsRooms()
{
    stop();
    // What is queued goes out first (the seats' last "gone"), then nothing calls back any more.
    claims_.finish();
    sends_.finish();
    // Copied out under the mutex and unsubscribed after it, since unsubscribe takes the same
    // mutex, which is not recursive.
    std::vector<std::shared_ptr<Seat>> left;
    {
        const std::lock_guard lock(mutex_);
        for (auto& [id, seat] : seats_)
            left.push_back(seat);
        seats_.clear();
    }
    for (const auto& seat : left)
        unsubscribe(seat);
    if (connection_) {
        // Waits up to a second for the server to confirm that it has what was published.
        natsConnection_FlushTimeout(connection_, 1000);
        natsConnection_Close(connection_);
    }
    // In the reverse order of their making: the bucket came from the JetStream context, and that
    // from the connection.
    kvStore_Destroy(bucket_);
    jsCtx_Destroy(jetStream_);
    natsConnection_Destroy(connection_);
    // Shuts the library down for the whole process, so no other user of NATS in it may still be at
    // work here.
    nats_CloseAndWait(2000);
}

ConnectionId NatsRooms::connectionId()
{
    // Atomic, so ids can be drawn on any thread without the mutex; they are unique within this
    // relay only.
    return next_++;
}

std::string NatsRooms::token(ConnectionId connection) const
{
    return relayId_ + "-" + std::to_string(connection);
}

// Order holds only among what sends_ publishes: a hello from a claim or an answer from heard goes
// out directly and may overtake messages queued there.
void NatsRooms::publish(const std::string& subject, std::string_view data)
{
    natsConnection_Publish(connection_, subject.c_str(), data.data(), static_cast<int>(data.size()));
}

void NatsRooms::enter(const Claim& claim, ConnectionId connection, std::weak_ptr<SeatLink> link,
                      std::function<void(EnterResult)> done)
{
    claims_.post([this, claim, connection, link = std::move(link), done = std::move(done)] {
        // The captured copy named claim hides the method, hence this->.
        done(this->claim(claim, connection, link));
    });
}

// Waits on NATS several times, so it belongs on claims_; the mutex is taken only around the local
// state, between those waits.
EnterResult NatsRooms::claim(const Claim& claim, ConnectionId connection, std::weak_ptr<SeatLink> link)
{
    {
        const std::lock_guard lock(mutex_);
        if (stopped_)
            return refusal(CloseCode::GoingAway);
        // Counts the rooms this relay holds a seat of, not those in the bucket. A join is not held
        // to the limit.
        if (claim.kind == Claim::Kind::Open && roomSeats_.size() >= settings_.maxRooms)
            return refusal(CloseCode::TooManyRooms);
    }
    // Who opens a room has seat 0 at generation 1, the lowest decodePresence accepts; a join
    // replaces both.
    Claimed claimed{0, 1};
    if (claim.kind == Claim::Kind::Open) {
        const std::string value = encodeRecord(openedRoom(claim));
        // Create writes only where the key is absent, so of two relays opening the same name at
        // once one wins.
        if (kvStore_Create(nullptr, bucket_, claim.room.c_str(), value.data(), static_cast<int>(value.size())) != NATS_OK) {
            // Refused because the room is there, or because NATS did not answer.
            kvEntry* entry = nullptr;
            // Tells the two apart: an entry that can be read means the name is taken, any other
            // status answers GoingAway.
            const natsStatus status = kvStore_Get(&entry, bucket_, claim.room.c_str());
            kvEntry_Destroy(entry);
            return refusal(status == NATS_OK ? CloseCode::RoomExists : CloseCode::GoingAway);
        }
    } else {
        bool written = false;
        // Each try reads anew, because joinSeat must judge the record as it now stands. Say it was
        // read at revision 7 and another relay writes 8: the update expecting 7 is refused, and
        // the next try starts from 8.
        for (int attempt = 0; attempt < kUpdateTries && !written; ++attempt) {
            kvEntry* entry = nullptr;
            const natsStatus status = kvStore_Get(&entry, bucket_, claim.room.c_str());
            if (status == NATS_NOT_FOUND)
                return refusal(CloseCode::UnknownRoom);
            if (status != NATS_OK)
                return refusal(CloseCode::GoingAway);
            // A view into the entry's own memory, not to be used after kvEntry_Destroy.
            const std::string_view value(static_cast<const char*>(kvEntry_Value(entry)), static_cast<std::size_t>(kvEntry_ValueLen(entry)));
            const std::uint64_t revision = kvEntry_Revision(entry);
            std::optional<RoomRecord> record = decodeRecord(value);
            kvEntry_Destroy(entry);
            if (!record)
                return refusal(CloseCode::UnknownRoom); // no room of ours under that name
            const auto joined = joinSeat(*record, claim);
            if (const CloseCode* refused = std::get_if<CloseCode>(&joined))
                return refusal(*refused);
            claimed = std::get<Claimed>(joined);
            const std::string updated = encodeRecord(*record);
            written = kvStore_Update(nullptr, bucket_, claim.room.c_str(), updated.data(), static_cast<int>(updated.size()), revision)
                == NATS_OK;
        }
        // Reached after sixteen lost races, but also when the updates failed because NATS did not
        // answer.
        if (!written)
            return refusal(CloseCode::GoingAway);
    }

    const Ticket ticket{claim.room, claimed.seat, connection};
    // The other seat counts as gone after three beats of silence, with the default beat 3 * 5000
    // ms = 15 s.
    auto seat = std::make_shared<Seat>(Seat{ticket, std::move(link),
                                            PeerView(claimed.seat, claimed.generation, token(connection), 3 * settings_.beat)});
    {
        // Entered before subscribing, because onMessage and heard drop what comes for a connection
        // not in seats_.
        const std::lock_guard lock(mutex_);
        seats_.emplace(connection, seat);
        ++roomSeats_[claim.room];
    }
    // Before the hello, so that whatever the other seat sends on hearing it finds a listener.
    subscribe(seat);
    std::string hello;
    {
        // Now that the seat is subscribed, heard may be changing the view on a library thread.
        const std::lock_guard lock(mutex_);
        hello = encodePresence(seat->view.own(Presence::Kind::Hello));
    }
    // A join sends its hello as a request and feeds the reply to its own view, so the result can
    // say whether the other seat is there. Without a reply in time it goes on as if alone, and the
    // other seat's next beat brings the news through heard.
    if (claim.kind == Claim::Kind::Join) {
        // The other seat's relay answers at once if it holds a connection of it.
        natsMsg* answer = nullptr;
        if (natsConnection_RequestString(&answer, connection_, presenceSubject(claim.room).c_str(), hello.c_str(), kHelloMilliseconds)
            == NATS_OK) {
            const std::optional<Presence> other = decodePresence(
                std::string_view(natsMsg_GetData(answer), static_cast<std::size_t>(natsMsg_GetDataLength(answer))));
            if (other) {
                const std::lock_guard lock(mutex_);
                seat->view.hear(*other, std::chrono::steady_clock::now());
            }
        }
        natsMsg_Destroy(answer);
    } else {
        publish(presenceSubject(claim.room), hello);
    }
    EnterResult result;
    result.ticket = ticket;
    // Setting entered and reading peerHere under one lock leaves no gap: presence heard before
    // this is in the result, presence heard after it goes to the link.
    const std::lock_guard lock(mutex_);
    seat->entered = true;
    result.peerPresent = seat->view.peerHere();
    return result;
}

void NatsRooms::subscribe(const std::shared_ptr<Seat>& seat)
{
    const auto listen = [this, &seat](const std::string& subject, natsMsgHandler handler) -> natsSubscription* {
        // One for each subscription, since each subscription's onComplete frees its own.
        auto* closure = new Closure{this, seat};
        natsSubscription* subscription = nullptr;
        if (natsConnection_Subscribe(&subscription, connection_, subject.c_str(), handler, closure) != NATS_OK) {
            delete closure;
            return nullptr;
        }
        // From here on the closure is onComplete's to free, after the last callback; unsubscribe
        // must leave it alone.
        natsSubscription_SetOnCompleteCB(subscription, &NatsRooms::onComplete, closure);
        return subscription;
    };
    natsSubscription* messages = listen(messageSubject(seat->ticket.room, seat->ticket.seat), &NatsRooms::onMessage);
    natsSubscription* presence = listen(presenceSubject(seat->ticket.room), &NatsRooms::onPresence);
    const std::lock_guard lock(mutex_);
    seat->messages = messages;
    seat->presence = presence;
}

// Taking the pointers by exchange under the mutex means a second call for the same seat finds null
// and does nothing.
void NatsRooms::unsubscribe(const std::shared_ptr<Seat>& seat)
{
    natsSubscription* messages = nullptr;
    natsSubscription* presence = nullptr;
    {
        const std::lock_guard lock(mutex_);
        messages = std::exchange(seat->messages, nullptr);
        presence = std::exchange(seat->presence, nullptr);
    }
    for (natsSubscription* subscription : {messages, presence}) {
        if (!subscription)
            continue;
        natsSubscription_Unsubscribe(subscription);
        natsSubscription_Destroy(subscription);
    }
}

void NatsRooms::onComplete(void* closure)
{
    delete static_cast<Closure*>(closure);
}

void NatsRooms::onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure)
{
    auto* way = static_cast<Closure*>(closure);
    std::shared_ptr<SeatLink> link;
    if (const auto seat = way->seat.lock()) {
        const std::lock_guard lock(way->rooms->mutex_);
        // Messages may still arrive between a seat's leaving and the end of its subscriptions;
        // they are dropped here.
        if (way->rooms->seats_.contains(seat->ticket.connection))
            link = seat->link.lock();
    }
    // Called outside the mutex, so the link may call back into leave, which takes it. The text is
    // copied because it belongs to the message destroyed below.
    if (link)
        link->deliver(std::make_shared<const std::string>(natsMsg_GetData(message), static_cast<std::size_t>(natsMsg_GetDataLength(message))));
    natsMsg_Destroy(message);
}

void NatsRooms::onPresence(natsConnection*, natsSubscription*, natsMsg* message, void* closure)
{
    auto* way = static_cast<Closure*>(closure);
    const std::optional<Presence> presence
        = decodePresence(std::string_view(natsMsg_GetData(message), static_cast<std::size_t>(natsMsg_GetDataLength(message))));
    // The reply subject is null unless the sender made a request, as a join's hello does. It
    // belongs to the message, so heard has to use it before returning.
    if (const auto seat = way->seat.lock(); seat && presence)
        way->rooms->heard(seat, *presence, natsMsg_GetReply(message));
    natsMsg_Destroy(message);
}

void NatsRooms::heard(const std::shared_ptr<Seat>& seat, const Presence& presence, const char* reply)
{
    PeerView::Heard heard;
    std::shared_ptr<SeatLink> link;
    std::string answer;
    {
        const std::lock_guard lock(mutex_);
        if (!seats_.contains(seat->ticket.connection))
            return; // gone meanwhile
        heard = seat->view.hear(presence, std::chrono::steady_clock::now());
        if (heard.answer)
            answer = encodePresence(seat->view.own(Presence::Kind::Here));
        // A newer connection has this seat, say generation 3 against 2. No "gone" is published, as
        // the seat is still held, and a later leave finds nothing to do.
        if (heard.displaced) {
            seats_.erase(seat->ticket.connection);
            // At zero the room is no longer rewritten by beat, so it ages out unless another relay
            // holds a seat of it, and it stops counting towards maxRooms.
            if (--roomSeats_[seat->ticket.room] <= 0)
                roomSeats_.erase(seat->ticket.room);
        }
        if (seat->entered || heard.displaced)
            link = seat->link.lock();
    }
    // A join waits on its reply subject; an opener's plain hello is answered on the presence
    // subject.
    if (!answer.empty())
        publish(reply ? std::string(reply) : presenceSubject(seat->ticket.room), answer);
    if (heard.displaced) {
        // Queued, as this runs inside a callback of the presence subscription that is to be ended.
        sends_.post([this, seat] { unsubscribe(seat); });
        if (link)
            link->displaced();
        return;
    }
    if (link && heard.tell)
        link->peer(*heard.tell);
}

void NatsRooms::forward(const Ticket& ticket, std::shared_ptr<const std::string> message)
{
    // 1 - seat is the other seat: 0 sends to 1 and 1 to 0.
    sends_.post([this, subject = messageSubject(ticket.room, 1 - ticket.seat), message = std::move(message)] {
        publish(subject, *message);
    });
}

// Does nothing for a connection that already left or was displaced, so it may be called more than
// once.
void NatsRooms::leave(const Ticket& ticket)
{
    std::shared_ptr<Seat> seat;
    std::string gone;
    {
        const std::lock_guard lock(mutex_);
        const auto found = seats_.find(ticket.connection);
        if (found == seats_.end())
            return;
        seat = found->second;
        // Out of the map at once, so nothing more is delivered to it; the job below keeps the seat
        // itself alive until it is unsubscribed.
        seats_.erase(found);
        if (--roomSeats_[ticket.room] <= 0)
            roomSeats_.erase(ticket.room);
        gone = encodePresence(seat->view.own(Presence::Kind::Gone));
    }
    // After the seat's last messages, which are queued before it.
    sends_.post([this, seat, gone = std::move(gone)] {
        publish(presenceSubject(seat->ticket.room), gone);
        unsubscribe(seat);
    });
}

// Waits for nothing: seats stay until they leave, and queued jobs still run.
void NatsRooms::stop()
{
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    beats_.cancel();
}

void NatsRooms::beatLater()
{
    beats_.expires_after(settings_.beat);
    beats_.async_wait([this](const boost::system::error_code& error) {
        // A cancelled wait arrives with an error, which ends the chain of beats.
        if (error)
            return;
        beat();
        beatLater();
    });
}

void NatsRooms::touch(const std::string& room)
{
    kvEntry* entry = nullptr;
    // A room no longer in the bucket is not made again.
    if (kvStore_Get(&entry, bucket_, room.c_str()) != NATS_OK)
        return;
    // The same value anew, at the revision read: a room written meanwhile is new enough.
    kvStore_Update(nullptr, bucket_, room.c_str(), kvEntry_Value(entry), kvEntry_ValueLen(entry), kvEntry_Revision(entry));
    kvEntry_Destroy(entry);
}

// On the I/O thread, every beat: each seat says it is still there, the other seats unheard for
// too long count as gone, and now and then the rooms held are written anew before they age out.
void NatsRooms::beat()
{
    std::vector<std::pair<std::string, std::string>> beats;
    std::vector<std::shared_ptr<SeatLink>> lost;
    std::vector<std::string> rooms;
    const auto now = std::chrono::steady_clock::now();
    // A third of the expiry, counted in beats: 180 s / 3 is 60000 ms, over 5000 ms gives 12, so
    // rooms are rewritten each minute. With an expiry of 3 s, 1000 / 5000 is 0 and max makes it 1,
    // which also keeps the % below from dividing by zero.
    const auto refreshEvery = std::max<std::chrono::milliseconds::rep>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(settings_.expiry / 3).count() / settings_.beat.count());
    const bool refresh = ++beatCount_ % static_cast<unsigned>(refreshEvery) == 0;
    {
        const std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        for (const auto& [id, seat] : seats_) {
            if (!seat->entered)
                continue;
            beats.emplace_back(presenceSubject(seat->ticket.room), encodePresence(seat->view.own(Presence::Kind::Beat)));
            // Asks whether check has news, not what it is: the news can only be false, and comes
            // once for each silence.
            if (seat->view.check(now))
                if (auto link = seat->link.lock())
                    lost.push_back(std::move(link));
        }
        if (refresh)
            for (const auto& [room, count] : roomSeats_)
                rooms.push_back(room);
    }
    if (!beats.empty())
        sends_.post([this, beats = std::move(beats)] {
            for (const auto& [subject, data] : beats)
                publish(subject, data);
        });
    for (const auto& link : lost)
        link->peer(false);
    // On claims_, because touch waits for the server's replies and would hold up the messages on
    // sends_.
    if (!rooms.empty())
        claims_.post([this, rooms = std::move(rooms)] {
            for (const std::string& room : rooms)
                touch(room);
        });
}

} // namespace relay
