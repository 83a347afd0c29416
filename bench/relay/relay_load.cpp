// relay_load: many rooms of two seats on a relay, played at once, and the bare forwarder the
// relay is weighed against (--bare). Both ends of every room are in this one process, so each
// forwarded message's latency is taken on one clock: from the moment its seat hands it to the
// socket until the other seat has read it. The figures come as one JSON object on standard
// output, the progress on standard error. Everything talks to 127.0.0.1 only, and every phase is
// bounded in time, so a run ends by itself.
//
//     relay_load --bare [--port N]
//         forwards between the two seats of each room, and no more: no checks, no limits, one
//         thread, as the relay has one; prints http://127.0.0.1:PORT/ once it listens and runs
//         until SIGTERM or SIGINT
//     relay_load --port N [--second-port N] [--rooms N] [--intervals S,S,...] [--seconds S]
//                [--threads N] [--ceiling] [--watch PID]...
//         opens the rooms (the opener on --port, the joiner on --second-port if given), then runs
//         one phase per interval: every room guesses once an interval, the rooms' guesses spread
//         evenly over it; with --ceiling it stops after the first phase that breaks
//
// A guess is what the game's two windows say for one: the guesser's key press and release
// ("1 D 69", "1 U e"), and once the release has come, the setter's window changes back (a hit:
// the pattern, the emptied guess box and the new state; a miss: the tries, a stroke of the figure
// and the new state), five messages in all, hits and misses in turns.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;
using Text = std::shared_ptr<const std::string>;

// Only ever the loopback: the load never leaves the machine.
const net::ip::address kLoopback = net::ip::make_address_v4("127.0.0.1");

void progress(const std::string& text)
{
    std::cerr << "relay_load: " << text << std::endl;
}

[[noreturn]] void fail(const std::string& text)
{
    std::cerr << "relay_load: " << text << std::endl;
    std::_Exit(1);
}

// Every room is two sockets here, and as many at the relay: the soft limit is usually 1,024.
rlim_t raiseDescriptorLimit()
{
    struct rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur != limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur;
}

// --- the other processes, as /proc has them

std::optional<long> residentKib(long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return std::nullopt;
}

