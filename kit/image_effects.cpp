// image_effects.cpp: bilinear resampling (plain, and AVX2 on x86), pictures loaded at the size
// they are drawn, the Gaussian kernel cache, the separable blur, the one-sixth-resolution texture
// blur and the colour desaturation.
//
// Called by the extension launcher for its frosted backdrop, by the extension list for its
// icons and by panels that grey out colours. Resampling and blurring may run on several threads at once on
// different images.
//
// The launcher blurs a full-screen capture on the tap that opens it, so the blur works on whole
// rows: a resampled picture is made of rows blended from two rows interpolated along x, and a
// blur pass adds whole rows (or whole runs of a row) weighted by one tap at a time. Each output
// value still comes from the same operations in the same order as the plain per-pixel rules, so
// the vectorised and the plain roads give the same bytes.
#include "kit/image_effects.hpp"

#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

// The vectorised road is written for x86 processors with AVX2; every other processor takes
// the plain road.
#if defined(__x86_64__) || defined(__i386__)
#define TIVSLATE_AVX2_RESAMPLER 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define TIVSLATE_AVX2_RESAMPLER 0
#endif

// The two roads must give the same bytes. A fused multiply-add rounds once where a multiply
// followed by an add rounds twice, so no product may be fused into a sum here, whatever the
// compiler's target flags allow.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace {

// ---------------------------------------------------------------------------------------------
// Bilinear resampling: the arithmetic both variants share

// Source coordinate of an output column or row, before clamping: (i + 0.5) * scale - 0.5.
float sourceCoordinate(int index, float scale) {
    return (static_cast<float>(index) + 0.5f) * scale - 0.5f;
}

// One channel of one output pixel. The row-wise road performs exactly these operations in this
// order: `top` and `bottom` are the values of its two interpolated rows.
std::uint8_t interpolateChannel(float p00, float p10, float p01, float p11, float fx, float fy) {
    const float gx = 1.0f - fx;
    const float gy = 1.0f - fy;
    const float top = gx * p00 + fx * p10;
    const float bottom = gx * p01 + fx * p11;
    const float value = gy * top + fy * bottom;
    return static_cast<std::uint8_t>(static_cast<int>(std::min(std::max(value, 0.0f), 255.0f)));
}

void interpolatePixel(const std::uint8_t* src, int srcW, int x0, int x1, int y0, int y1, float fx, float fy,
                      std::uint8_t* out) {
    const std::uint8_t* p00 = src + (static_cast<std::size_t>(y0) * srcW + x0) * 4;
    const std::uint8_t* p10 = src + (static_cast<std::size_t>(y0) * srcW + x1) * 4;
    const std::uint8_t* p01 = src + (static_cast<std::size_t>(y1) * srcW + x0) * 4;
    const std::uint8_t* p11 = src + (static_cast<std::size_t>(y1) * srcW + x1) * 4;
    for (int c = 0; c < 4; ++c)
        out[c] = interpolateChannel(p00[c], p10[c], p01[c], p11[c], fx, fy);
}

// ---------------------------------------------------------------------------------------------
// Blur arithmetic both roads share

// The blurred value of one channel. Channels are rounded to the nearest byte: a flat 200 comes
// out of the weighted sum as 199.99998, and truncating it would darken every pass by one level.
std::uint8_t blurredChannel(float acc, float inverse) {
    return static_cast<std::uint8_t>(static_cast<int>(std::clamp(acc * inverse, 0.0f, 255.0f) + 0.5f));
}

