/*
 * Checks the SHA-256 code against fixed digests and against itself. The one-shot Sha256Hex and a
 * Sha256 object built with true must both give each expected digest. A default-built object must
 * give the same digest as the one built with true for the same irregular bytes, even when those
 * bytes arrive in two Add calls. Feeding a message in pieces, with cuts around the 64-byte block
 * size, must hash the same as feeding it whole.
 */
#include "core/format/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace vehiquo {
namespace {

// The standard's own examples, and lengths around the padding's block boundary.
TEST(Sha256, KnownDigests) {
  // Input is a std::string so that it can hold the million-byte case and inputs with zero bytes,
  // which a C string would end early.
  struct Case {
    std::string Input;
    const char* Digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string("\0\0", 2), "96a296d224f285c67bee93c30f8a309157f0daa35dc5b87e410b78630a09cfc7"},
  };
  for (const Case& c : cases) {
    // The failure message gives the input's size rather than its bytes, since one input is a
    // million bytes long and another is only zero bytes.
    EXPECT_EQ(Sha256Hex(c.Input), c.Digest) << c.Input.size() << " bytes";
    Sha256 portable(true);
    portable.Add(c.Input);
    EXPECT_EQ(portable.HexDigest(), c.Digest) << c.Input.size() << " bytes, portable";
  }
}

// The processor's SHA instructions, where there are any, give the portable rounds' digest
// for any bytes, however they arrive.
TEST(Sha256, TheProcessorsInstructionsAgreeWithThePortableRounds) {
  // A 32-bit xorshift generator with shifts 13, 17 and 5 fills the buffer. The bytes are
  // irregular, yet every run sees the same ones, so a failure can be repeated.
  std::string bytes(100000, '\0');
  std::uint32_t x = 2463534242U;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  // Sizes 63, 64 and 65 sit on either side of one 64-byte block, and 4103 is not a whole number of
  // blocks. Size 0 and the full 100000 bytes are the extremes.
  for (const std::size_t size : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                  std::size_t{4096 + 7}, bytes.size()}) {
    const std::string_view input = std::string_view(bytes).substr(0, size);
    Sha256 portable(true);
    portable.Add(input);
    Sha256 fast;
    // The default-built hash gets its input cut at size / 3. For 65 bytes that is 21 and then 44,
    // so the first block is completed inside the second Add. For size 0 both pieces are empty.
    fast.Add(input.substr(0, size / 3));
    fast.Add(input.substr(size / 3));
    EXPECT_EQ(fast.HexDigest(), portable.HexDigest()) << size << " bytes";
  }
}

TEST(Sha256, PiecesHashAsTheWhole) {
  const std::string whole(200, 'x');
  // A cut of 0 makes the first Add empty, and 199 leaves one byte for the second. The cuts 63, 64
  // and 65 put the split just before, on and just after the first block boundary.
  for (std::size_t cut : {0, 1, 63, 64, 65, 199}) {
    Sha256 hash;
    hash.Add(std::string_view(whole).substr(0, cut));
    hash.Add(std::string_view(whole).substr(cut));
    EXPECT_EQ(hash.HexDigest(), Sha256Hex(whole)) << cut;
  }
}

}  // namespace
}  // namespace vehiquo