// User and system CPU time, in clock ticks; the name may hold blanks and parentheses, so the
// fields are counted from the last ')'.
std::optional<long long> cpuTicks(long pid)
{
    std::ifstream stat(pid == 0 ? std::string("/proc/self/stat") : "/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(all.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::atoll(field.c_str());
        else if (number == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// The cores this process may run on (taskset, a container's share), not the machine's.
std::size_t usableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<std::size_t>(CPU_COUNT(&cores));
}

void noDelay(tcp::socket& socket)
{
    // As the relay and the browsers do: a frame goes out at once, not after the last one's
    // acknowledgement.
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
}

// --- the bare forwarder

class Forwarder;

class BareSeat final : public std::enable_shared_from_this<BareSeat> {
public:
    BareSeat(tcp::socket socket, Forwarder& forwarder)
        : ws_(std::move(socket))
        , forwarder_(forwarder)
    {
    }

    void start()
    {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.async_accept([self = shared_from_this()](const error_code& error) {
            if (!error)
                self->read();
        });
    }

    void send(Text message)
    {
        queue_.push_back(std::move(message));
        if (queue_.size() == 1)
            writeNext();
    }

    void otherGone() { other_.reset(); }

private:
    void read()
    {
        ws_.async_read(buffer_, [self = shared_from_this()](const error_code& error, std::size_t) { self->received(error); });
    }

    void received(const error_code& error);

    void writeNext()
    {
        ws_.text(true);
        ws_.async_write(net::buffer(*queue_.front()), [self = shared_from_this()](const error_code& error, std::size_t) {
            self->queue_.pop_front();
            if (!error && !self->queue_.empty())
                self->writeNext();
        });
    }

    websocket::stream<tcp::socket> ws_;
    beast::flat_buffer buffer_;
    Forwarder& forwarder_;
    std::deque<Text> queue_;
    std::string room_;
    std::weak_ptr<BareSeat> other_;
    bool seated_ = false;
};

// The rooms by name; each holds its two seats. What a seat says after its first message goes to
// the other one as it came.
class Forwarder {
public:
    Forwarder(net::io_context& io, std::uint16_t port)
        : acceptor_(io, tcp::endpoint(kLoopback, port))
    {
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

    void accept()
    {
        acceptor_.async_accept([this](const error_code& error, tcp::socket socket) {
            if (!error) {
                noDelay(socket);
                std::make_shared<BareSeat>(std::move(socket), *this)->start();
            }
            accept();
        });
    }

    // The other seat of the room, if it is there; a seat that opens makes the room.
    std::weak_ptr<BareSeat> take(const std::string& room, bool opens, const std::shared_ptr<BareSeat>& seat)
    {
        auto& seats = rooms_[room];
        seats[opens ? 0 : 1] = seat;
        return seats[opens ? 1 : 0];
    }

    void leave(const std::string& room, const BareSeat* seat)
    {
        const auto found = rooms_.find(room);
        if (found == rooms_.end())
            return;
        for (auto& each : found->second)
            if (auto held = each.lock(); held.get() == seat)
                each.reset();
    }

private:
    tcp::acceptor acceptor_;
    std::unordered_map<std::string, std::array<std::weak_ptr<BareSeat>, 2>> rooms_;
};

const Text kPeerHere = std::make_shared<const std::string>("1 peer 1");
const Text kPeerAway = std::make_shared<const std::string>("1 peer 0");

void BareSeat::received(const error_code& error)
{
    if (error) {
        if (seated_) {
            forwarder_.leave(room_, this);
            if (auto other = other_.lock()) {
                other->otherGone();
                other->send(kPeerAway);
            }
        }
        return;
    }
    auto message = std::make_shared<std::string>(beast::buffers_to_string(buffer_.data()));
    buffer_.consume(buffer_.size());
    if (!seated_) {
        // "1 open <room> <seat>" or "1 join <room> <seat>"; the seat is not looked at.
        const std::string_view first(*message);
        if (first.size() < 40 || !(first.starts_with("1 open ") || first.starts_with("1 join ")))
            return;
        room_ = std::string(first.substr(7, 32));
        seated_ = true;
        other_ = forwarder_.take(room_, first.starts_with("1 open "), shared_from_this());
        const auto other = other_.lock();
        send(other ? kPeerHere : kPeerAway);
        if (other) {
            other->other_ = weak_from_this();
            other->send(kPeerHere);
        }
    } else if (auto other = other_.lock()) {
        other->send(std::move(message));
    }
    read();
}

int runForwarder(std::uint16_t port)
{
    raiseDescriptorLimit();
    net::io_context io(1);
    Forwarder forwarder(io, port);
    net::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&io](const error_code&, int) { io.stop(); });
    forwarder.accept();
    std::cout << "http://127.0.0.1:" << forwarder.port() << "/" << std::endl;
    io.run();
    std::_Exit(0); // the seats go with the process
}

// --- the load

// What a guess says: the guesser's key, and the setter's window changing back once its release
// has come. Hits and misses in turns.
struct Guess {
    std::array<Text, 2> keys;
    std::array<Text, 3> answer;
};

Text line(const char* text)
{
    return std::make_shared<const std::string>(text);
}

const std::array<Guess, 2> kGuesses{{
    {{line("1 D 69"), line("1 U e")}, {line("1 T 2 _ E _ _ E _ _ _ _ _"), line("1 T 1 "), line("1 S")}},
    {{line("1 D 88"), line("1 U x")}, {line("1 T 3 Versuche: 9"), line("1 L 131 60"), line("1 S")}},
}};

std::string hex32(std::uint64_t high, std::uint64_t low)
{
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high), static_cast<unsigned long long>(low));
    return text;
}

// One phase's figures of one worker: each message's latency in nanoseconds.
struct PhaseFigures {
    std::vector<std::uint32_t> latencies;
    std::uint64_t wrong = 0;
};

