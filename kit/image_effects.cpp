// image_effects.cpp: bilinear resampling (plain, and AVX2 on x86), the Gaussian kernel cache, the
// separable blur, the one-sixth-resolution texture blur and the colour desaturation.
//
// Called by the extension launcher for its frosted backdrop and by panels that grey out
// colours. Resampling and blurring may run on several threads at once on different images.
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

// The vectorised resampler is written for x86 processors with AVX2; every other processor takes
// the plain road.
#if defined(__x86_64__) || defined(__i386__)
#define TIVSLATE_AVX2_RESAMPLER 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define TIVSLATE_AVX2_RESAMPLER 0
#endif

// The two resamplers must give the same bytes. A fused multiply-add rounds once where a
// multiply followed by an add rounds twice, so no product may be fused into a sum here,
// whatever the compiler's target flags allow.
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

// One channel of one output pixel. The vectorised loop performs exactly these operations in
// this order on eight pixels at once.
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

#if TIVSLATE_AVX2_RESAMPLER

// The precomputed source columns or rows of the vectorised resampler, padded to a multiple
// of eight entries.
struct AxisTable {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    std::vector<float> fraction;
};

// Per thread, grown as needed and never shrunk, so repeated resampling does not allocate.
struct ResampleScratch {
    AxisTable columns;
    AxisTable rows;
};

thread_local ResampleScratch resampleScratch;

__attribute__((target("avx2"))) void fillAxisTable(AxisTable& table, int srcSize, int dstSize) {
    const std::size_t padded = (static_cast<std::size_t>(dstSize) + 7) / 8 * 8;
    if (table.first.size() < padded) {
        table.first.resize(padded);
        table.second.resize(padded);
        table.fraction.resize(padded);
    }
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

__attribute__((target("avx2"))) __m256 channelOf(__m256i pixels, int shift) {
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(pixels, shift), _mm256_set1_epi32(0xFF)));
}

