// kit_image_effects_test.cpp: the bilinear resamplers, the Gaussian kernel cache, the blur of
// images and textures, and the colour desaturation.
#include "kit/image_effects.hpp"
#include "kit/sfml_compat.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The same seed gives the same pixels on each run, so a failure can be repeated. The distribution
// draws int because the standard does not allow it for 8-bit types, and the values are narrowed
// afterwards.
std::vector<std::uint8_t> randomPixels(int w, int h, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (auto& p : pixels)
        p = static_cast<std::uint8_t>(byte(random));
    return pixels;
}

// Runs the plain resampler on tightly packed RGBA rows and returns its output. The tests use it as
// the reference for the vectorised one and for the texture blur, so its own results are pinned by
// hand-computed values.
std::vector<std::uint8_t> resizedPlain(const std::vector<std::uint8_t>& src, int w, int h, int newW,
                                       int newH) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(newW) * newH * 4);
    resizePixelsBilinearPlain(src.data(), w, h, out.data(), newW, newH);
    return out;
}

// The blur as its rules read, one pixel and one tap at a time: taps outside the line are
// skipped, the weights renormalised, each channel rounded.
std::vector<std::uint8_t> blurredByTheRule(const std::vector<std::uint8_t>& src, int w, int h, int radius,
                                           double sigma) {
    const std::vector<float>& weights = *gaussianKernel(radius, sigma);
    // Each pass writes to a fresh buffer. Written in place, later pixels would read neighbours
    // that are already blurred.
    const auto pass = [&](const std::vector<std::uint8_t>& in, bool alongRows) {
        std::vector<std::uint8_t> out(in.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float acc[4] = {0, 0, 0, 0};
                float wsum = 0;
                // Tap k = radius lies on the pixel itself: with radius 5, k = 0 reads five pixels
                // before it and k = 10 five after. The radius must be at least 1, since the kernel
                // for 0 has no weights to read.
                for (int k = 0; k <= 2 * radius; ++k) {
                    const int sx = alongRows ? x + k - radius : x;
                    const int sy = alongRows ? y : y + k - radius;
                    // A skipped tap adds neither colour nor weight. At x = 0 with radius 5, taps 0
                    // to 4 fall away and six weights remain, whose sum then divides the colour;
                    // without that, borders would darken.
                    if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
                    const std::size_t at = (static_cast<std::size_t>(sy) * w + sx) * 4;
                    for (int c = 0; c < 4; ++c)
                        acc[c] += weights[static_cast<std::size_t>(k)] * static_cast<float>(in[at + c]);
                    wsum += weights[static_cast<std::size_t>(k)];
                }
                const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
                // The clamp comes before the half is added, so the largest value is 255.5 and the
                // cast cuts it to 255. Multiplying by the reciprocal is part of the rule too:
                // OddSizesMatchTheRules compares bytes exactly, and a plain division can round
                // differently.
                for (int c = 0; c < 4; ++c)
                    out[at + c] = static_cast<std::uint8_t>(
                        static_cast<int>(std::clamp(acc[c] * (1.0f / wsum), 0.0f, 255.0f) + 0.5f));
            }
        return out;
    };
    // Rows first, then columns, with a rounding to bytes in between. Swapping the passes can
    // change single bytes.
    return pass(pass(src, true), false);
}

// A board-like picture: a dark ground, light strokes with hard edges, a gradient, and noise
// in one corner.
std::vector<std::uint8_t> boardPicture(int w, int h) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    std::mt19937 random(11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            // The cells are 37 by 23 pixels, and those whose column and row add up to a multiple
            // of 5 are light. The second term adds a slanted band along x = 2y, so there are edges
            // that follow neither axis.
            const bool stroke = (x / 37 + y / 23) % 5 == 0 || std::abs(x - 2 * y) < 6;
            // Red climbs from 30 at the left to 89 at the right and blue from 30 to 119 going
            // down, slow slopes on which a rounding error would show.
            p[0] = stroke ? 250 : static_cast<std::uint8_t>(30 + x * 60 / w);
            p[1] = stroke ? 240 : 30;
            p[2] = stroke ? 200 : static_cast<std::uint8_t>(30 + y * 90 / h);
            p[3] = 255;
            // Noise replaces whatever was drawn in the top left corner, 240 by 135 pixels of a
            // full HD picture, but leaves alpha at 255.
            if (x < w / 8 && y < h / 8)
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(random());
        }
    return pixels;
}

// Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and so compiles only in void
// functions. After a failed load the caller still gets a texture and runs on.
KitTexture flatTexture(unsigned w, unsigned h, sf::Color color) {
    sf::Image image = makeImage(w, h, color);
    KitTexture texture;
    EXPECT_TRUE(texture.texture.loadFromImage(image));
    texture.tint = sf::Color::White;
    return texture;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Resampling

TEST(BilinearResize, VariantsAgreeBitForBit) {
    // The vectorised resampler needs AVX2 instructions, and a processor without them would stop
    // the whole test program, so the check has to come before the first call.
    if (!processorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    struct Case {
        int w, h, newW, newH;
    };
    // Covers shrinking and enlarging, unchanged size, single pixels, single rows and columns, and
    // widths that are no multiple of 8, where a vector loop has a remainder to finish.
    const Case cases[] = {
        {1920, 1080, 320, 180}, {320, 180, 1920, 1080}, {37, 23, 101, 59}, {101, 59, 37, 23}, {1, 1, 9, 7},
        {9, 7, 1, 1},           {1, 13, 17, 3},         {8, 8, 16, 16},    {16, 16, 8, 8},    {13, 1, 5, 1},
        {7, 5, 7, 5},           {3, 3, 1000, 2},        {640, 2, 15, 31},
    };
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.newW << "x" << c.newH);
        const auto src = randomPixels(c.w, c.h, seed++);
        const auto plain = resizedPlain(src, c.w, c.h, c.newW, c.newH);
        // Poisoned output, so a pixel the vectorised road forgets shows up.
        std::vector<std::uint8_t> vectorised(plain.size(), 0xA5);
        resizePixelsBilinearVectorised(src.data(), c.w, c.h, vectorised.data(), c.newW, c.newH);
        // Equality without tolerance: the two resamplers are meant to be interchangeable, so the
        // choice of processor must not change a picture.
        ASSERT_EQ(plain, vectorised);
    }
}

