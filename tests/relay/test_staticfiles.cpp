// The site's answers without a socket, on a folder the test writes: which target names which
// file, the precompressed files in the place of theirs, the tags and "not modified", the media
// types, how long a browser may keep each answer, and every refusal.

#include "check.h"
#include "relaychecks.h"
#include "sha256.h"
#include "staticfiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using relay::Answer;
using relay::Request;
using relay::StaticFiles;

namespace {

// A folder of its own, removed at the end of the scope.
struct Site {
    std::filesystem::path folder;
    // Lays out what the cases need: a script with both precompressed forms, a style sheet with
    // only a gzip, and one subfolder with an index page and one without. The precompressed files
    // hold plain words instead of real compressed data, so a body tells at once which file was
    // taken.
    Site()
    {
        // mkdtemp replaces the six X in place, so the name must be a buffer it can write to and
        // not a constant.
        std::string name = (std::filesystem::temp_directory_path() / "hangman-relay-site.XXXXXX").string();
        folder = ::mkdtemp(name.data());
        write("index.html", "<title>Hangman</title>");
        write("serviceworker.js", "const RELEASE = \"1\";\n");
        write("hangman.js", "plain script");
        write("hangman.js.br", "brotli bytes");
        write("hangman.js.gz", "gzip bytes");
        // The length is given because the bytes begin with a NUL, at which a string made from the
        // bare literal would end, leaving the file empty.
        write("hangman.0123456789abcdef.wasm", std::string("\0asm\1\0\0\0", 8));
        write("only.css.gz", "gzip only");
        write("only.css", "p {}");
        std::filesystem::create_directory(folder / "sub");
        write("sub/index.html", "sub page");
        std::filesystem::create_directory(folder / "bare");
        write("bare/note.txt", "note");
    }
    ~Site() { std::filesystem::remove_all(folder); }
    // A copy would name the same folder, and whichever object ended first would delete it under
    // the other.
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    void write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the next request reads it. An existing file is replaced whole.
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Sets the file's modification time, in seconds since 1970.
    void touch(const std::string& name, long seconds) const
    {
        // The first entry is the access time, the second the modification time. Both get zero
        // nanoseconds, so files given the same second have exactly the same time.
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0);
    }
};

// The lookup gives a null pointer for a header that is not there. "(none)" stands for that, so a
// check can expect a header to be missing and a failed one compares two texts.
std::string header(const Answer& answer, const char* name)
{
    const std::string* value = answer.header(name);
    return value ? *value : std::string("(none)");
}

std::string body(const Answer& answer)
{
    return answer.body ? *answer.body : std::string("(none)");
}

// accepts is the browser's Accept-Encoding, and held the tags it sends back for the copies it
// already has.
Answer get(StaticFiles& files, std::string_view target, std::string_view accepts = "", std::string_view held = "")
{
    return files.answer(Request{"GET", target, accepts, held});
}

// The tag is the quoted hex SHA-256 of the bytes that are sent, so the expected value follows from
// the content alone and not from a file's name or time.
std::string tag(const std::string& bytes)
{
    return '"' + relay::sha256Hex(bytes) + '"';
}

} // namespace

TEST_CASE(targetsNameFiles)
{
    Site site;
    StaticFiles files(site.folder);
    struct Row {
        std::string target;
        int status;
        std::string body;      // for a 200
        std::string location;  // for a 301
    };
    // Escapes are decoded before the path is judged: %69 is "i" and finds the page, while %2e%2e
    // is ".." and is refused like the plain dots, even where the path would end inside the folder.
    // A broken escape such as "%4" is a bad request, 400, but a complete one that names no file,
    // such as %00, is a 404. The redirect to "/sub/" keeps the query.
    const Row rows[] = {
        {"/", 200, "<title>Hangman</title>", ""},
        {"/?allein", 200, "<title>Hangman</title>", ""},
        {"/index.html", 200, "<title>Hangman</title>", ""},
        {"/%69ndex.html", 200, "<title>Hangman</title>", ""},
        {"//index.html", 200, "<title>Hangman</title>", ""},
        {"/./index.html", 200, "<title>Hangman</title>", ""},
        {"/sub/", 200, "sub page", ""},
        {"/sub", 301, "", "/sub/"},
        {"/sub?x=1", 301, "", "/sub/?x=1"},
        {"/sub/index.html", 200, "sub page", ""},
        {"/bare/", 404, "", ""},       // no listing
        {"/bare/note.txt", 200, "note", ""},
        {"/index.html/", 404, "", ""},
        {"/missing.js", 404, "", ""},
        {"/hangman.js.br", 404, "", ""}, // only in the place of its own file
        {"/hangman.js.gz", 404, "", ""},
        {"/only.css.gz", 404, "", ""},
        {"/../index.html", 404, "", ""},
        {"/sub/../index.html", 404, "", ""},
        {"/%2e%2e/index.html", 404, "", ""},
        {"/sub/%2E%2E/index.html", 404, "", ""},
        {"/index.html%00", 404, "", ""},
        {"/index.html%", 400, "", ""},
        {"/index.html%4", 400, "", ""},
        {"/index.html%zz", 400, "", ""},
        {"index.html", 400, "", ""},
        {"http://127.0.0.1/index.html", 400, "", ""},
        {"*", 400, "", ""},
    };
    for (const Row& row : rows) {
        checks::Row named(row.target);
        const Answer answer = get(files, row.target);
        CHECK_EQUAL(answer.status, row.status);
        if (row.status == 200)
            CHECK_EQUAL(body(answer), row.body);
        if (row.status == 301)
            CHECK_EQUAL(header(answer, "Location"), row.location);
        // Every answer says how long to keep it, no sniffing, no framing.
        CHECK(answer.header("Cache-Control") != nullptr);
        CHECK_EQUAL(header(answer, "X-Content-Type-Options"), std::string("nosniff"));
        CHECK_EQUAL(header(answer, "Content-Security-Policy"), std::string("frame-ancestors 'none'"));
    }
}

