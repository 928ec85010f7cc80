/*
 * Computes SHA-256 incrementally, with two interchangeable block functions: the portable rounds in
 * PortableBlock and, on GCC-compatible x86-64 builds, the processor's SHA instructions in
 * InstructionBlocks. Each Sha256 decides once, in its constructor, which one to use. Add buffers
 * partial input in pending_ and passes whole 64-byte blocks to Blocks, which dispatches to the
 * chosen function. HexDigest pads the message through Add itself and then reads state_ out as hex,
 * so it must follow the last Add.
 */
#include "core/format/sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
// Only GCC-compatible compilers targeting x86-64 build the instruction path; elsewhere only the
// portable rounds exist.
#define VEHIQUO_SHA_INSTRUCTIONS 1
#endif

namespace vehiquo {

namespace {

// One constant is added per round. InstructionBlocks loads them four at a time, so both paths
// depend on this order.
constexpr std::array<std::uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Every call here passes n between 2 and 25, so neither shift reaches 32.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) noexcept {
  return (x >> n) | (x << (32 - n));
}

// Handles one 64-byte block. The first 16 words are read big-endian and the other 48 are derived
// from earlier ones. The 64 rounds then work on copies of the state, with all sums mod 2^32
// through unsigned wrap.
void PortableBlock(std::array<std::uint32_t, 8>& state, const unsigned char* block) noexcept {
  std::array<std::uint32_t, 64> w{};
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state;
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
  // The block ends by adding the working values back into the state.
  for (int i = 0; i < 8; ++i) state[i] += add[i];
}

#ifdef VEHIQUO_SHA_INSTRUCTIONS
// Asked of the processor itself: clang's __builtin_cpu_supports knows no "sha", and both
// compilers (MinGW's too) ship <cpuid.h>. SHA uses the XMM registers only, which every
// x86-64 system saves, so no question to the operating system is needed.
bool HasShaInstructions() noexcept {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  constexpr unsigned kSsse3 = 1U << 9, kSse41 = 1U << 19;
  // The instruction path also uses SSSE3's byte shuffle and SSE4.1's blend, so both bits must be
  // set before leaf 7 is asked about SHA.
  if ((ecx & kSsse3) == 0 || (ecx & kSse41) == 0) return false;
  constexpr unsigned kSha = 1U << 29;
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & kSha) != 0;
}

// The x86 SHA extensions: about five times the portable rounds, which matters when a
// transaction hashes a text table of tens of megabytes before and after.
__attribute__((target("sha,sse4.1"))) void InstructionBlocks(std::array<std::uint32_t, 8>& state,
                                                              const unsigned char* data,
                                                              std::size_t count) noexcept {
  // The shuffle that orders each loaded word's bytes the way PortableBlock reads them.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The instructions keep the state as ABEF and CDGH.
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  // These steps regroup state_'s a..h into abef and cdgh, the order the comment above names. The
  // lines after the loop undo this, so state_ keeps one layout whichever path ran.
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  // One pass per block; the state stays in registers between blocks.
  for (; count > 0; --count, data += 64) {
    const __m128i abefBefore = abef;
    const __m128i cdghBefore = cdgh;
    __m128i w[16];
#pragma GCC unroll 16
    // Each g covers four rounds. Groups 0 to 3 are loaded from the block, and later groups are
    // derived from the four before with msg1/msg2. Each sha256rnds2 does two rounds; the 0x0E
    // shuffle moves k's upper two words down for the second call.
    for (int g = 0; g < 16; ++g) {
      if (g < 4)
        w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), byteSwap);
      else
        w[g] = _mm_sha256msg2_epu32(
            _mm_add_epi32(_mm_sha256msg1_epu32(w[g - 4], w[g - 3]), _mm_alignr_epi8(w[g - 1], w[g - 2], 4)),
            w[g - 1]);
      __m128i k = _mm_add_epi32(w[g], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
      k = _mm_shuffle_epi32(k, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
    }
    // Adding the saved values ends the block, as the last loop of PortableBlock does.
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}
#endif

}  // namespace

// accelerated_ is fixed for the object's life; portable = true forces the portable rounds even on
// a processor with SHA.
Sha256::Sha256(bool portable) noexcept
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
#ifdef VEHIQUO_SHA_INSTRUCTIONS
      accelerated_(!portable && HasShaInstructions()) {
}
#else
      accelerated_(false) {
  (void)portable;
}
#endif

void Sha256::Blocks(const unsigned char* data, std::size_t count) noexcept {
#ifdef VEHIQUO_SHA_INSTRUCTIONS
  if (accelerated_) {
    InstructionBlocks(state_, data, count);
    return;
  }
#endif
  for (; count > 0; --count, data += 64) PortableBlock(state_, data);
}

// Completes a started block first, stopping if the input runs out before 64 bytes. Then whole
// blocks go straight from the input, and the rest (0 to 63 bytes) is buffered. Example: with 10
// bytes pending, adding 100 completes the block with 54, and the remaining 46 are buffered.
void Sha256::Add(std::string_view bytes) noexcept {
  totalBytes_ += bytes.size();
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  if (pendingSize_ > 0) {
    const std::size_t take = std::min(left, pending_.size() - pendingSize_);
    std::memcpy(pending_.data() + pendingSize_, data, take);
    pendingSize_ += take;
    data += take;
    left -= take;
    if (pendingSize_ < pending_.size()) return;
    Blocks(pending_.data(), 1);
    pendingSize_ = 0;
  }
  const std::size_t whole = left / 64;
  Blocks(data, whole);
  data += 64 * whole;
  left -= 64 * whole;
  std::memcpy(pending_.data(), data, left);
  pendingSize_ = left;
}

std::string Sha256::HexDigest() noexcept {
  // The length is taken before padding, because the padding goes through Add and raises
  // totalBytes_.
  const std::uint64_t bits = totalBytes_ * 8;
  const unsigned char one = 0x80;
  Add(std::string_view(reinterpret_cast<const char*>(&one), 1));
  const unsigned char zero = 0;
  while (pendingSize_ != 56) Add(std::string_view(reinterpret_cast<const char*>(&zero), 1));
  std::array<unsigned char, 8> length{};
  for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  // The big-endian bit length completes the final block, so pendingSize_ returns to 0.
  Add(std::string_view(reinterpret_cast<const char*>(length.data()), length.size()));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  // Each of the eight words becomes 8 digits, most significant first.
  for (const std::uint32_t word : state_)
    for (int shift = 28; shift >= 0; shift -= 4) hex.push_back(kHex[(word >> shift) & 0xF]);
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.Add(bytes);
  return hash.HexDigest();
}

}  // namespace vehiquo