TEST(BilinearResize, VariantsAgreeOnSeveralThreadsAtOnce) {
    if (!processorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<std::thread> threads;
    // One slot per thread, so the counters need no lock. The threads only count, and the check
    // waits until they have finished.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &mismatches] {
            for (int round = 0; round < 20; ++round) {
                // The sizes differ from thread to thread and round to round, so working memory
                // shared between calls would be caught with the wrong dimensions. The output width
                // stays positive: its smallest value is 40 - 19 - 3 = 18.
                const int w = 5 + 7 * t + round, h = 3 + round;
                const int newW = 40 - round - t, newH = 11 + 2 * t;
                const auto src = randomPixels(w, h, static_cast<std::uint32_t>(100 * t + round));
                std::vector<std::uint8_t> vectorised(static_cast<std::size_t>(newW) * newH * 4);
                resizePixelsBilinearVectorised(src.data(), w, h, vectorised.data(), newW, newH);
                if (vectorised != resizedPlain(src, w, h, newW, newH))
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(BilinearResize, PlainMatchesHandComputedValues) {
    // 2x2 -> 3x3: the corners keep their pixels, the edges take midpoints, the centre the
    // mean of four. Alpha is interpolated like a colour and 127.5 truncates to 127.
    const std::vector<std::uint8_t> src = {
        0,   10, 20, 255, /**/ 100, 30, 60, 0, //
        200, 50, 90, 255, /**/ 40,  70, 0,  0,
    };
    // Pixel centres are mapped: output x samples the source at (x + 0.5) x 2 / 3 - 0.5, which
    // gives -0.17, 0.5 and 1.17, clamped to 0, 0.5 and 1. The centre's red is (0 + 100 + 200 + 40)
    // / 4 = 85, and its blue of 42.5 truncates to 42.
    const std::vector<std::uint8_t> expected = {
        0,   10, 20, 255, /**/ 50,  20, 40, 127, /**/ 100, 30, 60, 0, //
        100, 30, 55, 255, /**/ 85,  40, 42, 127, /**/ 70,  50, 30, 0, //
        200, 50, 90, 255, /**/ 120, 60, 45, 127, /**/ 40,  70, 0,  0,
    };
    EXPECT_EQ(resizedPlain(src, 2, 2, 3, 3), expected);

    // Down by two: each output samples halfway between two sources.
    const std::vector<std::uint8_t> row = {0, 0, 0, 0, 10, 10, 10, 10, 20, 20, 20, 20, 31, 31, 31, 31};
    // The second output lies between 20 and 31, and 25.5 truncates to 25. Rounding to nearest
    // would give 26.
    EXPECT_EQ(resizedPlain(row, 4, 1, 2, 1), (std::vector<std::uint8_t>{5, 5, 5, 5, 25, 25, 25, 25}));

    // Up by two along a row: a quarter and three quarters between the two sources, clamped at the ends.
    const std::vector<std::uint8_t> pair = {0, 0, 0, 0, 100, 100, 100, 100};
    EXPECT_EQ(resizedPlain(pair, 2, 1, 4, 1),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 25, 25, 25, 25, 75, 75, 75, 75, 100, 100, 100, 100}));
}

TEST(BilinearResize, TextureKeepsTintAndIgnoresBadSizes) {
    KitTexture texture = flatTexture(12, 6, sf::Color(10, 20, 30, 40));
    texture.tint = sf::Color(1, 2, 3, 4);
    // A size of zero or below is ignored without touching the texture, so callers may pass a
    // computed size that has collapsed.
    resizeTextureBilinear(texture, 0, 5);
    resizeTextureBilinear(texture, 5, -1);
    EXPECT_EQ(texture.texture.getSize(), sf::Vector2u(12, 6));

    resizeTextureBilinear(texture, 5, 9);
    EXPECT_EQ(texture.texture.getSize(), sf::Vector2u(5, 9));
    EXPECT_EQ(texture.tint, sf::Color(1, 2, 3, 4));
    // Reads the far corner of the new 5 by 9 texture. A flat picture stays exactly flat when
    // interpolated, so the colour can be compared without tolerance, alpha included.
    EXPECT_EQ(pixelAt(texture.texture.copyToImage(), 4, 8), sf::Color(10, 20, 30, 40));

    KitTexture empty;
    // A texture that was never loaded has no pixels to sample and stays empty instead of gaining a
    // size.
    resizeTextureBilinear(empty, 5, 5);
    EXPECT_EQ(empty.texture.getSize(), sf::Vector2u(0, 0));
}

// ---------------------------------------------------------------------------------------------
// Gaussian kernels

TEST(GaussianKernel, WeightsSumToOneAndAreSymmetric) {
    // A kernel holds 2 x radius + 1 weights, here 5, with the centre at index 2.
    const GaussianKernel kernel = gaussianKernel(2, 1.0);
    ASSERT_EQ(kernel->size(), 5u);
    EXPECT_NEAR(std::accumulate(kernel->begin(), kernel->end(), 0.0), 1.0, 1e-6);
    EXPECT_FLOAT_EQ((*kernel)[0], (*kernel)[4]);
    EXPECT_FLOAT_EQ((*kernel)[1], (*kernel)[3]);
    EXPECT_GT((*kernel)[2], (*kernel)[1]);
    EXPECT_GT((*kernel)[1], (*kernel)[0]);
    // exp(-1/2) between the centre and its neighbour.
    EXPECT_NEAR((*kernel)[1] / (*kernel)[2], 0.60653066, 1e-6);

    // A sigma of zero or below counts as 1.
    EXPECT_EQ(*gaussianKernel(2, 0.0), *kernel);
    // Compares the weights, not the pointers, so the test does not care whether these sigmas share
    // a cache entry with 1.0.
    EXPECT_EQ(*gaussianKernel(2, -3.0), *kernel);
}

TEST(GaussianKernel, SharedByKeyWithSigmaInThousandths) {
    // Holding `first` keeps its memory in use, so a kernel built later cannot get the same address
    // and pass for the cached one.
    const GaussianKernel first = gaussianKernel(3, 1.25);
    EXPECT_EQ(gaussianKernel(3, 1.25).get(), first.get());
    // The key rounds sigma to thousandths: 1.2504 becomes 1250 like 1.25 itself, while 1.2506
    // becomes 1251 and gets its own kernel.
    EXPECT_EQ(gaussianKernel(3, 1.2504).get(), first.get());
    EXPECT_NE(gaussianKernel(3, 1.2506).get(), first.get());
    EXPECT_NE(gaussianKernel(4, 1.25).get(), first.get());
}

TEST(GaussianKernel, RadiusZeroIsEmptyAndUncached) {
    const GaussianKernel zero = gaussianKernel(0, 1.0);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->empty());
    // `zero` is still held, so two different addresses prove that a new empty kernel was made and
    // none was cached.
    EXPECT_NE(gaussianKernel(0, 1.0).get(), zero.get());
    EXPECT_TRUE(gaussianKernel(-4, 1.0)->empty());
}

