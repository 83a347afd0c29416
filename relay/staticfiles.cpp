/*
 * Turns a request's method, target and two headers into a complete Answer from the files under one
 * folder. answer() has readTarget() decode and split the target, finds the file, chooses a
 * precompressed sibling if the client takes one, and gets the bytes and their tag from read(),
 * which caches them by path. Requests that name no file leave early through plainAnswer(). The
 * cache has no lock, and the pointer read() returns lasts only until a later read() replaces or
 * drops the entry, so calls on one StaticFiles must not overlap.
 */
#include "staticfiles.h"

#include "sha256.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace relay {
namespace {

// The precompressed files a browser may be sent in the place of a file, the better first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kCodings{{{"br", ".br"}, {"gzip", ".gz"}}};
constexpr std::string_view kImmutable = "public, max-age=31536000, immutable";
// A site's files are small; this keeps a folder of large ones from filling the memory.
constexpr std::uint64_t kMaxCachedFile = 32u << 20;
// The limit for the whole cache. It must stay above kMaxCachedFile, so that a file that may be
// kept fits once read() has emptied the cache.
constexpr std::uint64_t kMaxCachedBytes = 256u << 20;

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A quality value as Python's float() reads one: a decimal number, blanks around it allowed.
std::optional<double> quality(std::string_view text)
{
    text = trimmed(text);
    // std::from_chars takes a minus sign but no plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "0.5" is read, "0.5x" and "0.5;a=1" are not.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Gives -1 for a character that is no hex digit, which readTarget() takes as a bad escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::int64_t nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Follows symbolic links, so a link to a regular file counts as one. A caller that needs the
// file's times passes `status` and saves a second stat.
bool regularFile(const std::string& path, struct stat* status = nullptr)
{
    struct stat own{};
    struct stat* into = status ? status : &own;
    return ::stat(path.c_str(), into) == 0 && S_ISREG(into->st_mode);
}

std::string_view baseName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

// Header names are compared without regard to case, and the first match wins. The pointer goes
// into `headers` and is good until that vector changes.
const std::string* Answer::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (lowered(key) == lowered(name))
            return &value;
    return nullptr;
}

std::set<std::string> acceptedCodings(std::string_view header)
{
    std::set<std::string> taken;
    // Each turn takes the text up to the next comma; without one, substr takes the rest and the
    // loop ends below. "gzip;q=0, BR" gives just "br".
    while (true) {
        const std::size_t comma = header.find(',');
        const std::string_view part = trimmed(header.substr(0, comma));
        const std::size_t semicolon = part.find(';');
        const std::string_view name = trimmed(part.substr(0, semicolon));
        const std::string_view parameters = semicolon == std::string_view::npos ? std::string_view() : trimmed(part.substr(semicolon + 1));
        // Only a parameter list that starts with q= sets the quality; anything else is q=1.
        const std::optional<double> q = parameters.starts_with("q=") ? quality(parameters.substr(2)) : 1.0;
        // A quality that cannot be read counts like 0: the coding is not taken.
        if (q && *q > 0)
            taken.insert(lowered(name));
        if (comma == std::string_view::npos)
            break;
        header.remove_prefix(comma + 1);
    }
    return taken;
}

// The order matters: the query is cut off first, so an escaped "?" (%3F) stays in the path, and
// the escapes are decoded before the split, so "%2e%2e" and "%2F" are judged as ".." and "/".
// `error` may be null and is written only on failure.
std::optional<TargetPath> readTarget(std::string_view target, TargetError* error)
{
    const auto fail = [error](TargetError kind) -> std::optional<TargetPath> {
        if (error)
            *error = kind;
        return std::nullopt;
    };
    TargetPath out;
    const std::size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    if (question != std::string_view::npos)
        out.query = std::string(target.substr(question));
    if (path.empty() || path.front() != '/')
        return fail(TargetError::Malformed);
    out.rawPath = std::string(path);
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        // Both digits must lie inside the path: in "/%4" the escape starts at 1, and 1 + 2 is not
        // below the size of 3, so the target is malformed.
        const int high = i + 2 < path.size() ? hexValue(path[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(path[i + 2]) : -1;
        if (low < 0)
            return fail(TargetError::Malformed);
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // A NUL would end the path early where it is handed to the system as a C string.
    if (decoded.find('\0') != std::string::npos)
        return fail(TargetError::Refused);
    // `decoded` is not empty here, since the path starts with "/".
    out.folder = decoded.back() == '/';
    std::string_view rest = decoded;
    // "/a//./b/" gives the names "a" and "b". Only a name that is exactly ".." is refused; "..a"
    // is an ordinary one.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        if (name == "..")
            return fail(TargetError::Refused);
        if (!name.empty() && name != ".")
            out.names.emplace_back(name);
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return out;
}

std::string_view contentType(std::string_view name)
{
    // What Python's mimetypes gives these on Debian 12, with the WebAssembly, script and font
    // types that streaming compilation and nosniff need.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kTypes{{
        {".wasm", "application/wasm"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".html", "text/html"},
        {".htm", "text/html"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/vnd.microsoft.icon"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain"},
        {".json", "application/json"},
        {".xml", "application/xml"},
    }};
    // The last dot decides: "a.tar.gz" is looked up as ".gz", which is not in the table. The
    // table's extensions are lowercase, hence lowered() below.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return "application/octet-stream";
    const std::string extension = lowered(name.substr(dot));
    for (const auto& [known, type] : kTypes)
        if (extension == known)
            return type;
    return "application/octet-stream";
}

// Checks the pattern by hand in one pass, with `i` at the next unread character.
// "app.0123456789abcdef.js" passes; "app.js" fails at the "j", which is no hex digit, and a second
// extension such as ".js.map" fails at its dot.
bool contentNamed(std::string_view name)
{
    // ^[a-z]+\.[0-9a-f]{16}\.[a-z0-9]+$
    std::size_t i = 0;
    while (i < name.size() && name[i] >= 'a' && name[i] <= 'z')
        ++i;
    if (i == 0 || i >= name.size() || name[i] != '.')
        return false;
    ++i;
    for (std::size_t digits = 0; digits < 16; ++digits, ++i)
        if (i >= name.size() || !((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f')))
            return false;
    if (i >= name.size() || name[i] != '.')
        return false;
    ++i;
    if (i >= name.size())
        return false;
    for (; i < name.size(); ++i)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9')))
            return false;
    return true;
}

// Judges the last name of the path as it was sent, not decoded: a name with an escape in it does
// not match the pattern and gets "no-cache".
void addCommonHeaders(Answer& answer, std::string_view rawPath)
{
    answer.headers.emplace_back("Cache-Control", contentNamed(baseName(rawPath)) ? kImmutable : "no-cache");
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.headers.emplace_back("Content-Security-Policy", "frame-ancestors 'none'");
}

Answer plainAnswer(int status, std::string_view rawPath)
{
    Answer answer;
    answer.status = status;
    std::string text;
    switch (status) {
    case 400:
        text = "400 Bad Request\n";
        break;
    case 403:
        text = "403 Forbidden\n";
        break;
    case 404:
        text = "404 Not Found\n";
        break;
    case 405:
        text = "405 Method Not Allowed\n";
        // HTTP requires a 405 to list the methods that are allowed.
        answer.headers.emplace_back("Allow", "GET, HEAD");
        break;
    case 413:
        text = "413 Content Too Large\n";
        break;
    default:
        text = std::to_string(status) + "\n";
        break;
    }
    answer.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    addCommonHeaders(answer, rawPath);
    answer.body = std::make_shared<const std::string>(std::move(text));
    return answer;
}

StaticFiles::StaticFiles(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

const StaticFiles::Cached* StaticFiles::read(const std::string& path)
{
    // Not opened unless it is a regular file: opening a FIFO would wait for a writer.
    if (!regularFile(path))
        return nullptr;
    // The path may have come to name something else since the check above. O_NONBLOCK keeps the
    // open from waiting on a FIFO even then, and fstat checks the file that was really opened.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return nullptr;
    struct stat status{};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        return nullptr;
    }
    // The change time too: a file rewritten with its old size and its modification time set
    // back (as a build that keeps times does) has another change time.
    const Stamp stamp{nanoseconds(status.st_mtim), nanoseconds(status.st_ctim), static_cast<std::uint64_t>(status.st_size),
                      static_cast<std::uint64_t>(status.st_ino)};
    // An equal stamp means the kept bytes and tag still hold, so the file is neither read nor
    // hashed again.
    const auto found = cache_.find(path);
    if (found != cache_.end() && found->second.stamp == stamp) {
        ::close(file);
        return &found->second;
    }
    std::string bytes;
    bytes.resize(stamp.size);
    std::size_t done = 0;
    // A read may return fewer bytes than asked for, or be interrupted by a signal. The end of the
    // file or another error ends the loop with `done` below the size; bytes added to the file
    // after fstat are not read.
    while (done < bytes.size()) {
        const ssize_t got = ::read(file, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(file);
    bytes.resize(done); // a file cut short while read is sent as read, and read again next time
    // An empty Stamp marks a short read, which keeps the entry out of the cache below.
    Cached entry{done == stamp.size ? stamp : Stamp{}, std::make_shared<const std::string>(std::move(bytes)), {}};
    entry.tag = '"' + sha256Hex(*entry.bytes) + '"';
    // The old entry goes first, and its size with it, so that cachedBytes_ stays the sum of the
    // entries' sizes.
    if (found != cache_.end()) {
        cachedBytes_ -= found->second.bytes->size();
        cache_.erase(found);
    }
    if (entry.bytes->size() > kMaxCachedFile || entry.stamp == Stamp{}) {
        // The one slot gives the returned pointer somewhere to point; the next such file
        // overwrites it. Answers already given keep their bytes through their own shared_ptr.
        uncached_ = std::move(entry);
        return &uncached_;
    }
    // Nothing records which entries are in use, so the whole cache is dropped and fills again as
    // files are asked for.
    if (cachedBytes_ + entry.bytes->size() > kMaxCachedBytes) {
        cache_.clear();
        cachedBytes_ = 0;
    }
    cachedBytes_ += entry.bytes->size();
    return &cache_.insert_or_assign(path, std::move(entry)).first->second;
}

Answer StaticFiles::answer(const Request& request)
{
    const bool head = request.method == "HEAD";
    TargetError error = TargetError::Malformed;
    const std::optional<TargetPath> target = readTarget(request.target, &error);
    // Without a TargetPath there is no rawPath, so the path is cut from the request again. The
    // target is judged before the method: a malformed one gets 400 even with a POST.
    if (!target)
        return plainAnswer(error == TargetError::Malformed ? 400 : 404, request.target.substr(0, request.target.find('?')));
    const std::string& rawPath = target->rawPath;
    if (!head && request.method != "GET")
        return plainAnswer(405, rawPath);

    // The names hold no slash and none is "..", so joining them cannot spell a way up out of
    // folder_. Without names the path is the folder itself.
    std::string path = folder_.string();
    for (const std::string& name : target->names)
        path += '/' + name;
    struct stat status{};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    std::string shown = target->names.empty() ? std::string() : target->names.back();
    if (exists && S_ISDIR(status.st_mode)) {
        if (!target->folder) {
            // A folder's own address ends with a slash, so that its page's links are its own.
            Answer moved = plainAnswer(301, rawPath);
            moved.headers.insert(moved.headers.begin(), {"Location", rawPath + '/' + target->query});
            // Replaces the "301" text that plainAnswer() puts in for a status it has no words for.
            moved.body = std::make_shared<const std::string>();
            return moved;
        }
        path += "/index.html";
        // `shown` is the name that decides the media type and the check for precompressed names,
        // whichever file is sent in the end.
        shown = "index.html";
    } else if (target->folder) {
        return plainAnswer(404, rawPath); // a file's name with a slash after it names nothing
    }
    for (const auto& [coding, suffix] : kCodings)
        if (shown.ends_with(suffix))
            return plainAnswer(404, rawPath); // sent only in the place of its own file

    // Asked again because `path` may now be the folder's index.html; a folder without one ends
    // here with 404. The time is needed for the comparison below.
    struct stat plain{};
    if (!regularFile(path, &plain))
        return plainAnswer(404, rawPath);
    const std::set<std::string> takes = acceptedCodings(request.acceptEncoding);
    bool varies = false;
    std::string sent = path;
    std::string_view sentCoding;
    // The loop goes on after a coding is chosen, because a sibling that is stale or not accepted
    // sets `varies` too: the answer can differ by Accept-Encoding, and caches must be told.
    for (const auto& [coding, suffix] : kCodings) {
        struct stat compressed{};
        if (!regularFile(path + std::string(suffix), &compressed))
            continue;
        varies = true;
        // Only the precompressed file of the file as it is: one written after it is not.
        const bool current = nanoseconds(compressed.st_mtim) >= nanoseconds(plain.st_mtim);
        // The first match stays, so "br" goes before "gzip" whatever their q values are.
        if (sentCoding.empty() && current && (takes.contains(std::string(coding)) || takes.contains("*"))) {
            sentCoding = coding;
            sent = path + std::string(suffix);
        }
    }
    // The file may have gone since the checks above, so a failed read is a 404 as well.
    const Cached* file = read(sent);
    if (!file)
        return plainAnswer(404, rawPath);

    Answer answer;
    // The tag is of the bytes sent, so each coding of a file has its own.
    std::string_view held = request.ifNoneMatch;
    bool matches = false;
    // If-None-Match may list several tags. A leading W/ is ignored, so W/"x" matches "x". An empty
    // header matches nothing, since a tag has at least its quotes.
    while (!matches) {
        const std::size_t comma = held.find(',');
        std::string_view each = trimmed(held.substr(0, comma));
        if (each.starts_with("W/"))
            each.remove_prefix(2);
        matches = each == file->tag;
        if (comma == std::string_view::npos)
            break;
        held.remove_prefix(comma + 1);
    }
    if (matches) {
        answer.status = 304;
        answer.headers.emplace_back("ETag", file->tag);
        if (varies)
            answer.headers.emplace_back("Vary", "Accept-Encoding");
        addCommonHeaders(answer, rawPath);
        // The body stays null here, so the sender must look at sendBody or the pointer before
        // using it.
        answer.sendBody = false;
        return answer;
    }
    // The type is that of the file asked for: app.js sent from app.js.br is still text/javascript,
    // and Content-Encoding tells the rest.
    answer.headers.emplace_back("Content-Type", contentType(shown));
    if (!sentCoding.empty())
        answer.headers.emplace_back("Content-Encoding", sentCoding);
    if (varies)
        answer.headers.emplace_back("Vary", "Accept-Encoding");
    answer.headers.emplace_back("ETag", file->tag);
    addCommonHeaders(answer, rawPath);
    // Shared with the cache, not copied; the bytes outlive their entry if it is replaced while the
    // answer is being sent. A HEAD gets them too, so that their length can be told.
    answer.body = file->bytes;
    answer.sendBody = !head;
    return answer;
}

} // namespace relay
