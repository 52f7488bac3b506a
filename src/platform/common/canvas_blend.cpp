/*
 * Blends runs of 0xAARRGGBB pixels over the canvas: one colour, opaque source pixels, or source
 * pixels with their own alpha. The public functions at the end hand the work to a table of kernels
 * picked once for the processor, and a scalar loop then finishes whatever the kernel reports as
 * not done. Lists of runs take a separate route, whose kernel completes the whole list itself and
 * may rewrite pixels beside a run with their old values. Scalar, SSE2 and AVX2 code must round
 * identically, or the picture would change with the processor and with the position of a pixel in
 * its run. Coverages and mod must lie in 0..255, since the sixteen-bit sums have no room for more.
 */
#include "platform/common/canvas_blend.h"

#include <algorithm>

#include "platform/screen.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Everything wide below depends on this macro; without it only the scalar loops are compiled and
// they do all the work.
#define CANVAS_X86 1
#endif

namespace canvasblend {

namespace {

void blendSolidScalar(std::uint32_t* out, int n, std::uint32_t colour, std::uint32_t a) {
    const SolidBlend solid(colour, a);
    for (int i = 0; i < n; ++i) out[i] = solid.over(out[i]);
}

// The alpha byte of in has no influence: blend() mixes only the three colour channels and sets the
// result's alpha itself.
void blendCopyScalar(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a) {
    for (int i = 0; i < n; ++i) out[i] = blend(out[i], in[i] | OpaqueBlack, a);
}

void blendTranslucentScalar(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t mod) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = divide255((in[i] >> 24) * mod);
        // Only alpha 255 with mod 255 gives 255 here (254 * 255 already rounds to 254), so the
        // pixel copied as it stands has alpha 0xFF and the canvas stays opaque.
        if (a == 255) {
            out[i] = in[i];
        } else if (a != 0) {
            out[i] = blend(out[i], in[i], a);
        }
    }
}

void blendSolidRunsEach(std::uint32_t* pixels, const RowRun* runs, int n, std::uint32_t colour, std::uint32_t a) {
    // row is already a pixel index, not a row number, so it is added without multiplying by the
    // width.
    for (int k = 0; k < n; ++k) blendSolid(pixels + runs[k].row + runs[k].x, runs[k].count, colour, a);
}

#if defined(CANVAS_X86)
// Four pixels at a time (SSE2, every x86-64 has it), with exactly the rounding of blend().
inline __m128i divide255x8(__m128i v) {
    // The largest input, 255 * 255 + 128 = 65153, and the later sum 65153 + 254 = 65407 both fit
    // sixteen unsigned bits. The shifts must therefore be logical, as an arithmetic one would
    // treat large values as negative.
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// a: coverage 0..255 in each 32-bit lane.
inline __m128i blend4(__m128i dst, __m128i src, __m128i a) {
    const __m128i zero = _mm_setzero_si128();
    // Copies each coverage into both halves of its 32-bit lane; the unpacking below doubles that
    // again, so all four channels of a pixel meet the same factor.
    const __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i aLo = _mm_unpacklo_epi32(a16, a16);
    const __m128i aHi = _mm_unpackhi_epi32(a16, a16);
    const __m128i full = _mm_set1_epi16(255);
    // Pixels 0 and 1, one channel per sixteen-bit lane; hi takes pixels 2 and 3. The two weights
    // add up to 255, so the sum never passes 65025. For a channel of 200 over 100 at coverage 64:
    // 200 * 64 + 100 * 191 = 31900, which divides to 125.
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), aLo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, aLo)));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), aHi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, aHi)));
    // The pack saturates, but the quotients are already 0..255, so it only narrows them and
    // restores the pixel order.
    const __m128i mixed = _mm_packus_epi16(divide255x8(lo), divide255x8(hi));
    return _mm_or_si128(mixed, _mm_set1_epi32(static_cast<int>(OpaqueBlack)));
}

// Each source pixel's own alpha scaled by mod, as divide255(alpha * mod).
inline __m128i coverage4(__m128i src, __m128i mod) {
    // A sixteen-bit multiply is enough: alpha and mod sit in the low half of each lane and their
    // product fits there, while the high halves are zero. Alpha 128 with mod 128 gives 16384 and
    // ends as coverage 64.
    __m128i a = _mm_mullo_epi16(_mm_srli_epi32(src, 24), mod);
    a = _mm_add_epi32(a, _mm_set1_epi32(128));
    return _mm_srli_epi32(_mm_add_epi32(a, _mm_srli_epi32(a, 8)), 8);
}