TEST(GaussianKernel, OldestKeyLeavesAfterSixtyFourNewerOnes) {
    const GaussianKernel oldest = gaussianKernel(7, 0.321);
    // A copy of the numbers, so the later comparison does not depend on the cache or on the held
    // kernel staying unchanged.
    const std::vector<float> weights = *oldest;
    for (int i = 1; i <= 63; ++i)
        gaussianKernel(7, 10.0 + i);
    // 63 newer keys and this one make 64, which still fit. The lookup is a hit and builds nothing.
    EXPECT_EQ(gaussianKernel(7, 0.321).get(), oldest.get()) << "still among the last 64 keys";

    // The 64th newer key pushes out the first one, although it was looked up a moment ago. Keys
    // therefore leave by the order in which they were added, and use does not extend their stay.
    gaussianKernel(7, 100.0);
    const GaussianKernel rebuilt = gaussianKernel(7, 0.321);
    EXPECT_NE(rebuilt.get(), oldest.get());
    EXPECT_EQ(*oldest, weights) << "a held kernel outlives its cache entry";
    EXPECT_EQ(*rebuilt, weights);
}

TEST(GaussianKernel, SafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &bad] {
            for (int i = 0; i < 2000; ++i) {
                // Five radii and 97 sigmas give 485 different keys, far more than the cache holds,
                // so the threads keep adding and dropping entries while others read. Each returned
                // kernel must still be complete.
                const int radius = 1 + (i + t) % 5;
                const GaussianKernel kernel = gaussianKernel(radius, 0.5 + (i % 97) * 0.01);
                const double sum = std::accumulate(kernel->begin(), kernel->end(), 0.0);
                if (kernel->size() != static_cast<std::size_t>(2 * radius + 1) || std::abs(sum - 1.0) > 1e-5)
                    ++bad[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

// ---------------------------------------------------------------------------------------------
// Blur

TEST(BlurImage, UniformImageStaysUniformToTheBorders) {
    // The radius is wider than the image, so every pixel loses taps at the borders.
    for (const sf::Color flat :
         {sf::Color(200, 100, 50, 180), sf::Color(255, 255, 255, 255), sf::Color(1, 0, 7, 3)}) {
        sf::Image image = makeImage(7, 4, flat);
        // A full kernel of radius 5 spans 11 pixels and a row has only 7, so no pixel gets all its
        // weights. The colours with very small channels would expose a result that is cut down
        // instead of rounded.
        blurImage(image, 5, 2.0);
        ASSERT_EQ(image.getSize(), sf::Vector2u(7, 4));
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 7; ++x)
                ASSERT_EQ(pixelAt(image, x, y), flat) << x << "," << y;
    }
}

TEST(BlurImage, SpreadsAPointSymmetricallyBothWays) {
    sf::Image image = makeImage(9, 9, sf::Color(0, 0, 0, 255));
    setPixelAt(image, 4, 4, sf::Color(255, 255, 255, 255));
    // Radius 2 reaches from 2 to 6 around the point at 4, so the pixel at 7 must stay black. The
    // pairs compared below show that left and right, up and down, and rows and columns are treated
    // alike.
    blurImage(image, 2, 1.0);
    const std::uint8_t centre = pixelAt(image, 4, 4).r;
    EXPECT_LT(centre, 255);
    EXPECT_GT(pixelAt(image, 5, 4).r, 0);
    EXPECT_EQ(pixelAt(image, 3, 4), pixelAt(image, 5, 4));
    EXPECT_EQ(pixelAt(image, 4, 3), pixelAt(image, 4, 5));
    EXPECT_EQ(pixelAt(image, 3, 4), pixelAt(image, 4, 3));
    EXPECT_EQ(pixelAt(image, 7, 4).r, 0) << "beyond the radius";
    EXPECT_EQ(pixelAt(image, 4, 4).a, 255);
}

TEST(BlurImage, NoRadiusOrNoPixelsChangesNothing) {
    sf::Image image = makeImage(3, 3, sf::Color::Black);
    setPixelAt(image, 1, 1, sf::Color::White);
    // With radius 0 there is no kernel to apply, so the function has to leave before it divides by
    // a weight sum of zero.
    blurImage(image, 0, 1.0);
    EXPECT_EQ(pixelAt(image, 1, 1), sf::Color::White);

    sf::Image empty;
    blurImage(empty, 3, 1.0);
    EXPECT_EQ(empty.getSize(), sf::Vector2u(0, 0));
}

TEST(BlurTexture, SigmaZeroOrBelowLeavesTheTexture) {
    sf::Image image = makeImage(12, 12, sf::Color::Black);
    setPixelAt(image, 6, 6, sf::Color::White);
    KitTexture texture;
    ASSERT_TRUE(texture.texture.loadFromImage(image));
    for (double sigma : {0.0, -2.0}) {
        blurTexture(texture, sigma);
        const sf::Image after = texture.texture.copyToImage();
        ASSERT_EQ(after.getSize(), image.getSize());
        EXPECT_EQ(pixelAt(after, 6, 6), sf::Color::White);
        // The neighbour is checked as well as the point, since a blur would show there as a grey.
        EXPECT_EQ(pixelAt(after, 5, 6), sf::Color::Black);
    }
}

TEST(BlurTexture, FourByFourGoesThroughOnePixelAndBack) {
    sf::Image image = makeImage(4, 4, sf::Color(0, 0, 0, 255));
    setPixelAt(image, 0, 0, sf::Color(240, 120, 60, 255));
    KitTexture texture;
    ASSERT_TRUE(texture.texture.loadFromImage(image));
    texture.tint = sf::Color(9, 8, 7, 6);
    // A sixth of 4 pixels is less than one, so the small copy is held at 1 by 1. Enlarging a
    // single pixel gives one colour everywhere, which is why the loop compares with the first
    // pixel and not with a fixed value.
    blurTexture(texture, 3.0);

    ASSERT_EQ(texture.texture.getSize(), sf::Vector2u(4, 4));
    EXPECT_EQ(texture.tint, sf::Color(9, 8, 7, 6));
    const sf::Image after = texture.texture.copyToImage();
    const sf::Color flat = pixelAt(after, 0, 0);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            ASSERT_EQ(pixelAt(after, x, y), flat) << x << "," << y;
}

TEST(BlurTexture, FullScreenKeepsItsSizeAndSmoothsAnEdge) {
    sf::Image image = makeImage(1920, 1080, sf::Color(0, 0, 0, 255));
    for (unsigned y = 0; y < 1080; ++y)
        for (unsigned x = 960; x < 1920; ++x)
            setPixelAt(image, x, y, sf::Color(255, 255, 255, 255));
    KitTexture texture;
    ASSERT_TRUE(texture.texture.loadFromImage(image));
    // The blur works on a copy of one sixth, where its radius of 5 amounts to about 30 screen
    // pixels. The edge lies at 960, so x = 955 must turn grey while 100 and 1800 are far out of
    // reach.
    blurTexture(texture, 10.0);

    ASSERT_EQ(texture.texture.getSize(), sf::Vector2u(1920, 1080));
    const sf::Image after = texture.texture.copyToImage();
    EXPECT_EQ(pixelAt(after, 100, 540), sf::Color(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(after, 1800, 540), sf::Color(255, 255, 255, 255));
    const std::uint8_t nearEdge = pixelAt(after, 955, 540).r;
    EXPECT_GT(nearEdge, 0);
    EXPECT_LT(nearEdge, 255);
}

TEST(BlurTexture, FullScreenMatchesTheRulesWithinOneLevel) {
    // Down to one sixth, the blur of radius 5 and sigma 10 / 6, and back up, each step as its
    // rule reads.
    const int w = 1920, h = 1080, smallW = 320, smallH = 180;
    const std::vector<std::uint8_t> picture = boardPicture(w, h);
    // Builds the expected picture from the plain resampler and the slow blur, in the same order as
    // the real path. 1920 x 1080 divided by 6 gives the 320 x 180 of the small copy.
    const std::vector<std::uint8_t> expected = resizedPlain(
        blurredByTheRule(resizedPlain(picture, w, h, smallW, smallH), smallW, smallH, 5, 10.0 / 6.0), smallW,
        smallH, w, h);

    KitTexture texture;
    ASSERT_TRUE(texture.texture.loadFromImage(makeImage(w, h, picture.data())));
    blurTexture(texture, 10.0);
    const sf::Image after = texture.texture.copyToImage();
    ASSERT_EQ(after.getSize(), sf::Vector2u(w, h));
    // The pointer belongs to `after`, which has to stay alive and unchanged while the loop reads
    // from it.
    const std::uint8_t* actual = after.getPixelsPtr();
    int largest = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(actual[i]) - static_cast<int>(expected[i])));
    EXPECT_LE(largest, 1);
}

TEST(BlurImage, OddSizesMatchTheRules) {
    // Lines shorter than the kernel, and lines with a few whole-tap pixels.
    for (const auto& [w, h, radius] : {std::tuple{3, 2, 5}, std::tuple{11, 12, 5}, std::tuple{13, 1, 2},
                                       std::tuple{1, 17, 3}, std::tuple{57, 31, 5}}) {
        // The seed is made from the size, 302 for 3 x 2, so each case has its own pixels and can
        // be repeated alone.
        const std::vector<std::uint8_t> src = randomPixels(w, h, static_cast<std::uint32_t>(w * 100 + h));
        sf::Image image = makeImage(static_cast<unsigned>(w), static_cast<unsigned>(h), src.data());
        blurImage(image, radius, 1.7);
        const std::vector<std::uint8_t> expected = blurredByTheRule(src, w, h, radius, 1.7);
        // Exact equality here, unlike the full-screen test: blurImage must round like
        // blurredByTheRule at each step. In a row of 11 pixels with radius 5 only the middle one
        // has all its taps; in a row of 57 there are 47.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.getPixelsPtr())) << w << " x " << h;
    }
}

// ---------------------------------------------------------------------------------------------
// Desaturation

TEST(DesaturateColor, GreysWithBt601Weights) {
    struct Case {
        sf::Color color;
        float amount;
        sf::Color expected;
    };
    // Red alone gives 255 x 0.299 = 76.2, so 76; green gives 149.7 and truncates to 149. An amount
    // of 0.5 goes halfway to the grey: 255 falls to 165 and 0 rises to 38. Amounts outside 0 to 1
    // are clamped, so 3 acts as 1 and -1 as 0, and alpha is kept.
    const Case cases[] = {
        {{255, 0, 0, 200}, 1.0f, {76, 76, 76, 200}},        {{255, 0, 0, 200}, 0.5f, {165, 38, 38, 200}},
        {{255, 0, 0, 200}, 0.0f, {255, 0, 0, 200}},         {{255, 0, 0, 200}, -1.0f, {255, 0, 0, 200}},
        {{0, 255, 0, 10}, 3.0f, {149, 149, 149, 10}},       {{0, 0, 255, 0}, 1.0f, {29, 29, 29, 0}},
        {{255, 255, 255, 255}, 1.0f, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        const sf::Color result = desaturateColor(c.color, c.amount);
        EXPECT_EQ(result, c.expected) << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b)
                                      << " amount " << c.amount << " gave " << int(result.r) << ","
                                      << int(result.g) << "," << int(result.b) << "," << int(result.a);
    }
}