TEST_CASE(methods)
{
    Site site;
    StaticFiles files(site.folder);
    const Answer head = files.answer(Request{"HEAD", "/hangman.js", "", ""});
    CHECK_EQUAL(head.status, 200);
    // The body stays in the answer for HEAD as for GET, and only this flag keeps it from being
    // sent.
    CHECK_EQUAL(head.sendBody, false);
    CHECK_EQUAL(body(head), std::string("plain script")); // its length is sent
    CHECK_EQUAL(header(head, "ETag"), tag("plain script"));
    // "/" answers a GET with 200, so the 405 comes from the method alone. Method names are
    // case-sensitive in HTTP, hence "get" is refused too.
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH", "get"}) {
        checks::Row named(method);
        const Answer answer = files.answer(Request{method, "/", "", ""});
        CHECK_EQUAL(answer.status, 405);
        CHECK_EQUAL(header(answer, "Allow"), std::string("GET, HEAD"));
    }
}

TEST_CASE(precompressedFilesGoInThePlaceOfTheirs)
{
    Site site;
    StaticFiles files(site.folder);
    struct Row {
        const char* accepts;
        const char* coding;  // "" for the file as it is
    };
    // Accept-Encoding as the site's first server (Python's) read it: a q of 0 refuses, "*" takes
    // any, brotli first.
    const Row rows[] = {
        {"br, gzip, deflate", "br"},
        {"gzip, deflate", "gzip"},
        {"gzip;q=0, br;q=1.0", "br"},
        {"br;q=0, gzip", "gzip"},
        {"br;q=0, gzip;q=0", ""},
        {"br; q=0.000, gzip; q=0.5", "gzip"},
        {"BR", "br"},
        {"identity", ""},
        {"", ""},
        {"*", "br"},
        {"*;q=0", ""},
        {"br;q=nonsense, gzip", "gzip"},
        {"br;level=1", "br"},
    };
    for (const Row& row : rows) {
        checks::Row named(row.accepts);
        const Answer answer = get(files, "/hangman.js", row.accepts);
        CHECK_EQUAL(answer.status, 200);
        const std::string coding = row.coding;
        // An empty coding in the row means that the header must be missing, not that it is there
        // with an empty value.
        CHECK_EQUAL(header(answer, "Content-Encoding"), coding.empty() ? std::string("(none)") : coding);
        CHECK_EQUAL(body(answer), coding == "br" ? std::string("brotli bytes") : coding == "gzip" ? std::string("gzip bytes") : std::string("plain script"));
        // Expected even when the plain file goes out, because another Accept-Encoding would get
        // other bytes from the same address, and a cache between must not mix them up.
        CHECK_EQUAL(header(answer, "Vary"), std::string("Accept-Encoding"));
        CHECK_EQUAL(header(answer, "Content-Type"), std::string("text/javascript"));
        // The tag is that of the bytes sent and not of the plain script, so a copy in one coding
        // is never confirmed for another.
        CHECK_EQUAL(header(answer, "ETag"), tag(body(answer)));
    }
    // A file with only a gzip beside it takes that; one with none does not vary.
    CHECK_EQUAL(header(get(files, "/only.css", "br, gzip"), "Content-Encoding"), std::string("gzip"));
    // This script has no precompressed file beside it, so the request's codings cannot change the
    // answer.
    const Answer plain = get(files, "/serviceworker.js", "br, gzip");
    CHECK_EQUAL(header(plain, "Content-Encoding"), std::string("(none)"));
    CHECK_EQUAL(header(plain, "Vary"), std::string("(none)"));
}

