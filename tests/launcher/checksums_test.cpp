// CRC-32, SHA-1 and SHA-256 against their published vectors, and the two
// hashes against OpenSSL's for every short length and a large random buffer.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "launcher/rom_checksums.h"

namespace {

// The pointer belongs to the string and is valid only while that string lives unchanged; callers
// pass the length separately.
const uint8_t *bytes_of(const std::string &text) { return (const uint8_t *)text.data(); }

// 32 digest bytes make 64 hex digits plus the terminator, hence 65. Returning copies the local
// buffer into a std::string.
std::string sha256_hex(const uint8_t *data, size_t size) {
    uint8_t digest[32];
    sha256_compute(data, size, digest);
    char hex[65];
    zel_hex_lower(digest, 32, hex);
    return hex;
}

// Goes through sha1_hex instead of zel_hex_lower, so the SHA-1 cases check that formatter too; 20
// bytes need 40 digits plus a terminator.
std::string sha1_hex_of(const uint8_t *data, size_t size) {
    uint8_t digest[20];
    sha1_compute(data, size, digest);
    char hex[41];
    sha1_hex(digest, hex);
    return hex;
}

// The buffers fit the largest OpenSSL digest, and EVP_Digest reports the real length, so only the
// bytes it wrote become hex.
std::string openssl_hex(const EVP_MD *md, const uint8_t *data, size_t size) {
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(data, size, digest, &length, md, nullptr);
    char hex[2 * EVP_MAX_MD_SIZE + 1];
    zel_hex_lower(digest, length, hex);
    return hex;
}

} // namespace

TEST(Checksums, PublishedVectors) {
    EXPECT_EQ(crc32_compute(bytes_of("123456789"), 9), 0xCBF43926u);
    EXPECT_EQ(crc32_compute(nullptr, 0), 0u);
    // These 56 bytes need 9 more for the padding byte and the 64-bit length. That makes 65, so the
    // padding spills into a second 64-byte block.
    const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    struct Case {
        std::string message, sha256, sha1;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {two_blocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sha256_hex(bytes_of(c.message), c.message.size()), c.sha256) << c.message;
        EXPECT_EQ(sha1_hex_of(bytes_of(c.message), c.message.size()), c.sha1) << c.message;
    }
}

TEST(Checksums, HashesEqualOpenSslForEveryShortLengthAndOneMebibyte) {
    // A fixed seed gives the same bytes on every run, so a failing length can be reproduced.
    std::mt19937 random(27);
    std::vector<uint8_t> data(1 << 20);
    for (uint8_t &b : data) b = (uint8_t)random();
    // The range crosses several padding boundaries: 55 bytes still fit one block with their
    // padding (55 + 9 = 64), while 56 need two.
    for (size_t length = 0; length <= 300; length++) {
        // ASSERT stops at the first length that differs instead of reporting hundreds of follow-on
        // failures.
        ASSERT_EQ(sha256_hex(data.data(), length), openssl_hex(EVP_sha256(), data.data(), length))
            << length;
        ASSERT_EQ(sha1_hex_of(data.data(), length), openssl_hex(EVP_sha1(), data.data(), length))
            << length;
    }
    EXPECT_EQ(sha256_hex(data.data(), data.size()), openssl_hex(EVP_sha256(), data.data(), data.size()));
    EXPECT_EQ(sha1_hex_of(data.data(), data.size()), openssl_hex(EVP_sha1(), data.data(), data.size()));
}