// One pixel of a pass along a line of `count` pixels `pixelStep` bytes apart. Taps that fall
// outside the line are skipped and the weights renormalised, so edges keep their brightness.
void blurPixel(const std::uint8_t* line, std::uint8_t* outLine, int i, int count, std::size_t pixelStep,
               const std::vector<float>& weights, int radius) {
    const int firstTap = std::max(0, radius - i);
    const int lastTap = std::min(2 * radius, count - 1 - i + radius);
    float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float wsum = 0.0f;
    for (int k = firstTap; k <= lastTap; ++k) {
        const float w = weights[static_cast<std::size_t>(k)];
        const std::uint8_t* p = line + static_cast<std::size_t>(i + k - radius) * pixelStep;
        for (int c = 0; c < 4; ++c)
            acc[c] += w * static_cast<float>(p[c]);
        wsum += w;
    }
    std::uint8_t* out = outLine + static_cast<std::size_t>(i) * pixelStep;
    if (wsum > 0.0f) {
        const float inverse = 1.0f / wsum;
        for (int c = 0; c < 4; ++c)
            out[c] = blurredChannel(acc[c], inverse);
    } else {
        std::memcpy(out, line + static_cast<std::size_t>(i) * pixelStep, 4);
    }
}

// ---------------------------------------------------------------------------------------------
// Row kernels: plain

// acc[m] += weight * src[m]
void accumulateRowPlain(float* acc, const std::uint8_t* src, float weight, std::size_t n) {
    for (std::size_t m = 0; m < n; ++m)
        acc[m] += weight * static_cast<float>(src[m]);
}

void finishBlurRowPlain(const float* acc, float inverse, std::uint8_t* dst, std::size_t n) {
    for (std::size_t m = 0; m < n; ++m)
        dst[m] = blurredChannel(acc[m], inverse);
}

// ---------------------------------------------------------------------------------------------
// Row kernels: AVX2

#if TIVSLATE_AVX2_RESAMPLER

__attribute__((target("avx2"))) void accumulateRowAvx2(float* acc, const std::uint8_t* src, float weight,
                                                       std::size_t n) {
    const __m256 w = _mm256_set1_ps(weight);
    std::size_t m = 0;
    for (; m + 8 <= n; m += 8) {
        const __m128i bytes = _mm_loadl_epi64(static_cast<const __m128i*>(static_cast<const void*>(src + m)));
        const __m256 values = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
        _mm256_storeu_ps(acc + m, _mm256_add_ps(_mm256_loadu_ps(acc + m), _mm256_mul_ps(w, values)));
    }
    accumulateRowPlain(acc + m, src + m, weight, n - m);
}

// Eight truncated values, already within 0..255, as eight bytes.
__attribute__((target("avx2"))) void storeBytes(std::uint8_t* dst, __m256 values) {
    const __m256i words = _mm256_cvttps_epi32(values);
    const __m128i halves =
        _mm_packus_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storel_epi64(static_cast<__m128i*>(static_cast<void*>(dst)), _mm_packus_epi16(halves, halves));
}