TEST_CASE(aFileWrittenAfterItsPrecompressedOnesGoesAsItIs)
{
    Site site;
    StaticFiles files(site.folder);
    // The brotli at 1000 is older than the script at 2000 and counts as stale; the gzip at 3000 is
    // newer. So gzip goes out, although brotli would be preferred.
    site.touch("hangman.js.br", 1000);
    site.touch("hangman.js.gz", 3000);
    site.touch("hangman.js", 2000);
    const Answer answer = get(files, "/hangman.js", "br, gzip");
    CHECK_EQUAL(header(answer, "Content-Encoding"), std::string("gzip"));
    // Now the script is newer than both. The same StaticFiles object answers, so the times must be
    // looked at again after the first request and not remembered from it.
    site.touch("hangman.js", 4000);
    const Answer newer = get(files, "/hangman.js", "br, gzip");
    CHECK_EQUAL(header(newer, "Content-Encoding"), std::string("(none)"));
    CHECK_EQUAL(body(newer), std::string("plain script"));
    // The precompressed files still exist, only out of date, and the answer may change with them
    // later, so it still varies.
    CHECK_EQUAL(header(newer, "Vary"), std::string("Accept-Encoding"));
    // Of the same time, it is current.
    site.touch("hangman.js.br", 4000);
    CHECK_EQUAL(header(get(files, "/hangman.js", "br, gzip"), "Content-Encoding"), std::string("br"));
}

TEST_CASE(notModifiedOnlyForTheVeryBytes)
{
    Site site;
    StaticFiles files(site.folder);
    // Must be the very text Site writes to serviceworker.js, as the tag is computed from it here
    // and compared with the server's.
    const std::string first = tag("const RELEASE = \"1\";\n");
    struct Row {
        std::string held;
        int status;
    };
    // A list matches when one of its tags does, with or without the weak mark W/ and with spaces
    // around the commas. The tag without its opening quote does not match, and "*" is not taken as
    // a match for whatever is there.
    const Row rows[] = {
        {first, 304},
        {"W/" + first, 304},
        {"\"other\", " + first, 304},
        {"\"other\" ,W/" + first + " , \"more\"", 304},
        {"\"other\"", 200},
        {first.substr(1), 200},
        {"*", 200},
        {"", 200},
    };
    for (const Row& row : rows) {
        checks::Row named(row.held);
        const Answer answer = get(files, "/serviceworker.js", "", row.held);
        CHECK_EQUAL(answer.status, row.status);
        // The tag comes with the 304 as well as with the 200, so the browser can go on using it
        // for its copy.
        CHECK_EQUAL(header(answer, "ETag"), first);
        if (row.status == 304)
            CHECK_EQUAL(answer.sendBody, false);
    }
    // Each coding has its own tag, and the folder's address its page's.
    CHECK_EQUAL(get(files, "/hangman.js", "br", tag("brotli bytes")).status, 304);
    // The browser holds the brotli copy but now accepts only gzip, whose bytes have another tag,
    // so it gets the whole answer.
    CHECK_EQUAL(get(files, "/hangman.js", "gzip", tag("brotli bytes")).status, 200);
    // Both addresses give the same bytes and therefore the same tag, so a copy fetched from one is
    // confirmed at the other.
    CHECK_EQUAL(get(files, "/index.html", "", header(get(files, "/"), "ETag")).status, 304);
}

TEST_CASE(aFileRewrittenWithItsOldTimeAndSizeIsSeen)
{
    Site site;
    StaticFiles files(site.folder);
    // The time is fixed before the first request so that the rewrite below can be given exactly
    // the same one.
    site.touch("serviceworker.js", 5000);
    const Answer before = get(files, "/serviceworker.js");
    CHECK_EQUAL(body(before), std::string("const RELEASE = \"1\";\n"));
    // A new release within the same second: the same size, the old modification time.
    site.write("serviceworker.js", "const RELEASE = \"2\";\n");
    // Both texts are 21 bytes long and both files are dated 5000, so size and modification time
    // together cannot tell the releases apart.
    site.touch("serviceworker.js", 5000);
    // The browser asks with the tag of the old release. A 304 here would leave it on that release,
    // so the new bytes must be noticed and hashed again.
    const Answer after = get(files, "/serviceworker.js", "", header(before, "ETag"));
    CHECK_EQUAL(after.status, 200);
    CHECK_EQUAL(body(after), std::string("const RELEASE = \"2\";\n"));
    CHECK_EQUAL(get(files, "/serviceworker.js", "", header(after, "ETag")).status, 304);
}

