#include "server.h"

#include "closecodes.h"
#include "handshake.h"
#include "messages.h"
#include "tokenbucket.h"
#include "wire.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <optional>
#include <string>

namespace relay {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

// A browser sends a few hundred bytes of headers; this is far beyond, and bounds what a client
// can make the relay hold.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// GET and HEAD have no body; a small one is read only to answer it.
constexpr std::uint64_t kBodyLimit = 16 * 1024;
// An idle HTTP connection (a browser keeps some open for later requests) is closed after this.
constexpr std::chrono::seconds kHttpIdle{30};
// A slow reader's bound: what waits for it beyond this, and it is closed (4507). The room's
// other seat goes on meanwhile: nothing of its own waits for this one.
constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
constexpr std::size_t kMaxQueuedMessages = 1024;
// What a client may send: a burst of this many messages, then this many a second. A person
// guessing or a window being drawn sends a few dozen at once.
constexpr std::int64_t kBurst = 200;
constexpr std::int64_t kPerSecond = 100;
// A closing connection that does not finish its close handshake is cut off after this.
constexpr std::chrono::seconds kCloseGrace{10};
// After the relay is told to stop, it waits this long for its connections' close handshakes.
constexpr std::chrono::seconds kStopGrace{3};

using Body = http::span_body<const char>;
using Response = http::response<Body>;

class RoomSession final : public std::enable_shared_from_this<RoomSession>, public SeatLink, public Stoppable {
public:
    RoomSession(beast::tcp_stream&& stream, Server& server)
        : ws_(std::move(stream))
        , server_(server)
        , timer_(ws_.get_executor())
        , bucket_(kBurst, kPerSecond)
    {
    }

    void start(http::request<http::string_body> request)
    {
        server_.enlist(weak_from_this());
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(30);
        // Pinged after half this long without a frame, and closed at its end without an answer:
        // a phone that went away is found, and the other seat hears "1 peer 0".
        timeout.idle_timeout = server_.settings().idleTimeout;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        // The relay bounds each message itself (received), so that its close frame says why;
        // Beast's own bound would close with the code alone.
        ws_.read_message_max(0);
        ws_.async_accept(request, [self = shared_from_this()](const error_code& error) { self->accepted(error); });
    }

    void peer(bool present) override
    {
        net::post(ws_.get_executor(), [self = shared_from_this(), present] {
            self->send(std::make_shared<const std::string>(presence(present)));
        });
    }

    void deliver(std::shared_ptr<const std::string> message) override
    {
        net::post(ws_.get_executor(), [self = shared_from_this(), message = std::move(message)]() mutable {
            self->send(std::move(message));
        });
    }

    void displaced() override
    {
        net::post(ws_.get_executor(), [self = shared_from_this()] {
            // The seat is the newer connection's now: this one gives nothing back to the room.
            if (self->state_ == State::Seated)
                self->state_ = State::Displaced;
            self->close(CloseCode::SeatTaken);
        });
    }

    void stop() override
    {
        if (state_ == State::Handshake)
            beast::get_lowest_layer(ws_).close();
        else
            close(CloseCode::GoingAway);
    }

private:
    enum class State { Handshake, Waiting, Entering, Seated, Displaced, Closing, Done };

    void accepted(const error_code& error)
    {
        if (error) {
            finish();
            return;
        }
        state_ = State::Waiting;
        if (server_.stopping()) {
            close(CloseCode::GoingAway);
            return;
        }
        timer_.expires_after(server_.settings().firstMessageTimeout);
        timer_.async_wait([self = shared_from_this()](const error_code& waited) {
            if (!waited && self->state_ == State::Waiting)
                self->close(CloseCode::TooLate);
        });
        read();
    }

    // Reads the next message in pieces, never more than one byte beyond the wire's limit.
    void read()
    {
        ws_.async_read_some(buffer_, hangman::wire::kMaxBytes + 1 - buffer_.size(),
                            [self = shared_from_this()](const error_code& error, std::size_t) { self->received(error); });
    }

    void received(const error_code& error)
    {
        if (error) {
            finish();
            return;
        }
        if (state_ != State::Waiting && state_ != State::Seated)
            return; // closing: the close handshake reads on by itself
        if (!ws_.got_text()) {
            close(CloseCode::BadMessage);
            return;
        }
        if (buffer_.size() > hangman::wire::kMaxBytes) {
            close(CloseCode::TooBig);
            return;
        }
        if (!ws_.is_message_done()) {
            read();
            return;
        }
        std::string message = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (state_ == State::Waiting) {
            first(message);
            return;
        }
        if (!bucket_.take(std::chrono::steady_clock::now())) {
            close(CloseCode::TooMany);
            return;
        }
        if (message == kPing) {
            send(std::make_shared<const std::string>(kPong));
            read();
            return;
        }
        if (!forwardable(message)) {
            close(CloseCode::BadMessage);
            return;
        }
        server_.rooms().forward(ticket_, std::make_shared<const std::string>(std::move(message)));
        read();
    }

