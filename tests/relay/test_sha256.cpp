// SHA-256 against the FIPS 180-4 examples, the NIST million-a vector and Python's hashlib at the
// lengths around a block's padding, whole and added in two pieces split at every place.

#include "check.h"
#include "sha256.h"

#include <string>

using relay::sha256Hex;

TEST_CASE(knownDigests)
{
    struct Row {
        std::string input;
        const char* digest;
    };
    const Row rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // The last length whose bit count fits in the same block, the first that does not, and
        // a block's edges.
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
    };
    for (const Row& row : rows) {
        checks::Row named(std::to_string(row.input.size()) + " bytes");
        CHECK_EQUAL(sha256Hex(row.input), std::string(row.digest));
    }
}

TEST_CASE(piecesGiveTheWholeDigest)
{
    for (const std::size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
        std::string input;
        for (std::size_t i = 0; i < size; ++i)
            input += static_cast<char>('a' + i % 26);
        const relay::Sha256::Digest whole = relay::sha256(input);
        for (std::size_t split = 0; split <= size; ++split) {
            checks::Row named(std::to_string(size) + " bytes split at " + std::to_string(split));
            relay::Sha256 hash;
            hash.add(std::string_view(input).substr(0, split));
            hash.add(std::string_view(input).substr(split));
            CHECK(hash.finish() == whole);
        }
    }
}