struct Counters {
    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> arrived{0};
};

constexpr std::size_t kMaxPhases = 16;

class Worker;

struct Room;

class Seat final : public std::enable_shared_from_this<Seat> {
public:
    Seat(net::io_context& io, Room& room, int index)
        : ws_(io)
        , room_(room)
        , index_(index)
    {
    }

    void connect(std::uint16_t port, std::string first);
    void send(const Text& message);

    // What the other seat sent, in order, with when and in which phase: the relay forwards in
    // order, so each arriving message is the oldest one still expected.
    struct Expected {
        Text text;
        Clock::time_point sent;
        std::size_t phase;
    };
    std::deque<Expected> expected;
    bool peer = false;

private:
    void read();
    void received(const error_code& error);

    void writeNext()
    {
        ws_.text(true);
        ws_.async_write(net::buffer(*queue_.front()), [self = shared_from_this()](const error_code& error, std::size_t) {
            self->queue_.pop_front();
            if (!error && !self->queue_.empty())
                self->writeNext();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    Room& room_;
    int index_;
    std::deque<Text> queue_;
};

struct Room {
    Worker& worker;
    std::size_t number;
    std::string name;
    std::array<std::shared_ptr<Seat>, 2> seats;
    net::steady_timer timer;
    std::size_t guesses = 0;
    bool ready = false;
    bool lost = false;

    Room(Worker& owner, net::io_context& io, std::size_t index)
        : worker(owner)
        , number(index)
        , timer(io)
    {
    }
};

struct LoadOptions {
    std::uint16_t port = 0;
    std::uint16_t secondPort = 0;
    std::size_t rooms = 10000;
    std::vector<double> intervals{2.0};
    double seconds = 15.0;
    double drainSeconds = 5.0;
    double openSeconds = 180.0;
    std::size_t threads = 0;
    bool ceiling = false;
    double breakP99Ms = 50.0;
    std::vector<long> watched;
};

class Worker {
public:
    Worker(const LoadOptions& options, std::size_t index, std::size_t count)
        : options_(options)
        , guard_(net::make_work_guard(io_))
    {
        for (std::size_t number = index; number < options.rooms; number += count)
            rooms_.push_back(std::make_unique<Room>(*this, io_, number));
        thread_ = std::thread([this] { io_.run(); });
    }

    ~Worker()
    {
        io_.stop();
        thread_.join();
    }

    // Opens its rooms, at most `parallel` at a time.
    void open(std::size_t parallel, std::uint64_t salt)
    {
        net::post(io_, [this, parallel, salt] {
            salt_ = salt;
            for (std::size_t started = 0; started < parallel; ++started)
                openNext();
        });
    }

    std::size_t rooms() const { return rooms_.size(); }
    std::atomic<std::size_t> opened{0};
    std::atomic<std::size_t> failed{0};
    std::atomic<std::size_t> lost{0};
    std::array<Counters, kMaxPhases> counters;

    // Every room guesses once an interval from `start` on, each at its own place in the interval,
    // until `end`.
    void runPhase(std::size_t phase, double interval, Clock::time_point start, Clock::time_point end)
    {
        net::post(io_, [this, phase, interval, start, end] {
            phase_ = phase;
            const auto every = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            for (const auto& room : rooms_) {
                if (!room->ready || room->lost)
                    continue;
                const auto offset = every * static_cast<Clock::rep>(room->number) / static_cast<Clock::rep>(options_.rooms);
                schedule(*room, start + offset, every, end);
            }
        });
    }

    std::future<PhaseFigures> collect(std::size_t phase)
    {
        auto promise = std::make_shared<std::promise<PhaseFigures>>();
        auto future = promise->get_future();
        net::post(io_, [this, phase, promise] {
            PhaseFigures figures = std::move(figures_[phase]);
            figures_[phase] = {};
            promise->set_value(std::move(figures));
        });
        return future;
    }

    // From the seats.
    void seatReady(Room& room)
    {
        if (room.ready || !room.seats[0]->peer || !room.seats[1] || !room.seats[1]->peer)
            return;
        room.ready = true;
        ++opened;
        openNext();
    }
    void openerIn(Room& room)
    {
        if (room.seats[1])
            return;
        room.seats[1] = std::make_shared<Seat>(io_, room, 1);
        room.seats[1]->connect(options_.secondPort ? options_.secondPort : options_.port, "1 join " + room.name + " " + seatName(room, 1));
    }
    void seatLost(Room& room)
    {
        if (room.lost)
            return;
        room.lost = true;
        room.timer.cancel();
        if (room.ready) {
            ++lost;
        } else {
            ++failed;
            openNext();
        }
    }
    void arrived(Seat& at, const std::string& message, Clock::time_point now)
    {
        if (at.expected.empty() || *at.expected.front().text != message) {
            ++figures_[phase_].wrong;
            return;
        }
        const Seat::Expected expected = at.expected.front();
        at.expected.pop_front();
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now - expected.sent).count();
        figures_[expected.phase].latencies.push_back(static_cast<std::uint32_t>(std::min<long long>(nanoseconds, UINT32_MAX)));
        ++counters[expected.phase].arrived;
    }
    // The setter's window answers the guess once its key's release has come.
    void answer(Room& room, const std::string& message)
    {
        for (const Guess& guess : kGuesses)
            if (message == *guess.keys[1])
                for (const Text& each : guess.answer)
                    send(room, 0, each);
    }

private:
    std::string seatName(const Room& room, int seat) const
    {
        return hex32(salt_ ^ (0x5eed0000u + static_cast<std::uint64_t>(seat)), room.number);
    }

    void openNext()
    {
        if (next_ >= rooms_.size())
            return;
        Room& room = *rooms_[next_++];
        room.name = hex32(salt_, room.number);
        room.seats[0] = std::make_shared<Seat>(io_, room, 0);
        room.seats[0]->connect(options_.port, "1 open " + room.name + " " + seatName(room, 0));
    }

    void schedule(Room& room, Clock::time_point when, Clock::duration every, Clock::time_point end)
    {
        if (when >= end)
            return;
        room.timer.expires_at(when);
        room.timer.async_wait([this, &room, when, every, end](const error_code& error) {
            if (error || room.lost)
                return;
            const Guess& guess = kGuesses[room.guesses++ % kGuesses.size()];
            for (const Text& key : guess.keys)
                send(room, 1, key);
            schedule(room, when + every, every, end);
        });
    }

    void send(Room& room, std::size_t from, const Text& message)
    {
        room.seats[1 - from]->expected.push_back({message, Clock::now(), phase_});
        ++counters[phase_].sent;
        room.seats[from]->send(message);
    }

    const LoadOptions& options_;
    net::io_context io_{1};
    net::executor_work_guard<net::io_context::executor_type> guard_;
    std::vector<std::unique_ptr<Room>> rooms_;
    std::size_t next_ = 0;
    std::uint64_t salt_ = 0;
    std::size_t phase_ = 0;
    std::array<PhaseFigures, kMaxPhases> figures_;
    std::thread thread_;
};

void Seat::connect(std::uint16_t port, std::string first)
{
    auto& stream = beast::get_lowest_layer(ws_);
    stream.expires_after(std::chrono::seconds(30));
    stream.async_connect(tcp::endpoint(kLoopback, port), [self = shared_from_this(), port, first = std::move(first)](const error_code& error) mutable {
        if (error) {
            self->room_.worker.seatLost(self->room_);
            return;
        }
        noDelay(beast::get_lowest_layer(self->ws_).socket());
        self->ws_.async_handshake("127.0.0.1:" + std::to_string(port), "/relay", [self, first = std::move(first)](const error_code& shaken) mutable {
            if (shaken) {
                self->room_.worker.seatLost(self->room_);
                return;
            }
            beast::get_lowest_layer(self->ws_).expires_never();
            self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
            self->queue_.push_back(std::make_shared<const std::string>(std::move(first)));
            self->writeNext();
            self->read();
        });
    });
}

void Seat::send(const Text& message)
{
    queue_.push_back(message);
    if (queue_.size() == 1)
        writeNext();
}

void Seat::read()
{
    ws_.async_read(buffer_, [self = shared_from_this()](const error_code& error, std::size_t) { self->received(error); });
}

std::map<int, std::size_t> gClosed; // close codes seen, guarded by gClosedMutex
std::mutex gClosedMutex;

void Seat::received(const error_code& error)
{
    if (error) {
        {
            const std::lock_guard hold(gClosedMutex);
            ++gClosed[error == websocket::error::closed ? ws_.reason().code : 0];
        }
        room_.worker.seatLost(room_);
        return;
    }
    const Clock::time_point now = Clock::now();
    const std::string message = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (message == *kPeerHere || message == *kPeerAway) {
        peer = message == *kPeerHere;
        if (index_ == 0 && !peer)
            room_.worker.openerIn(room_);
        else if (peer)
            room_.worker.seatReady(room_);
    } else {
        room_.worker.arrived(*this, message, now);
        if (index_ == 0)
            room_.worker.answer(room_, message);
    }
    read();
}

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
    double p999 = 0;
    double max = 0;
};

Percentiles percentiles(std::vector<std::uint32_t>& values)
{
    Percentiles result;
    if (values.empty())
        return result;
    const auto at = [&values](double share) {
        const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
        return values[index] / 1e6;
    };
    result.p50 = at(0.5);
    result.p99 = at(0.99);
    result.p999 = at(0.999);
    result.max = *std::max_element(values.begin(), values.end()) / 1e6;
    return result;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The resident memory of every watched process, as a JSON object.
std::string memoryOf(const std::vector<long>& watched)
{
    std::string out = "{";
    for (const long pid : watched) {
        if (out.size() > 1)
            out += ",";
        const auto kib = residentKib(pid);
        out += "\"" + std::to_string(pid) + "\":" + (kib ? std::to_string(*kib) : "null");
    }
    return out + "}";
}

std::vector<long long> ticksOf(const std::vector<long>& watched)
{
    std::vector<long long> ticks;
    ticks.push_back(cpuTicks(0).value_or(0));
    for (const long pid : watched)
        ticks.push_back(cpuTicks(pid).value_or(0));
    return ticks;
}

int runLoad(const LoadOptions& options)
{
    const rlim_t descriptors = raiseDescriptorLimit();
    const std::size_t needed = 2 * options.rooms + 64;
    if (descriptors < needed)
        fail("needs " + std::to_string(needed) + " file descriptors for " + std::to_string(options.rooms) + " rooms, and may have " +
             std::to_string(descriptors) + " (the hard limit): give fewer --rooms");
    // Half the cores this process may run on, the rest left to the relay and the machine.
    const std::size_t threads = options.threads ? options.threads : std::clamp<std::size_t>(usableCores() / 2, 1, 4);
    const std::string memoryBefore = memoryOf(options.watched);

    std::vector<std::unique_ptr<Worker>> workers;
    for (std::size_t index = 0; index < threads; ++index)
        workers.push_back(std::make_unique<Worker>(options, index, threads));
    // Room names of their own for every run, so that a relay's rooms of an earlier run (kept in
    // NATS until they expire) are never met again.
    const auto salt = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()) * 0x9e3779b97f4a7c15ull;
    const auto openStart = Clock::now();
    // A few hundred handshakes at a time: the listener's backlog is a few thousand.
    const std::size_t parallel = std::max<std::size_t>(1, 256 / threads);
    for (auto& worker : workers)
        worker->open(parallel, salt);
    const auto openDeadline = openStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.openSeconds));
    std::size_t opened = 0;
    std::size_t failed = 0;
    for (auto shown = Clock::now();;) {
        opened = 0;
        failed = 0;
        for (const auto& worker : workers) {
            opened += worker->opened;
            failed += worker->failed;
        }
        if (opened + failed >= options.rooms || Clock::now() >= openDeadline)
            break;
        if (Clock::now() - shown >= std::chrono::seconds(5)) {
            progress(std::to_string(opened) + " of " + std::to_string(options.rooms) + " rooms open");
            shown = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
    progress(std::to_string(opened) + " rooms open after " + number(openSeconds) + " s, " + std::to_string(failed) + " refused or failed");
    // The relay settles after the rush of handshakes before its memory is read.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string memoryOpen = memoryOf(options.watched);

    std::string phases = "[";
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    for (std::size_t phase = 0; phase < options.intervals.size() && phase < kMaxPhases && opened > 0; ++phase) {
        const double interval = options.intervals[phase];
        const auto start = Clock::now() + std::chrono::milliseconds(100);
        const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
        const std::vector<long long> ticksBefore = ticksOf(options.watched);
        for (auto& worker : workers)
            worker->runPhase(phase, interval, start, end);
        std::this_thread::sleep_until(end);
        const std::vector<long long> ticksAfter = ticksOf(options.watched);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // What is still on its way may come for a few seconds more; then the rest is lost.
        const auto drainEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.drainSeconds));
        std::uint64_t sent = 0;
        std::uint64_t arrived = 0;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sent = 0;
            arrived = 0;
            for (const auto& worker : workers) {
                sent += worker->counters[phase].sent;
                arrived += worker->counters[phase].arrived;
            }
        } while (arrived < sent && Clock::now() < drainEnd);
        std::vector<std::uint32_t> latencies;
        std::uint64_t wrong = 0;
        std::size_t lost = 0;
        for (auto& worker : workers) {
            PhaseFigures figures = worker->collect(phase).get();
            latencies.insert(latencies.end(), figures.latencies.begin(), figures.latencies.end());
            wrong += figures.wrong;
            lost += worker->lost;
        }
        const Percentiles shares = percentiles(latencies);
        const double offered = static_cast<double>(opened) * 5.0 / interval;
        std::string cpu = "{";
        for (std::size_t index = 0; index < options.watched.size(); ++index) {
            if (cpu.size() > 1)
                cpu += ",";
            cpu += "\"" + std::to_string(options.watched[index]) + "\":" +
                   number(static_cast<double>(ticksAfter[index + 1] - ticksBefore[index + 1]) / static_cast<double>(ticksPerSecond) / wall);
        }
        cpu += "}";
        const double ownCpu = static_cast<double>(ticksAfter[0] - ticksBefore[0]) / static_cast<double>(ticksPerSecond) / wall;
        if (phases.size() > 1)
            phases += ",";
        phases += "{\"interval\":" + number(interval) + ",\"seconds\":" + number(options.seconds) + ",\"offered\":" + number(offered) +
                  ",\"sent\":" + std::to_string(sent) + ",\"arrived\":" + std::to_string(arrived) + ",\"wrong\":" + std::to_string(wrong) +
                  ",\"roomsLost\":" + std::to_string(lost) + ",\"p50\":" + number(shares.p50) + ",\"p99\":" + number(shares.p99) +
                  ",\"p999\":" + number(shares.p999) + ",\"max\":" + number(shares.max) + ",\"cpu\":" + cpu + ",\"toolCpu\":" + number(ownCpu) + "}";
        progress("a guess per room every " + number(interval) + " s (" + number(offered) + " messages/s offered): " + std::to_string(arrived) +
                 " of " + std::to_string(sent) + " arrived, p50 " + number(shares.p50) + " ms, p99 " + number(shares.p99) + " ms, max " +
                 number(shares.max) + " ms; CPU " + cpu + ", this tool " + number(ownCpu));
        double busiest = 0;
        for (std::size_t index = 0; index < options.watched.size(); ++index)
            busiest = std::max(busiest, static_cast<double>(ticksAfter[index + 1] - ticksBefore[index + 1]) / static_cast<double>(ticksPerSecond) / wall);
        const bool broken = shares.p99 > options.breakP99Ms || arrived < sent || wrong > 0 || lost > 0 || busiest > 0.95;
        if (options.ceiling && broken)
            break;
    }
    phases += "]";
    const std::string memoryEnd = memoryOf(options.watched);

    std::string closed = "{";
    {
        const std::lock_guard hold(gClosedMutex);
        for (const auto& [code, count] : gClosed)
            closed += std::string(closed.size() > 1 ? "," : "") + "\"" + std::to_string(code) + "\":" + std::to_string(count);
    }
    closed += "}";
    std::cout << "{\"rooms\":" << options.rooms << ",\"opened\":" << opened << ",\"failed\":" << failed << ",\"openSeconds\":" << number(openSeconds)
              << ",\"threads\":" << threads << ",\"memory\":{\"before\":" << memoryBefore << ",\"open\":" << memoryOpen << ",\"end\":" << memoryEnd
              << "},\"phases\":" << phases << ",\"closed\":" << closed << "}" << std::endl;
    // The sockets go with the process; the relay reads their ends as players gone.
    std::_Exit(0);
}