int blendSolidSse2(std::uint32_t* out, int n, std::uint32_t colour, std::uint32_t a) {
    const __m128i src = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i cover = _mm_set1_epi32(static_cast<int>(a));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(at, blend4(_mm_loadu_si128(at), src, cover));
    }
    // The number of pixels done, a multiple of four; the caller must finish the remaining 0 to 3.
    return i;
}

int blendCopySse2(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a) {
    const __m128i cover = _mm_set1_epi32(static_cast<int>(a));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(at, blend4(_mm_loadu_si128(at), src, cover));
    }
    return i;
}

int blendTranslucentSse2(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t mod) {
    const __m128i modv = _mm_set1_epi32(static_cast<int>(mod));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i a = coverage4(src, modv);
        // A group with no coverage at all is left without touching the canvas; sprites often have
        // such transparent stretches.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        // Full coverage in all four lanes means all four alphas are 255, so the source can be
        // stored without reading the canvas.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
            _mm_storeu_si128(at, src);
            continue;
        }
        // Mixed groups need no special lanes: coverage 0 gives back the canvas's colour and
        // coverage 255 the source's, exactly as the scalar branches do.
        _mm_storeu_si128(at, blend4(_mm_loadu_si128(at), src, a));
    }
    return i;
}

// Eight pixels at a time where the processor has AVX2: the same lanes as above, twice over.
#define CANVAS_AVX2 __attribute__((target("avx2")))

CANVAS_AVX2 inline __m256i divide255x16(__m256i v) {
    v = _mm256_add_epi16(v, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}

// Unpacking and packing work within each 128-bit half, so lo holds pixels 0, 1, 4, 5 and hi holds
// 2, 3, 6, 7. The pack undoes precisely that order; a step that crosses the halves in between
// would scramble the pixels.
CANVAS_AVX2 inline __m256i blend8(__m256i dst, __m256i src, __m256i a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a16 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i aLo = _mm256_unpacklo_epi32(a16, a16);
    const __m256i aHi = _mm256_unpackhi_epi32(a16, a16);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i lo =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, zero), aLo),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), _mm256_sub_epi16(full, aLo)));
    const __m256i hi =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, zero), aHi),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), _mm256_sub_epi16(full, aHi)));
    const __m256i mixed = _mm256_packus_epi16(divide255x16(lo), divide255x16(hi));
    return _mm256_or_si256(mixed, _mm256_set1_epi32(static_cast<int>(OpaqueBlack)));
}

CANVAS_AVX2 inline __m256i firstLanes(int count) {
    // A lane is all ones where its index is below count: count 3 selects lanes 0, 1 and 2. Masked
    // loads and stores look at the top bit of each lane.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

CANVAS_AVX2 inline __m256i coverage8(__m256i src, __m256i mod) {
    __m256i a = _mm256_mullo_epi16(_mm256_srli_epi32(src, 24), mod);
    a = _mm256_add_epi32(a, _mm256_set1_epi32(128));
    return _mm256_srli_epi32(_mm256_add_epi32(a, _mm256_srli_epi32(a, 8)), 8);
}

// Trails are short runs, so the last few pixels go through a masked load and
// store rather than one at a time.
CANVAS_AVX2 int blendSolidAvx2(std::uint32_t* out, int n, std::uint32_t colour, std::uint32_t a) {
    const __m256i src = _mm256_set1_epi32(static_cast<int>(colour));
    const __m256i cover = _mm256_set1_epi32(static_cast<int>(a));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(out + i);
        _mm256_storeu_si256(at, blend8(_mm256_loadu_si256(at), src, cover));
    }
    if (i < n) {
        const __m256i mask = firstLanes(n - i);
        int* at = reinterpret_cast<int*>(out + i);
        _mm256_maskstore_epi32(at, mask, blend8(_mm256_maskload_epi32(at, mask), src, cover));
        // The masked step finished the run, so the caller's scalar loop gets nothing to do.
        i = n;
    }
    return i;
}

CANVAS_AVX2 int blendCopyAvx2(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a) {
    const __m256i cover = _mm256_set1_epi32(static_cast<int>(a));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(out + i);
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(at, blend8(_mm256_loadu_si256(at), src, cover));
    }
    if (i < n) {
        const __m256i mask = firstLanes(n - i);
        int* at = reinterpret_cast<int*>(out + i);
        const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(in + i), mask);
        _mm256_maskstore_epi32(at, mask, blend8(_mm256_maskload_epi32(at, mask), src, cover));
        i = n;
    }
    return i;
}