__attribute__((target("avx2"))) void finishBlurRowAvx2(const float* acc, float inverse, std::uint8_t* dst,
                                                       std::size_t n) {
    const __m256 inverseV = _mm256_set1_ps(inverse);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 top = _mm256_set1_ps(255.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    std::size_t m = 0;
    for (; m + 8 <= n; m += 8) {
        const __m256 scaled = _mm256_mul_ps(_mm256_loadu_ps(acc + m), inverseV);
        storeBytes(dst + m, _mm256_add_ps(_mm256_min_ps(_mm256_max_ps(scaled, zero), top), half));
    }
    finishBlurRowPlain(acc + m, inverse, dst + m, n - m);
}

#endif

// ---------------------------------------------------------------------------------------------
// The row-wise resampler's tables and scratch

// The source columns or rows of every output column or row, padded to a multiple of eight
// entries.
struct AxisTable {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    std::vector<float> fraction;
};

// Per thread, grown as needed and never shrunk, so repeated resampling and blurring do not
// allocate.
struct EffectScratch {
    AxisTable columns;
    AxisTable rows;
    // Two source rows interpolated along x, and which source row each holds.
    std::vector<float> interpolated[2];
    // Weighted sums of a blur pass, one row's worth.
    std::vector<float> sums;
    // The blur's picture between its passes.
    std::vector<std::uint8_t> across;
    // blurTexture's small picture, its blur and the blurred picture at full size.
    std::vector<std::uint8_t> small;
    std::vector<std::uint8_t> blurred;
    std::vector<std::uint8_t> full;
};

thread_local EffectScratch effectScratch;

template <typename T>
T* sized(std::vector<T>& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(size);
    return buffer.data();
}

#if TIVSLATE_AVX2_RESAMPLER

__attribute__((target("avx2"))) void fillAxisTable(AxisTable& table, int srcSize, int dstSize) {
    const std::size_t padded = (static_cast<std::size_t>(dstSize) + 7) / 8 * 8;
    sized(table.first, padded);
    sized(table.second, padded);
    sized(table.fraction, padded);
    const float scale = static_cast<float>(srcSize) / static_cast<float>(dstSize);
    const __m256 scaleV = _mm256_set1_ps(scale);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 last = _mm256_set1_ps(static_cast<float>(srcSize - 1));
    const __m256i lastI = _mm256_set1_epi32(srcSize - 1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (std::size_t i = 0; i < padded; i += 8) {
        const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(i)), step);
        __m256 coordinate =
            _mm256_sub_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(index), half), scaleV), half);
        coordinate = _mm256_min_ps(_mm256_max_ps(coordinate, zero), last);
        const __m256i first = _mm256_cvttps_epi32(coordinate);
        const __m256i second = _mm256_min_epi32(_mm256_add_epi32(first, one), lastI);
        const __m256 fraction = _mm256_sub_ps(coordinate, _mm256_cvtepi32_ps(first));
        _mm256_storeu_si256(static_cast<__m256i*>(static_cast<void*>(table.first.data() + i)), first);
        _mm256_storeu_si256(static_cast<__m256i*>(static_cast<void*>(table.second.data() + i)), second);
        _mm256_storeu_ps(table.fraction.data() + i, fraction);
    }
}

// The four channels of pixel x of the row, as floats.
__attribute__((target("avx2"))) __m128 pixelChannels(const std::uint8_t* row, std::int32_t x) {
    int word = 0;
    std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, 4);
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)));
}

// One source row interpolated along x for every output column: gx * P(x0) + fx * P(x1), each
// pixel's four channels at once.
__attribute__((target("avx2"))) void interpolateRowAvx2(const std::uint8_t* srcRow, const AxisTable& columns,
                                                        int dstW, float* out) {
    const __m128 one = _mm_set1_ps(1.0f);
    for (int j = 0; j < dstW; ++j) {
        const std::size_t column = static_cast<std::size_t>(j);
        const __m128 p0 = pixelChannels(srcRow, columns.first[column]);
        const __m128 p1 = pixelChannels(srcRow, columns.second[column]);
        const __m128 fx = _mm_set1_ps(columns.fraction[column]);
        const __m128 gx = _mm_sub_ps(one, fx);
        _mm_storeu_ps(out + column * 4, _mm_add_ps(_mm_mul_ps(gx, p0), _mm_mul_ps(fx, p1)));
    }
}

// Output row = gy * top + fy * bottom, clamped to 0..255 and truncated.
__attribute__((target("avx2"))) void blendRowsAvx2(const float* top, const float* bottom, float fy,
                                                   std::uint8_t* dst, std::size_t n) {
    const float gy = 1.0f - fy;
    const __m256 fyV = _mm256_set1_ps(fy);
    const __m256 gyV = _mm256_set1_ps(gy);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 limit = _mm256_set1_ps(255.0f);
    std::size_t m = 0;
    for (; m + 8 <= n; m += 8) {
        const __m256 value = _mm256_add_ps(_mm256_mul_ps(gyV, _mm256_loadu_ps(top + m)),
                                           _mm256_mul_ps(fyV, _mm256_loadu_ps(bottom + m)));
        storeBytes(dst + m, _mm256_min_ps(_mm256_max_ps(value, zero), limit));
    }
    for (; m < n; ++m) {
        const float value = gy * top[m] + fy * bottom[m];
        dst[m] = static_cast<std::uint8_t>(static_cast<int>(std::min(std::max(value, 0.0f), 255.0f)));
    }
}

#endif

// ---------------------------------------------------------------------------------------------
// Gaussian kernel cache