TEST_CASE(howLongABrowserMayKeepEach)
{
    Site site;
    StaticFiles files(site.folder);
    struct Row {
        const char* target;
        const char* cache;
    };
    // 31536000 seconds are 365 days of 86400 seconds. Immutable tells the browser not to ask again
    // in that time, whereas "no-cache" lets it keep a copy but has it ask before each use.
    const char* immutable = "public, max-age=31536000, immutable";
    // The query is not part of the name, so "?x" does not change how long the file may be kept.
    const Row rows[] = {
        {"/hangman.0123456789abcdef.wasm", immutable},
        {"/hangman.0123456789abcdef.wasm?x", immutable},
        {"/", "no-cache"},
        {"/index.html", "no-cache"},
        {"/serviceworker.js", "no-cache"},
        {"/hangman.js", "no-cache"},
        {"/missing.0123456789abcdef.js", immutable}, // by the name alone, as any answer
    };
    for (const Row& row : rows) {
        checks::Row named(row.target);
        CHECK_EQUAL(header(get(files, row.target), "Cache-Control"), std::string(row.cache));
    }
    struct Name {
        const char* name;
        bool content;
    };
    // The form is lowercase letters, a dot, exactly 16 lowercase hex digits, a dot and an ending.
    // The rows with 15 and 17 digits test both sides of that count, and "a" and "x" show that one
    // letter is enough at either end. A further ending such as ".br", a capital, a hyphen in the
    // first part or an empty part at either end makes it an ordinary name.
    const Name names[] = {
        {"hangman.0123456789abcdef.wasm", true},
        {"mask.cd4a8ecbb458443f.woff", true},
        {"a.0123456789abcdef.x", true},
        {"hangman.0123456789abcdef.wasm.br", false},
        {"hangman.0123456789abcde.wasm", false},
        {"hangman.0123456789abcdef0.wasm", false},
        {"hangman.0123456789ABCDEF.wasm", false},
        {"Hangman.0123456789abcdef.wasm", false},
        {"hangman.0123456789abcdef.", false},
        {".0123456789abcdef.wasm", false},
        {"hangman-1.0123456789abcdef.wasm", false},
        {"index.html", false},
    };
    for (const Name& name : names) {
        checks::Row named(name.name);
        CHECK_EQUAL(relay::contentNamed(name.name), name.content);
    }
}

TEST_CASE(mediaTypes)
{
    struct Row {
        const char* name;
        const char* type;
    };
    // Only the last ending counts, so "hangman.js.map" is no script, and capitals make no
    // difference. A name without an ending, or with an unlisted one, falls back to plain bytes.
    const Row rows[] = {
        {"hangman.0123456789abcdef.wasm", "application/wasm"},
        {"hangman.js", "text/javascript"},
        {"mask.woff", "font/woff"},
        {"index.html", "text/html"},
        {"hangman.css", "text/css"},
        {"hangman.svg", "image/svg+xml"},
        {"icon-192.png", "image/png"},
        {"manifest.webmanifest", "application/manifest+json"},
        {"wortliste.txt", "text/plain"},
        {"list.json", "application/json"},
        {"favicon.ico", "image/vnd.microsoft.icon"},
        {"INDEX.HTML", "text/html"},
        {"README", "application/octet-stream"},
        {"archive.tar", "application/octet-stream"},
        {"hangman.js.map", "application/octet-stream"},
    };
    for (const Row& row : rows) {
        checks::Row named(row.name);
        CHECK_EQUAL(std::string(relay::contentType(row.name)), std::string(row.type));
    }
}

TEST_CASE(acceptedCodingsAsServePyReadThem)
{
    struct Row {
        const char* header;
        std::vector<std::string> taken; // in order
    };
    // Names are trimmed and put in lowercase. A q must be a number above 0, so "0", "-1" and
    // nothing at all each drop the coding. It counts only directly after the name: "gzip;x=y;q=0"
    // is still taken, while in "gzip;q=1;x=y" the value is not a plain number and the coding is
    // dropped.
    const Row rows[] = {
        {"", {""}},
        {"gzip", {"gzip"}},
        {" GZip , br ", {"br", "gzip"}},
        {"gzip;q=0", {}},
        {"gzip;q=0.001", {"gzip"}},
        {"gzip;q= 0.5", {"gzip"}},
        {"gzip;q=-1", {}},
        {"gzip;q=", {}},
        {"gzip;q=1;x=y", {}},
        {"gzip;x=y;q=0", {"gzip"}},
        {"*;q=0.1, br;q=0", {"*"}},
    };
    for (const Row& row : rows) {
        checks::Row named(row.header);
        const std::set<std::string> taken = relay::acceptedCodings(row.header);
        // A std::set runs in sorted order, so the expected lists are alphabetical: " GZip , br "
        // gives "br" before "gzip" whatever the header's order.
        CHECK_EQUAL(std::vector<std::string>(taken.begin(), taken.end()), row.taken);
    }
}