CANVAS_AVX2 int blendTranslucentAvx2(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t mod) {
    const __m256i modv = _mm256_set1_epi32(static_cast<int>(mod));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(out + i);
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i a = coverage8(src, modv);
        // All 32 byte flags set read as -1 in a signed int, the counterpart of 0xFFFF for four
        // pixels.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, opaque)) == -1) {
            _mm256_storeu_si256(at, src);
            continue;
        }
        _mm256_storeu_si256(at, blend8(_mm256_loadu_si256(at), src, a));
    }
    if (i < n) {
        // Lanes past the end read as alpha 0 and are neither read nor written.
        const __m256i mask = firstLanes(n - i);
        int* at = reinterpret_cast<int*>(out + i);
        const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(in + i), mask);
        const __m256i a = coverage8(src, modv);
        // The tail has no shortcuts: lanes with coverage 0 are blended too, which writes back the
        // colour they had.
        _mm256_maskstore_epi32(at, mask, blend8(_mm256_maskload_epi32(at, mask), src, a));
        i = n;
    }
    return i;
}

// The colour's part of every blend of a run, src * a + 128 in sixteen-bit
// lanes, is the same for all its pixels; only the canvas's part is multiplied
// out per pixel. The sums and the rounding are blend()'s.
struct SolidShare8 {
    // One share vector serves both the low and the high pixels of a group, because every pixel
    // receives the same colour. share already includes the rounding 128, so the division after it
    // must not add it again.
    __m256i share, keep;
};

CANVAS_AVX2 inline SolidShare8 solidShare8(std::uint32_t colour, std::uint32_t a) {
    // All lanes hold the same colour, so widening the low half alone yields the channels for every
    // pixel.
    const __m256i wide = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), _mm256_setzero_si256());
    const __m256i share =
        _mm256_add_epi16(_mm256_mullo_epi16(wide, _mm256_set1_epi16(static_cast<short>(a))), _mm256_set1_epi16(128));
    return {share, _mm256_set1_epi16(static_cast<short>(255 - a))};
}

// (w + (w >> 8)) >> 8 and (w * 257) >> 16 agree for every sixteen-bit w, and the second is one multiply.
CANVAS_AVX2 inline __m256i divideShare8(__m256i w) { return _mm256_mulhi_epu16(w, _mm256_set1_epi16(257)); }

CANVAS_AVX2 inline __m256i blendShare8(__m256i dst, const SolidShare8& solid) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_add_epi16(solid.share, _mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), solid.keep));
    const __m256i hi = _mm256_add_epi16(solid.share, _mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), solid.keep));
    return _mm256_or_si256(_mm256_packus_epi16(divideShare8(lo), divideShare8(hi)),
                           _mm256_set1_epi32(static_cast<int>(OpaqueBlack)));
}

// Lanes [from, to) of eight, as two unaligned loads from a row of zeros and ones.
alignas(64) constexpr std::int32_t LaneEdges[24] = {0,  0,  0,  0,  0, 0, 0, 0, -1, -1, -1, -1,
                                                    -1, -1, -1, -1, 0, 0, 0, 0, 0,  0,  0,  0};

CANVAS_AVX2 inline __m256i lanesBetween(int from, int to) {
    // With from 2 the load starts at entry 6: two zeros, then ones, so lanes 2 and up. With to 5
    // the next load starts at entry 11: five ones, then zeros. Together they leave lanes 2, 3 and
    // 4. Both bounds must be 0..8, or the loads leave the table.
    const __m256i fromOn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(LaneEdges + 8 - from));
    const __m256i beforeTo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(LaneEdges + 16 - to));
    return _mm256_and_si256(fromOn, beforeTo);
}

// A run's last few pixels: all eight of the window are read and written, the
// ones outside the run written back as they were. Masked stores cost many
// times a plain one on some processors, and a trail is mostly such ends.
CANVAS_AVX2 inline void blendWindow(std::uint32_t* at, int from, int to, const SolidShare8& solid) {
    __m256i* window = reinterpret_cast<__m256i*>(at);
    const __m256i dst = _mm256_loadu_si256(window);
    // The select goes by the top bit of each byte, and since mask lanes are all ones or all zeros,
    // whole pixels are taken from one side or the other.
    _mm256_storeu_si256(window, _mm256_blendv_epi8(dst, blendShare8(dst, solid), lanesBetween(from, to)));
}