struct KernelKey {
    int radius = 0;
    long thousandths = 0;
    bool operator==(const KernelKey&) const = default;
};

struct KernelKeyHash {
    std::size_t operator()(const KernelKey& key) const {
        return (static_cast<std::size_t>(key.radius) * 1000003u) ^ static_cast<std::size_t>(key.thousandths);
    }
};

constexpr std::size_t kernelCacheLimit = 64;

struct KernelCache {
    std::shared_mutex lock;
    std::unordered_map<KernelKey, GaussianKernel, KernelKeyHash> kernels;
    // Keys in insertion order; the oldest leaves first.
    std::deque<KernelKey> order;
};

KernelCache kernelCache;

GaussianKernel buildKernel(int radius, double sigma) {
    const double s = sigma > 0 ? sigma : 1.0;
    const int taps = 2 * radius + 1;
    std::vector<float> weights(static_cast<std::size_t>(taps));
    double sum = 0.0;
    for (int i = 0; i < taps; ++i) {
        const double d = static_cast<double>(i - radius);
        const double w = std::exp(-(d * d) / (2.0 * s * s));
        weights[static_cast<std::size_t>(i)] = static_cast<float>(w);
        sum += w;
    }
    if (sum > 0) {
        const float scale = static_cast<float>(1.0 / sum);
        for (float& w : weights)
            w *= scale;
    }
    return std::make_shared<const std::vector<float>>(std::move(weights));
}

// ---------------------------------------------------------------------------------------------
// Separable blur

using AccumulateRow = void (*)(float*, const std::uint8_t*, float, std::size_t);
using FinishBlurRow = void (*)(const float*, float, std::uint8_t*, std::size_t);

struct BlurRoad {
    AccumulateRow accumulate = accumulateRowPlain;
    FinishBlurRow finish = finishBlurRowPlain;
};

BlurRoad blurRoad() {
#if TIVSLATE_AVX2_RESAMPLER
    if (processorHasAvx2()) return {accumulateRowAvx2, finishBlurRowAvx2};
#endif
    return {};
}

// The pass along rows. A pixel whose taps all lie inside the row is a run of whole taps: the run
// of every such pixel is summed tap by tap, in the order the per-pixel rule adds them, and the
// weights' sum is the same for all of them. The few pixels near the ends take the per-pixel rule.
void blurAcross(const std::uint8_t* src, std::uint8_t* dst, int w, int h, const std::vector<float>& weights,
                int radius, const BlurRoad& road) {
    const std::size_t pitch = static_cast<std::size_t>(w) * 4;
    const int inner = std::max(0, w - 2 * radius);
    const std::size_t innerValues = static_cast<std::size_t>(inner) * 4;
    float* sums = sized(effectScratch.sums, innerValues);
    float innerWeight = 0.0f;
    for (int k = 0; k <= 2 * radius; ++k)
        innerWeight += weights[static_cast<std::size_t>(k)];
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* line = src + static_cast<std::size_t>(y) * pitch;
        std::uint8_t* outLine = dst + static_cast<std::size_t>(y) * pitch;
        if (inner == 0 || !(innerWeight > 0.0f)) {
            for (int i = 0; i < w; ++i)
                blurPixel(line, outLine, i, w, 4, weights, radius);
            continue;
        }
        for (int i = 0; i < radius; ++i) {
            blurPixel(line, outLine, i, w, 4, weights, radius);
            blurPixel(line, outLine, w - 1 - i, w, 4, weights, radius);
        }
        std::fill(sums, sums + innerValues, 0.0f);
        for (int k = 0; k <= 2 * radius; ++k)
            road.accumulate(sums, line + static_cast<std::size_t>(k) * 4,
                            weights[static_cast<std::size_t>(k)], innerValues);
        road.finish(sums, 1.0f / innerWeight, outLine + static_cast<std::size_t>(radius) * 4, innerValues);
    }
}