__attribute__((target("avx2"))) __m256i interpolateChannel8(__m256i p00, __m256i p10, __m256i p01,
                                                            __m256i p11, __m256 fx, __m256 gx, __m256 fy,
                                                            __m256 gy, int shift) {
    const __m256 top =
        _mm256_add_ps(_mm256_mul_ps(gx, channelOf(p00, shift)), _mm256_mul_ps(fx, channelOf(p10, shift)));
    const __m256 bottom =
        _mm256_add_ps(_mm256_mul_ps(gx, channelOf(p01, shift)), _mm256_mul_ps(fx, channelOf(p11, shift)));
    const __m256 value = _mm256_add_ps(_mm256_mul_ps(gy, top), _mm256_mul_ps(fy, bottom));
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(value, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_slli_epi32(_mm256_cvttps_epi32(clamped), shift);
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

// One pass along rows (step 4, count = width) or columns (step = row pitch, count = height).
// Taps that fall outside the line are skipped and the weights renormalised, so edges keep
// their brightness. Channels are rounded to the nearest byte: a flat 200 comes out of the
// weighted sum as 199.99998, and truncating it would darken every pass by one level.
void blurPass(const std::uint8_t* src, std::uint8_t* dst, int lines, int count, std::size_t lineStep,
              std::size_t pixelStep, const std::vector<float>& weights, int radius) {
    for (int line = 0; line < lines; ++line) {
        const std::uint8_t* srcLine = src + line * lineStep;
        std::uint8_t* dstLine = dst + line * lineStep;
        for (int i = 0; i < count; ++i) {
            const int firstTap = std::max(0, radius - i);
            const int lastTap = std::min(2 * radius, count - 1 - i + radius);
            float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float wsum = 0.0f;
            for (int k = firstTap; k <= lastTap; ++k) {
                const float w = weights[static_cast<std::size_t>(k)];
                const std::uint8_t* p = srcLine + static_cast<std::size_t>(i + k - radius) * pixelStep;
                for (int c = 0; c < 4; ++c)
                    acc[c] += w * static_cast<float>(p[c]);
                wsum += w;
            }
            std::uint8_t* out = dstLine + static_cast<std::size_t>(i) * pixelStep;
            if (wsum > 0.0f) {
                const float inverse = 1.0f / wsum;
                for (int c = 0; c < 4; ++c)
                    out[c] = static_cast<std::uint8_t>(
                        static_cast<int>(std::clamp(acc[c] * inverse, 0.0f, 255.0f) + 0.5f));
            } else {
                std::memcpy(out, srcLine + static_cast<std::size_t>(i) * pixelStep, 4);
            }
        }
    }
}

// Makes the pixels the texture's, through a new texture of their size.
void replaceTexture(KitTexture& texture, const sf::Image& image) {
    const sf::Vector2u size = image.getSize();
    sf::Texture replacement;
    if (!createTexture(replacement, size.x, size.y)) return;
    replacement.update(image);
    texture.texture.swap(replacement);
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

__attribute__((target("avx2"))) void resizePixelsBilinearVectorised(const std::uint8_t* src, int srcW,
                                                                    int srcH, std::uint8_t* dst, int dstW,
                                                                    int dstH) {
    AxisTable& columns = resampleScratch.columns;
    AxisTable& rows = resampleScratch.rows;
    fillAxisTable(columns, srcW, dstW);
    fillAxisTable(rows, srcH, dstH);

    // Pixels are gathered as 32-bit words: byte c of a word is channel c on this
    // little-endian processor.
    const int* words = static_cast<const int*>(static_cast<const void*>(src));
    const __m256 one = _mm256_set1_ps(1.0f);
    const int wholeBlocks = dstW / 8 * 8;
    for (int i = 0; i < dstH; ++i) {
        const int y0 = rows.first[static_cast<std::size_t>(i)];
        const int y1 = rows.second[static_cast<std::size_t>(i)];
        const float fy = rows.fraction[static_cast<std::size_t>(i)];
        const __m256i row0 = _mm256_set1_epi32(y0 * srcW);
        const __m256i row1 = _mm256_set1_epi32(y1 * srcW);
        const __m256 fyV = _mm256_set1_ps(fy);
        const __m256 gyV = _mm256_sub_ps(one, fyV);
        std::uint8_t* out = dst + static_cast<std::size_t>(i) * dstW * 4;
        for (int j = 0; j < wholeBlocks; j += 8) {
            const __m256i x0 = _mm256_loadu_si256(
                static_cast<const __m256i*>(static_cast<const void*>(columns.first.data() + j)));
            const __m256i x1 = _mm256_loadu_si256(
                static_cast<const __m256i*>(static_cast<const void*>(columns.second.data() + j)));
            const __m256 fx = _mm256_loadu_ps(columns.fraction.data() + j);
            const __m256 gx = _mm256_sub_ps(one, fx);
            const __m256i p00 = _mm256_i32gather_epi32(words, _mm256_add_epi32(row0, x0), 4);
            const __m256i p10 = _mm256_i32gather_epi32(words, _mm256_add_epi32(row0, x1), 4);
            const __m256i p01 = _mm256_i32gather_epi32(words, _mm256_add_epi32(row1, x0), 4);
            const __m256i p11 = _mm256_i32gather_epi32(words, _mm256_add_epi32(row1, x1), 4);
            __m256i result = interpolateChannel8(p00, p10, p01, p11, fx, gx, fyV, gyV, 0);
            result = _mm256_or_si256(result, interpolateChannel8(p00, p10, p01, p11, fx, gx, fyV, gyV, 8));
            result = _mm256_or_si256(result, interpolateChannel8(p00, p10, p01, p11, fx, gx, fyV, gyV, 16));
            result = _mm256_or_si256(result, interpolateChannel8(p00, p10, p01, p11, fx, gx, fyV, gyV, 24));
            _mm256_storeu_si256(
                static_cast<__m256i*>(static_cast<void*>(out + static_cast<std::size_t>(j) * 4)), result);
        }
        for (int j = wholeBlocks; j < dstW; ++j) {
            const std::size_t column = static_cast<std::size_t>(j);
            interpolatePixel(src, srcW, columns.first[column], columns.second[column], y0, y1,
                             columns.fraction[column], fy, out + column * 4);
        }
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
    const int srcW = static_cast<int>(size.x);
    const int srcH = static_cast<int>(size.y);
    const std::size_t bytes = static_cast<std::size_t>(newW) * newH * 4;

    sf::Image resized;
    if (processorHasAvx2()) {
        // The vectorised road keeps its output buffer per thread, so a frame that blurs the
        // backdrop again does not allocate again.
        thread_local std::vector<std::uint8_t> output;
        if (output.size() < bytes) output.resize(bytes);
        resizePixelsBilinearVectorised(source.getPixelsPtr(), srcW, srcH, output.data(), newW, newH);
        resized = makeImage(static_cast<unsigned>(newW), static_cast<unsigned>(newH), output.data());
    } else {
        std::vector<std::uint8_t> output(bytes);
        resizePixelsBilinearPlain(source.getPixelsPtr(), srcW, srcH, output.data(), newW, newH);
        resized = makeImage(static_cast<unsigned>(newW), static_cast<unsigned>(newH), output.data());
    }
    replaceTexture(texture, resized);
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
    const GaussianKernel kernel = gaussianKernel(radius, sigma);
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    const std::size_t pitch = static_cast<std::size_t>(w) * 4;
    const std::size_t bytes = pitch * h;

    std::vector<std::uint8_t> across(bytes);
    std::vector<std::uint8_t> down(bytes);
    blurPass(image.getPixelsPtr(), across.data(), h, w, pitch, 4, *kernel, radius);
    blurPass(across.data(), down.data(), w, h, 4, pitch, *kernel, radius);
    image = makeImage(size.x, size.y, down.data());
}

void blurTexture(KitTexture& texture, double sigma) {
    if (sigma <= 0) return;
    const sf::Vector2u size = texture.texture.getSize();
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    // An empty texture has nothing to blur and no size to return to.
    if (w == 0 || h == 0) return;
    const int smallW = std::max(1, w / 6);
    const int smallH = std::max(1, h / 6);
    if (smallW != w || smallH != h) resizeTextureBilinear(texture, smallW, smallH);

    sf::Image image = texture.texture.copyToImage();
    blurImage(image, static_cast<int>(std::ceil(sigma * 2.5 / 6.0)), sigma / 6.0);
    replaceTexture(texture, image);

    if (smallW != w || smallH != h) resizeTextureBilinear(texture, w, h);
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
