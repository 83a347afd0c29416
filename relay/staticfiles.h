#pragma once

// The site folder's answers to GET and HEAD, without any socket: which file a target names, in
// which coding it goes, its tag, its headers. What web servers do for the browser edition's
// release (docs/web.md): the files named by their content kept for a year, everything else asked
// anew; a precompressed file in the place of its own; "not modified" only for the very bytes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace relay {

struct Request {
    std::string_view method;
    std::string_view target;
    std::string_view acceptEncoding;
    std::string_view ifNoneMatch;
};

struct Answer {
    int status = 200;
    // Every header but Content-Length, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    // The bytes a GET is sent (a HEAD only their length); none for a 304.
    std::shared_ptr<const std::string> body;
    bool sendBody = true;

    const std::string* header(std::string_view name) const;
};

// The content codings an Accept-Encoding header takes: those named (lowercase) without a q of 0,
// and "*" if it is so named.
std::set<std::string> acceptedCodings(std::string_view header);
// A target's path percent-decoded and split into its names, without empty ones and ".";
// nothing for a target that is no path, has a bad escape, a NUL, or "..". `folder` tells whether
// the path ends with a "/" (or is the root).
struct TargetPath {
    std::vector<std::string> names;
    bool folder = false;
    std::string rawPath;   // the path as sent, before any "?"
    std::string query;     // from the "?" on, or empty
};
enum class TargetError { Malformed, Refused };
std::optional<TargetPath> readTarget(std::string_view target, TargetError* error = nullptr);
// The media type of a file's name.
std::string_view contentType(std::string_view name);
// Whether a name is one release.py gives a file by its content: NAME.<16 hex>.EXT.
bool contentNamed(std::string_view name);
// The headers every answer carries: how long to keep it, no sniffing, no framing.
void addCommonHeaders(Answer& answer, std::string_view rawPath);
// A short plain answer of a status without a file (400, 404, 405, 413).
Answer plainAnswer(int status, std::string_view rawPath);

class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path folder);

    Answer answer(const Request& request);
    const std::filesystem::path& folder() const { return folder_; }

private:
    // A file's bytes and tag, kept while the file is as it was when read.
    struct Stamp {
        std::int64_t mtime = 0;
        std::int64_t ctime = 0;
        std::uint64_t size = 0;
        std::uint64_t inode = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Cached {
        Stamp stamp;
        std::shared_ptr<const std::string> bytes;
        std::string tag;
    };
    // The file's bytes and tag; nothing when it cannot be read as a regular file.
    const Cached* read(const std::string& path);

    std::filesystem::path folder_;
    std::unordered_map<std::string, Cached> cache_;
    std::uint64_t cachedBytes_ = 0;
    // The last file too large to keep (or cut short while read), until the next such.
    Cached uncached_;
};

} // namespace relay