// The pass along columns, a whole output row at a time: each tap adds a whole source row.
void blurDown(const std::uint8_t* src, std::uint8_t* dst, int w, int h, const std::vector<float>& weights,
              int radius, const BlurRoad& road) {
    const std::size_t pitch = static_cast<std::size_t>(w) * 4;
    float* sums = sized(effectScratch.sums, pitch);
    for (int y = 0; y < h; ++y) {
        const int firstTap = std::max(0, radius - y);
        const int lastTap = std::min(2 * radius, h - 1 - y + radius);
        std::fill(sums, sums + pitch, 0.0f);
        float wsum = 0.0f;
        for (int k = firstTap; k <= lastTap; ++k) {
            const float weight = weights[static_cast<std::size_t>(k)];
            road.accumulate(sums, src + static_cast<std::size_t>(y + k - radius) * pitch, weight, pitch);
            wsum += weight;
        }
        std::uint8_t* outLine = dst + static_cast<std::size_t>(y) * pitch;
        if (wsum > 0.0f)
            road.finish(sums, 1.0f / wsum, outLine, pitch);
        else
            std::memcpy(outLine, src + static_cast<std::size_t>(y) * pitch, pitch);
    }
}

// Both passes, from src into dst (w x h RGBA, no padding; they may not overlap).
void blurPixels(const std::uint8_t* src, std::uint8_t* dst, int w, int h, int radius, double sigma) {
    const GaussianKernel kernel = gaussianKernel(radius, sigma);
    const BlurRoad road = blurRoad();
    std::uint8_t* across = sized(effectScratch.across, static_cast<std::size_t>(w) * h * 4);
    blurAcross(src, across, w, h, *kernel, radius, road);
    blurDown(across, dst, w, h, *kernel, radius, road);
}

// Makes the pixels the texture's, through a new texture of their size.
void replaceTexture(KitTexture& texture, const sf::Image& image) {
    const sf::Vector2u size = image.getSize();
    sf::Texture replacement;
    if (!createTexture(replacement, size.x, size.y)) return;
    replacement.update(image);
    texture.texture.swap(replacement);
}

void resizePixelsBilinear(const std::uint8_t* src, int srcW, int srcH, std::uint8_t* dst, int dstW,
                          int dstH) {
    if (processorHasAvx2())
        resizePixelsBilinearVectorised(src, srcW, srcH, dst, dstW, dstH);
    else
        resizePixelsBilinearPlain(src, srcW, srcH, dst, dstW, dstH);
}