    void first(std::string_view message)
    {
        timer_.cancel();
        const std::optional<Claim> claim = readFirst(message);
        if (!claim) {
            close(CloseCode::BadMessage);
            return;
        }
        state_ = State::Entering;
        const ConnectionId id = server_.rooms().connectionId();
        auto executor = ws_.get_executor();
        server_.rooms().enter(*claim, id, weak_from_this(), [self = shared_from_this(), executor](EnterResult result) {
            net::post(executor, [self, result = std::move(result)]() mutable { self->entered(std::move(result)); });
        });
    }

    void entered(EnterResult result)
    {
        if (state_ != State::Entering) {
            // Closed meanwhile (the relay stops): the seat taken goes back at once.
            if (!result.refused)
                server_.rooms().leave(result.ticket);
            return;
        }
        if (result.refused) {
            close(*result.refused);
            return;
        }
        ticket_ = std::move(result.ticket);
        state_ = State::Seated;
        // Whether the other seat is here comes first, before anything it says.
        const auto said = std::make_shared<const std::string>(presence(result.peerPresent));
        queue_.push_front(said);
        queuedBytes_ += said->size();
        if (!overQueued())
            writeNext();
        read();
    }

    bool overQueued()
    {
        if (queue_.size() <= kMaxQueuedMessages && queuedBytes_ <= kMaxQueuedBytes)
            return false;
        close(CloseCode::TooSlow);
        return true;
    }

    void send(std::shared_ptr<const std::string> message)
    {
        if (state_ != State::Seated && state_ != State::Entering)
            return;
        queuedBytes_ += message->size();
        queue_.push_back(std::move(message));
        if (!overQueued() && state_ == State::Seated)
            writeNext();
    }

    void writeNext()
    {
        if (writing_ || queue_.empty())
            return;
        writing_ = true;
        ws_.text(true);
        ws_.async_write(net::buffer(*queue_.front()), [self = shared_from_this()](const error_code& error, std::size_t) {
            self->written(error);
        });
    }

    void written(const error_code& error)
    {
        writing_ = false;
        queuedBytes_ -= queue_.front()->size();
        queue_.pop_front();
        if (error) {
            finish();
            return;
        }
        if (state_ == State::Seated)
            writeNext();
    }

    // What waits to be written is dropped; a message being written stays until its write ends,
    // since the write reads it till then.
    void dropQueued()
    {
        while (queue_.size() > (writing_ ? 1u : 0u)) {
            queuedBytes_ -= queue_.back()->size();
            queue_.pop_back();
        }
    }

    // Ends the connection with its close code: the seat goes back to the room first, so that the
    // other seat hears "1 peer 0" whatever this client does with the close.
    void close(CloseCode code)
    {
        if (state_ == State::Closing || state_ == State::Done || state_ == State::Handshake)
            return;
        const bool seated = state_ == State::Seated;
        state_ = State::Closing;
        timer_.cancel();
        if (seated)
            server_.rooms().leave(ticket_);
        dropQueued();
        websocket::close_reason why(number(code));
        why.reason.assign(reason(code).data(), reason(code).size());
        ws_.async_close(why, [self = shared_from_this()](const error_code&) { self->finish(); });
        timer_.expires_after(kCloseGrace);
        timer_.async_wait([self = shared_from_this()](const error_code& waited) {
            if (!waited && self->state_ != State::Done)
                beast::get_lowest_layer(self->ws_).close();
        });
    }

    // The connection has gone, by its close or by a fault.
    void finish()
    {
        if (state_ == State::Done)
            return;
        if (state_ == State::Seated)
            server_.rooms().leave(ticket_);
        state_ = State::Done;
        timer_.cancel();
        dropQueued();
        beast::get_lowest_layer(ws_).close();
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    Server& server_;
    net::steady_timer timer_;
    TokenBucket bucket_;
    State state_ = State::Handshake;
    Ticket ticket_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
};

class HttpSession final : public std::enable_shared_from_this<HttpSession>, public Stoppable {
public:
    HttpSession(tcp::socket&& socket, Server& server)
        : stream_(std::move(socket))
        , server_(server)
    {
    }

    void start()
    {
        server_.enlist(weak_from_this());
        read();
    }

    void stop() override
    {
        stopped_ = true;
        if (!writing_)
            stream_.close();
    }

private:
    void read()
    {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        stream_.expires_after(kHttpIdle);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](const error_code& error, std::size_t) { self->received(error); });
    }