// The window stays on the run's row: near the right edge it reaches back left instead.
CANVAS_AVX2 inline void blendRowRun(std::uint32_t* row, int x, int end, const SolidShare8& solid) {
    for (; x + 8 <= end; x += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(row + x);
        _mm256_storeu_si256(at, blendShare8(_mm256_loadu_si256(at), solid));
    }
    if (x < end) {
        // Three pixels ending at the right edge get a window starting at ScreenWidth - 8, with
        // from 5 and to 8. The window may then cover pixels the loop above has just blended; the
        // mask keeps them from being blended twice. This relies on end being at most ScreenWidth
        // and the canvas being at least eight pixels wide.
        const int start = std::min(x, ScreenWidth - 8);
        blendWindow(row + start, x - start, end - start, solid);
    }
}

CANVAS_AVX2 void blendSolidRunsAvx2(std::uint32_t* pixels, const RowRun* runs, int n, std::uint32_t colour,
                                    std::uint32_t a) {
    const SolidShare8 solid = solidShare8(colour, a);
    // x and count are added as ints, so the end cannot wrap at sixteen bits. Runs go in list
    // order, and where two overlap the later one blends over the earlier one's result.
    for (int k = 0; k < n; ++k) blendRowRun(pixels + runs[k].row, runs[k].x, runs[k].x + runs[k].count, solid);
}

// The first three return how many pixels they finished from the start of the run, and the caller
// must do the rest. solidRuns returns nothing because it has to complete every run.
struct Kernels {
    int (*solid)(std::uint32_t*, int, std::uint32_t, std::uint32_t);
    int (*copy)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
    int (*translucent)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
    void (*solidRuns)(std::uint32_t*, const RowRun*, int, std::uint32_t, std::uint32_t);
};

// Chosen on first use, so no drawing done while statics are set up can find it empty.
const Kernels& kernels() {
    static const Kernels chosen = [] {
        // Needed before the query below, since this may run during static setup, ahead of the
        // runtime's own processor detection.
        __builtin_cpu_init();
        // Only the functions marked for AVX2 contain its instructions, so the program still starts
        // on processors without it; calling one there would stop it with an illegal instruction.
        if (__builtin_cpu_supports("avx2"))
            return Kernels{blendSolidAvx2, blendCopyAvx2, blendTranslucentAvx2, blendSolidRunsAvx2};
        // There is no SSE2 version for run lists: blendSolidRunsEach calls blendSolid for each
        // run, which comes back through this table for its kernel.
        return Kernels{blendSolidSse2, blendCopySse2, blendTranslucentSse2, blendSolidRunsEach};
    }();
    return chosen;
}
#endif

}  // namespace

// The wide kernels take whole groups of pixels and leave the rest to the scalar loops.
void blendSolid(std::uint32_t* out, int n, std::uint32_t colour, std::uint32_t a) {
    int done = 0;
#if defined(CANVAS_X86)
    done = kernels().solid(out, n, colour, a);
#endif
    // For 7 pixels SSE2 does 4 and leaves 3 here, while AVX2 does all 7 and this loop runs zero
    // times.
    blendSolidScalar(out + done, n - done, colour, a);
}

void blendSolidRuns(std::uint32_t* pixels, const RowRun* runs, int n, std::uint32_t colour, std::uint32_t a) {
    // At full coverage a blend returns the colour itself, so a plain fill gives the same pixels
    // without reading the canvas. The fill writes its value raw, which is why the alpha byte has
    // to be set in it.
    if (a == 255) {
        for (int k = 0; k < n; ++k) std::fill_n(pixels + runs[k].row + runs[k].x, runs[k].count, colour | OpaqueBlack);
        return;
    }
#if defined(CANVAS_X86)
    kernels().solidRuns(pixels, runs, n, colour | OpaqueBlack, a);
#else
    blendSolidRunsEach(pixels, runs, n, colour | OpaqueBlack, a);
#endif
}

// out and in must not partly overlap: the wide kernels read a whole group before writing it, so
// the result would depend on the group size.
void blendCopy(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t a) {
    int done = 0;
#if defined(CANVAS_X86)
    done = kernels().copy(out, in, n, a);
#endif
    blendCopyScalar(out + done, in + done, n - done, a);
}

void blendTranslucent(std::uint32_t* out, const std::uint32_t* in, int n, std::uint32_t mod) {
    int done = 0;
#if defined(CANVAS_X86)
    done = kernels().translucent(out, in, n, mod);
#endif
    // Both pointers advance by the same count, keeping each source pixel paired with its canvas
    // pixel. With mod 0 every coverage is 0 and the canvas keeps its colours.
    blendTranslucentScalar(out + done, in + done, n - done, mod);
}

}  // namespace canvasblend