// The blur of w x h pixels written into a texture of that size: down to one sixth, both passes
// with radius ceiling(sigma x 2.5 / 6) and sigma / 6, and back up. Everything between the
// pixels and the texture runs on this thread's scratch buffers.
void writeBlurred(sf::Texture& target, const std::uint8_t* pixels, int w, int h, double sigma) {
    const int smallW = std::max(1, w / 6);
    const int smallH = std::max(1, h / 6);
    const bool resized = smallW != w || smallH != h;
    const std::size_t smallBytes = static_cast<std::size_t>(smallW) * smallH * 4;
    EffectScratch& scratch = effectScratch;
    if (resized) {
        resizePixelsBilinear(pixels, w, h, sized(scratch.small, smallBytes), smallW, smallH);
        pixels = scratch.small.data();
    }
    std::uint8_t* blurred = sized(scratch.blurred, smallBytes);
    blurPixels(pixels, blurred, smallW, smallH, static_cast<int>(std::ceil(sigma * 2.5 / 6.0)), sigma / 6.0);
    if (resized) {
        std::uint8_t* full = sized(scratch.full, static_cast<std::size_t>(w) * h * 4);
        resizePixelsBilinear(blurred, smallW, smallH, full, w, h);
        target.update(full);
    } else {
        target.update(blurred);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Bilinear resampling

void resizePixelsBilinearPlain(const std::uint8_t* src, int srcW, int srcH, std::uint8_t* dst, int dstW,
                               int dstH) {
    const float scaleX = static_cast<float>(srcW) / static_cast<float>(dstW);
    const float scaleY = static_cast<float>(srcH) / static_cast<float>(dstH);
    const float lastX = static_cast<float>(srcW - 1);
    const float lastY = static_cast<float>(srcH - 1);
    for (int i = 0; i < dstH; ++i) {
        const float sy = std::min(std::max(sourceCoordinate(i, scaleY), 0.0f), lastY);
        const int y0 = static_cast<int>(sy);
        const int y1 = std::min(y0 + 1, srcH - 1);
        const float fy = sy - static_cast<float>(y0);
        std::uint8_t* out = dst + static_cast<std::size_t>(i) * dstW * 4;
        for (int j = 0; j < dstW; ++j) {
            const float sx = std::min(std::max(sourceCoordinate(j, scaleX), 0.0f), lastX);
            const int x0 = static_cast<int>(sx);
            const int x1 = std::min(x0 + 1, srcW - 1);
            const float fx = sx - static_cast<float>(x0);
            interpolatePixel(src, srcW, x0, x1, y0, y1, fx, fy, out + static_cast<std::size_t>(j) * 4);
        }
    }
}

#if TIVSLATE_AVX2_RESAMPLER

// Each source row that an output row needs is interpolated along x once and kept while the
// next output row may need it too (rows go down the picture), then output rows are blends of
// two such rows.
__attribute__((target("avx2"))) void resizePixelsBilinearVectorised(const std::uint8_t* src, int srcW,
                                                                    int srcH, std::uint8_t* dst, int dstW,
                                                                    int dstH) {
    EffectScratch& scratch = effectScratch;
    fillAxisTable(scratch.columns, srcW, dstW);
    fillAxisTable(scratch.rows, srcH, dstH);
    const std::size_t rowValues = static_cast<std::size_t>(dstW) * 4;
    float* interpolated[2] = {sized(scratch.interpolated[0], rowValues),
                              sized(scratch.interpolated[1], rowValues)};
    int heldRow[2] = {-1, -1};
    // The source row interpolated, into the slot that does not hold `keep`.
    const auto rowOf = [&](int sourceRow, int keep) -> const float* {
        for (int slot = 0; slot < 2; ++slot)
            if (heldRow[slot] == sourceRow) return interpolated[slot];
        const int slot = heldRow[0] == keep ? 1 : 0;
        interpolateRowAvx2(src + static_cast<std::size_t>(sourceRow) * srcW * 4, scratch.columns, dstW,
                           interpolated[slot]);
        heldRow[slot] = sourceRow;
        return interpolated[slot];
    };
    for (int i = 0; i < dstH; ++i) {
        const std::size_t row = static_cast<std::size_t>(i);
        const int y0 = scratch.rows.first[row];
        const int y1 = scratch.rows.second[row];
        const float* top = rowOf(y0, y1);
        const float* bottom = rowOf(y1, y0);
        blendRowsAvx2(top, bottom, scratch.rows.fraction[row], dst + row * rowValues, rowValues);
    }
}

bool processorHasAvx2() {
    static const bool hasAvx2 = [] {
        if (__get_cpuid_max(0, nullptr) < 7) return false;
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        return (ebx & (1u << 5)) != 0;
    }();
    return hasAvx2;
}

#else

// The same bytes as the vectorised road would give, by the plain one.
void resizePixelsBilinearVectorised(const std::uint8_t* src, int srcW, int srcH, std::uint8_t* dst, int dstW,
                                    int dstH) {
    resizePixelsBilinearPlain(src, srcW, srcH, dst, dstW, dstH);
}

bool processorHasAvx2() {
    return false;
}

#endif

void resizeTextureBilinear(KitTexture& texture, int newW, int newH) {
    const sf::Vector2u size = texture.texture.getSize();
    if (size.x == 0 || size.y == 0 || newW <= 0 || newH <= 0) return;
    const sf::Image source = texture.texture.copyToImage();
    std::uint8_t* output = sized(effectScratch.full, static_cast<std::size_t>(newW) * newH * 4);
    resizePixelsBilinear(source.getPixelsPtr(), static_cast<int>(size.x), static_cast<int>(size.y), output,
                         newW, newH);
    replaceTexture(texture, makeImage(static_cast<unsigned>(newW), static_cast<unsigned>(newH), output));
}

// ---------------------------------------------------------------------------------------------
// Gaussian kernels and blur

GaussianKernel gaussianKernel(int radius, double sigma) {
    if (radius <= 0) return std::make_shared<const std::vector<float>>();
    const KernelKey key{radius, std::lround(sigma * 1000.0)};
    {
        std::shared_lock reading(kernelCache.lock);
        if (auto found = kernelCache.kernels.find(key); found != kernelCache.kernels.end())
            return found->second;
    }
    std::unique_lock writing(kernelCache.lock);
    if (auto found = kernelCache.kernels.find(key); found != kernelCache.kernels.end()) return found->second;
    GaussianKernel kernel = buildKernel(radius, sigma);
    kernelCache.kernels.emplace(key, kernel);
    kernelCache.order.push_back(key);
    while (kernelCache.order.size() > kernelCacheLimit) {
        kernelCache.kernels.erase(kernelCache.order.front());
        kernelCache.order.pop_front();
    }
    return kernel;
}

void blurImage(sf::Image& image, int radius, double sigma) {
    const sf::Vector2u size = image.getSize();
    if (radius <= 0 || size.x == 0 || size.y == 0) return;
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    std::uint8_t* blurred = sized(effectScratch.blurred, static_cast<std::size_t>(w) * h * 4);
    blurPixels(image.getPixelsPtr(), blurred, w, h, radius, sigma);
    image = makeImage(size.x, size.y, blurred);
}

void blurTexture(KitTexture& texture, double sigma) {
    if (sigma <= 0) return;
    const sf::Vector2u size = texture.texture.getSize();
    // An empty texture has nothing to blur and no size to return to.
    if (size.x == 0 || size.y == 0) return;
    const sf::Image source = texture.texture.copyToImage();
    writeBlurred(texture.texture, source.getPixelsPtr(), static_cast<int>(size.x), static_cast<int>(size.y),
                 sigma);
}

bool loadBlurredTexture(KitTexture& texture, const sf::Image& image, double sigma) {
    const sf::Vector2u size = image.getSize();
    if (size.x == 0 || size.y == 0) return false;
    // A texture of the size already is written over, not made again.
    if (texture.texture.getSize() != size && !createTexture(texture.texture, size.x, size.y)) return false;
    if (sigma > 0)
        writeBlurred(texture.texture, image.getPixelsPtr(), static_cast<int>(size.x),
                     static_cast<int>(size.y), sigma);
    else
        texture.texture.update(image);
    texture.tint = sf::Color(255, 255, 255, 255);
    return true;
}

bool loadTextureWithin(KitTexture& texture, const std::string& path, int side) {
    sf::Image image;
    if (!image.loadFromFile(path)) return false;
    const sf::Vector2u size = image.getSize();
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    const int longer = std::max(w, h);
    if (side > 0 && longer > side) {
        const int newW = std::max(1, w * side / longer);
        const int newH = std::max(1, h * side / longer);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(newW) * newH * 4);
        resizePixelsBilinear(image.getPixelsPtr(), w, h, pixels.data(), newW, newH);
        image = makeImage(static_cast<unsigned>(newW), static_cast<unsigned>(newH), pixels.data());
    }
    if (!texture.texture.loadFromImage(image)) return false;
    texture.tint = sf::Color(255, 255, 255, 255);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Colours

sf::Color desaturateColor(sf::Color color, float amount) {
    if (amount <= 0) return color;
    const auto grey =
        static_cast<std::uint8_t>(static_cast<int>(0.299 * color.r + 0.587 * color.g + 0.114 * color.b));
    if (amount >= 1) return sf::Color(grey, grey, grey, color.a);
    const float keep = 1.0f - amount;
    const auto mix = [&](std::uint8_t c) {
        return static_cast<std::uint8_t>(
            static_cast<int>(static_cast<float>(c) * keep + static_cast<float>(grey) * amount));
    };
    return sf::Color(mix(color.r), mix(color.g), mix(color.b), color.a);
}