    void received(const error_code& error)
    {
        if (error == http::error::end_of_stream) {
            error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        if (error == http::error::header_limit || error == http::error::body_limit) {
            answer(plainAnswer(413, "/"), false, false);
            return;
        }
        if (error.category() == make_error_code(http::error::bad_target).category()) {
            answer(plainAnswer(400, "/"), false, false);
            return;
        }
        if (error)
            return; // gone, or idle too long
        http::request<http::string_body> request = parser_->release();
        if (websocket::is_upgrade(request)) {
            const auto origin = request.find(http::field::origin);
            const Upgrade verdict = upgradeVerdict(request.target(),
                                                   origin == request.end() ? std::nullopt : std::optional<std::string_view>(origin->value()),
                                                   request[http::field::host]);
            if (verdict == Upgrade::Accept && !server_.stopping()) {
                std::make_shared<RoomSession>(std::move(stream_), server_)->start(std::move(request));
                return;
            }
            answer(plainAnswer(verdict == Upgrade::Forbidden ? 403 : 404, request.target()), false, false);
            return;
        }
        const Request asked{request.method_string(), request.target(), request[http::field::accept_encoding],
                            request[http::field::if_none_match]};
        answer(server_.files().answer(asked), request.keep_alive() && !stopped_, request.method() == http::verb::head);
    }

    void answer(Answer answer, bool keepAlive, bool head)
    {
        sent_ = std::move(answer.body);
        response_ = Response(static_cast<http::status>(answer.status), 11);
        for (auto& [name, value] : answer.headers)
            response_.set(name, value);
        if (answer.status != 304) {
            const std::size_t size = sent_ ? sent_->size() : 0;
            response_.content_length(size);
            if (answer.sendBody && !head && sent_)
                response_.body() = Body::value_type(sent_->data(), sent_->size());
        }
        response_.keep_alive(keepAlive);
        writing_ = true;
        http::async_write(stream_, response_, [self = shared_from_this(), keepAlive](const error_code& error, std::size_t) {
            self->writing_ = false;
            self->sent_.reset();
            if (error)
                return;
            if (!keepAlive || self->stopped_) {
                error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->read();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    Server& server_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Response response_;
    std::shared_ptr<const std::string> sent_;
    bool writing_ = false;
    bool stopped_ = false;
};

} // namespace

Server::Server(net::io_context& io, const tcp::endpoint& where, StaticFiles& files, RoomStore& rooms, ServerSettings settings)
    : io_(io)
    , acceptor_(io)
    , retry_(io)
    , deadline_(io)
    , files_(files)
    , rooms_(rooms)
    , settings_(settings)
{
    acceptor_.open(where.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(where);
    acceptor_.listen(net::socket_base::max_listen_connections);
}

Server::~Server() = default;

tcp::endpoint Server::local() const
{
    return acceptor_.local_endpoint();
}

void Server::start()
{
    accept();
}

void Server::accept()
{
    acceptor_.async_accept([this](const error_code& error, tcp::socket socket) {
        if (stopping_)
            return;
        if (error) {
            // Out of file descriptors, most likely: try again a little later, not in a loop.
            retry_.expires_after(std::chrono::milliseconds(100));
            retry_.async_wait([this](const error_code& waited) {
                if (!waited && !stopping_)
                    accept();
            });
            return;
        }
        if (live_.size() >= settings_.maxConnections)
            prune();
        if (live_.size() < settings_.maxConnections) {
            // The headers and the body go out in two writes; with Nagle's algorithm a small
            // file's body would wait for the browser's delayed acknowledgement of the headers.
            error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpSession>(std::move(socket), *this)->start();
        }
        accept();
    });
}

void Server::enlist(std::weak_ptr<Stoppable> connection)
{
    // Gone ones are dropped whenever the list has doubled, so it stays within twice the live.
    if (live_.size() >= pruneAt_) {
        prune();
        pruneAt_ = std::max<std::size_t>(64, 2 * live_.size());
    }
    live_.push_back(std::move(connection));
}

void Server::prune()
{
    std::erase_if(live_, [](const std::weak_ptr<Stoppable>& each) { return each.expired(); });
}

// After the stop, every few milliseconds until the last connection has gone.
void Server::waitForTheLast()
{
    prune();
    if (live_.empty() || std::chrono::steady_clock::now() >= stopDeadline_) {
        if (finished_)
            net::post(io_, std::exchange(finished_, nullptr));
        return;
    }
    deadline_.expires_after(std::chrono::milliseconds(20));
    deadline_.async_wait([this](const error_code& waited) {
        if (!waited)
            waitForTheLast();
    });
}

void Server::stop(std::function<void()> finished)
{
    if (stopping_)
        return;
    stopping_ = true;
    finished_ = std::move(finished);
    error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
    // Each is told in turn (their seats go back to the rooms), then the rooms stop.
    std::vector<std::shared_ptr<Stoppable>> told;
    for (const std::weak_ptr<Stoppable>& each : live_)
        if (auto connection = each.lock())
            told.push_back(std::move(connection));
    for (const auto& connection : told)
        connection->stop();
    rooms_.stop();
    told.clear();
    stopDeadline_ = std::chrono::steady_clock::now() + kStopGrace;
    waitForTheLast();
}

} // namespace relay