const char* kUsage =
    "usage: relay_load --bare [--port N]\n"
    "       relay_load --port N [--second-port N] [--rooms N] [--intervals S,S,...] [--seconds S]\n"
    "                  [--drain-seconds S] [--open-seconds S] [--threads N] [--ceiling] [--break-p99-ms MS] [--watch PID]...\n";

template <typename Number>
Number parsed(std::string_view name, std::string_view text)
{
    Number value{};
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size())
        fail(std::string(name) + " takes a number, not " + std::string(text) + "\n" + kUsage);
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    LoadOptions options;
    bool bare = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view name = arguments[index];
        const auto value = [&]() -> std::string_view {
            if (index + 1 >= arguments.size())
                fail(std::string(name) + " takes a value\n" + kUsage);
            return arguments[++index];
        };
        if (name == "--bare") {
            bare = true;
        } else if (name == "--ceiling") {
            options.ceiling = true;
        } else if (name == "--port") {
            options.port = parsed<std::uint16_t>(name, value());
        } else if (name == "--second-port") {
            options.secondPort = parsed<std::uint16_t>(name, value());
        } else if (name == "--rooms") {
            options.rooms = parsed<std::size_t>(name, value());
        } else if (name == "--seconds") {
            options.seconds = parsed<double>(name, value());
        } else if (name == "--drain-seconds") {
            options.drainSeconds = parsed<double>(name, value());
        } else if (name == "--open-seconds") {
            options.openSeconds = parsed<double>(name, value());
        } else if (name == "--threads") {
            options.threads = parsed<std::size_t>(name, value());
        } else if (name == "--break-p99-ms") {
            options.breakP99Ms = parsed<double>(name, value());
        } else if (name == "--watch") {
            options.watched.push_back(parsed<long>(name, value()));
        } else if (name == "--intervals") {
            options.intervals.clear();
            std::string_view rest = value();
            while (!rest.empty()) {
                const std::size_t comma = rest.find(',');
                options.intervals.push_back(parsed<double>(name, rest.substr(0, comma)));
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        } else if (name == "--help") {
            std::cout << kUsage;
            return 0;
        } else {
            fail("unexpected argument " + std::string(name) + "\n" + kUsage);
        }
    }
    if (bare)
        return runForwarder(options.port);
    if (options.port == 0)
        fail(std::string("the relay's --port is missing\n") + kUsage);
    // Bounded: every phase ends after its seconds, and the rooms are bounded by descriptors.
    if (options.rooms == 0 || options.intervals.empty() || options.intervals.size() > kMaxPhases || options.seconds <= 0 || options.seconds > 600 ||
        std::any_of(options.intervals.begin(), options.intervals.end(), [](double interval) { return interval < 0.01 || interval > 60; }))
        fail(std::string("rooms at least 1, at most 16 intervals of 0.01 to 60 s, phases of at most 600 s\n") + kUsage);
    return runLoad(options);
}
