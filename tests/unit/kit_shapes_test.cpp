// kit_shapes_test.cpp: the kit's lines, caps, circles, arcs, pies, rectangles, rounded
// rectangles and panels, drawn into a texture and read back pixel by pixel, and left out where a
// part of the target is drawn that they do not reach; and the kit window.
#include "kit/sfml_compat.hpp"
#include "kit/shapes.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

namespace {

// The clear colour doubles as the mark for an untouched pixel: covered compares all four channels
// against it, so a shape drawn in opaque black would count as nothing drawn.
const sf::Color background(0, 0, 0, 255);
const sf::Color ink(255, 255, 255, 255);

// Draws into a fresh 200 x 200 texture cleared to black and returns what landed there.
sf::Image render(const std::function<void(sf::RenderTarget&)>& draw) {
    sf::RenderTexture texture;
    // EXPECT is used here because ASSERT returns from the enclosing function without a value,
    // which a function returning an image does not allow.
    EXPECT_TRUE(createRenderTexture(texture, 200, 200));
    texture.clear(background);
    draw(texture);
    // display() finishes the drawing into the texture; SFML wants it before getTexture is read,
    // otherwise the copied image may lack what was just drawn.
    texture.display();
    return texture.getTexture().copyToImage();
}

// One differing channel is enough, so a pixel only faintly blended over the background counts as
// covered too.
bool covered(const sf::Image& image, unsigned x, unsigned y) {
    return pixelAt(image, x, y) != background;
}

// Inclusive bounds of the covered pixels, so a width is maxX - minX + 1. The minimums start at 1
// << 20, far beyond a 200 pixel image, and the maximums at -1, so the first covered pixel sets all
// four. With nothing covered they keep these values, and count 0 is the thing to test.
struct PixelBox {
    int minX = 1 << 20;
    int minY = 1 << 20;
    int maxX = -1;
    int maxY = -1;
    int count = 0;
};

// Scans the whole image and spans everything it finds: separate shapes share one box and gaps
// between them do not show, except in a lower count.
PixelBox coveredBox(const sf::Image& image) {
    PixelBox box;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            if (!covered(image, x, y)) continue;
            box.minX = std::min(box.minX, static_cast<int>(x));
            box.minY = std::min(box.minY, static_cast<int>(y));
            box.maxX = std::max(box.maxX, static_cast<int>(x));
            box.maxY = std::max(box.maxY, static_cast<int>(y));
            ++box.count;
        }
    }
    return box;
}

class KitShapes : public testing::Test {
protected:
    // kitState is shared by all the kit's drawing and the tests change it freely, so each test
    // starts again from the default style. Both colours become ink, so that lines and fills alike
    // stand out from the background.
    void SetUp() override {
        kitState.style = DrawStyle{};
        kitState.style.lineColor = ink;
        kitState.style.fillColor = ink;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Step counts
// ---------------------------------------------------------------------------------------------

TEST(KitShapeSteps, ArcSegmentsFollowArcLengthWithAFloorOfTen) {
    // The expected counts agree with radius times the span's absolute value over ten, cut to a
    // whole number and raised to ten: 3 * 359 / 10 = 107.7 gives 107, while 1 * 90 / 10 = 9 gives
    // 10. A negative span counts like a positive one.
    struct Case {
        float radius, span;
        int segments;
    };
    for (const Case& c : {Case{1, 90, 10}, Case{5, 90, 45}, Case{100, 90, 900}, Case{100, -90, 900},
                          Case{5, 19.9f, 10}, Case{3, 359, 107}}) {
        EXPECT_EQ(arcSegmentCount(c.radius, c.span), c.segments) << "r " << c.radius << " span " << c.span;
    }
}

TEST(KitShapeSteps, PieStepsPerTurnDependOnRadiusWithAFloorOfSix) {
    struct Case {
        float radius, span;
        int steps;
    };
    // The values agree with 16 steps a turn below radius 10, 32 from 10 to 100 and 64 above,
    // scaled by the span over 360, cut to a whole number and raised to six. So 9.9 and 10 stand on
    // either side of one limit, 100 and 100.5 of the other: 16 * 359 / 360 = 15.96 gives 15, and
    // 32 * 90 / 360 = 8.
    for (const Case& c :
         {Case{5, 90, 6}, Case{50, 90, 8}, Case{150, 90, 16}, Case{150, -90, 16}, Case{9.9f, 359, 15},
          Case{10, 359, 31}, Case{100, 359, 31}, Case{100.5f, 359, 63}}) {
        EXPECT_EQ(pieStepCount(c.radius, c.span), c.steps) << "r " << c.radius << " span " << c.span;
    }
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

TEST_F(KitShapes, LineCapsExtendTheEnds) {
    // A line from (20, 20) to (30, 20) at width 4: the body covers x 20..30, caps half a width more.
    struct Case {
        LineCap cap;
        bool alwaysRound;
        int minX, maxX;
        bool cornerCovered;
    };
    // Half the width is 2, so a cap moves the covered columns from 20..29 to 18..31. A cap value
    // outside the named ones draws as None, and alwaysRoundCaps overrides even None.
    for (const Case& c :
         {Case{LineCap::Square, false, 18, 31, true}, Case{LineCap::Round, false, 18, 31, false},
          Case{LineCap::None, false, 20, 29, true}, Case{static_cast<LineCap>(7), false, 20, 29, true},
          Case{LineCap::None, true, 18, 31, false}}) {
        // SetUp runs once for the whole test, not once a case, so every style field the cases
        // depend on is set again here.
        kitState.style.lineCap = c.cap;
        kitState.style.alwaysRoundCaps = c.alwaysRound;
        kitState.style.lineWidth = 4;
        const sf::Image image = render([](sf::RenderTarget& t) { drawLine(20, 20, 30, 20, t); });
        const PixelBox box = coveredBox(image);
        SCOPED_TRACE(static_cast<int>(c.cap));
        EXPECT_EQ(box.minX, c.minX);
        EXPECT_EQ(box.maxX, c.maxX);
        EXPECT_EQ(box.minY, 18);
        EXPECT_EQ(box.maxY, 21);
        // Square and round caps fill the same box; its top left pixel tells them apart, since a
        // round cap leaves that corner clear.
        EXPECT_EQ(covered(image, static_cast<unsigned>(c.minX), 18), c.cornerCovered);
    }
}

// Equal points give a line no direction, so there is nothing to lay a body or caps along; a dot 6
// pixels wide would be wrong here.
TEST_F(KitShapes, LineBetweenEqualPointsDrawsNothingNotEvenCaps) {
    kitState.style.lineWidth = 6;
    EXPECT_EQ(coveredBox(render([](sf::RenderTarget& t) { drawLine(50, 50, 50, 50, t); })).count, 0);
}

TEST_F(KitShapes, LineWidthIsRaisedToOnePixelAndTruncatedInWholePixelMode) {
    kitState.style.lineCap = LineCap::None;
    struct Case {
        float width;
        bool wholePixels;
        int rows;
    };
    // Centred on y 20.25, so every width lands on pixel centres without ties.
    for (const Case& c :
         {Case{0.3f, false, 1}, Case{0.3f, true, 1}, Case{3.9f, false, 4}, Case{3.9f, true, 3}}) {
        kitState.style.lineWidth = c.width;
        kitState.style.wholePixelLineWidth = c.wholePixels;
        // A row is drawn when its centre lies inside the line. At y 20.25, width 3.9 spans 18.3 to
        // 22.2 and takes the centres 18.5 to 21.5, four rows; cut to 3 it spans 18.75 to 21.75 and
        // loses the first. Width 0.3, raised to 1, sits at 20.5 and fills exactly row 20.
        const float y = c.width < 1 ? 20.5f : 20.25f;
        const PixelBox box = coveredBox(render([y](sf::RenderTarget& t) { drawLine(10, y, 60, y, t); }));
        EXPECT_EQ(box.maxY - box.minY + 1, c.rows) << "width " << c.width << " whole " << c.wholePixels;
        EXPECT_EQ(box.maxX - box.minX + 1, 50);
    }
}

TEST_F(KitShapes, DiagonalLineCoversItsMidpoint) {
    kitState.style.lineWidth = 3;
    const sf::Image image = render([](sf::RenderTarget& t) { drawLine(20, 20, 120, 120, t); });
    EXPECT_TRUE(covered(image, 70, 70));
    // This pixel lies inside the line's bounding box but about 14 pixels from the line itself, far
    // beyond half its width of 1.5, so it shows that the body is turned and not just stretched.
    EXPECT_FALSE(covered(image, 80, 60));
}

// ---------------------------------------------------------------------------------------------
// Circles, arcs and pies
// ---------------------------------------------------------------------------------------------

TEST_F(KitShapes, CircleOutlineLiesOutsideTheRadiusAndIsFilledOnlyInSettingsMode) {
    kitState.style.lineWidth = 3;
    // A fill colour unlike the ink lets the centre pixel tell a filled disc from an outline that
    // has spread inwards.
    kitState.style.fillColor = sf::Color(0, 0, 255, 255);
    const auto draw = [](sf::RenderTarget& t) { drawCircleOutline(100, 100, 40, t); };

    const sf::Image plain = render(draw);
    EXPECT_EQ(pixelAt(plain, 100, 100), background);
    // The ring runs from radius 40 to 43. Pixel 141 has its centre about 41.5 from the middle and
    // is inked; pixel 138, at about 38.5, is still inside and stays clear.
    EXPECT_EQ(pixelAt(plain, 141, 100), ink);
    EXPECT_EQ(pixelAt(plain, 138, 100), background);

    kitState.style.filledCircleOutline = true;
    const sf::Image filled = render(draw);
    EXPECT_EQ(pixelAt(filled, 100, 100), sf::Color(0, 0, 255, 255));
    EXPECT_EQ(pixelAt(filled, 141, 100), ink);
}

TEST_F(KitShapes, FullTurnArcIsTheCircleOutline) {
    kitState.style.lineWidth = 3;
    const sf::Image circle = render([](sf::RenderTarget& t) { drawCircleOutline(100, 100, 40, t); });
    // Sweeps of a full turn or more, either way round, and one just short of it by a rounding
    // error must give the very same bytes as the circle: the start angle of 30 and any line caps
    // must leave no trace.
    for (const float sweep : {360.0f, -360.0f, 359.9995f, 720.0f}) {
        const sf::Image arc = render([sweep](sf::RenderTarget& t) { drawArc(100, 100, 40, 30, sweep, t); });
        EXPECT_EQ(std::memcmp(arc.getPixelsPtr(), circle.getPixelsPtr(), 200 * 200 * 4), 0)
            << "sweep " << sweep;
    }
}

TEST_F(KitShapes, ThickArcsGetCapsThinArcsDoNot) {
    // A quarter arc from angle 0 around (100, 100), radius 50: it starts at (150, 100) heading
    // down, so a cap shows just above the start point.
    struct Case {
        float width;
        LineCap cap;
        bool capShows;
    };
    for (const Case& c : {Case{4, LineCap::Square, true}, Case{4, LineCap::Round, true},
                          Case{4, LineCap::None, false}, Case{1, LineCap::Square, false}}) {
        kitState.style.lineWidth = c.width;
        kitState.style.lineCap = c.cap;
        const sf::Image image = render([](sf::RenderTarget& t) { drawArc(100, 100, 50, 0, 90, t); });
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(static_cast<int>(c.cap));
        // At width 4 a cap reaches 2 pixels back from the start, up to y 98, which takes in this
        // pixel's centre at 98.5.
        EXPECT_EQ(covered(image, 150, 98), c.capShows);
        // The middle of the arc, at 45 degrees, is drawn in every form.
        bool middle = false;
        // The point at 45 degrees is about (135.4, 135.4). A block of 4 x 4 pixels around it is
        // searched because which of them the line covers depends on its width and on how the arc
        // is cut into segments.
        for (unsigned y = 134; y <= 137; ++y)
            for (unsigned x = 134; x <= 137; ++x)
                middle = middle || covered(image, x, y);
        EXPECT_TRUE(middle);
        EXPECT_FALSE(covered(image, 100, 100));
        EXPECT_FALSE(covered(image, 100, 60));
    }
}

TEST_F(KitShapes, PieCoversItsSectorInTheSweepsDirection) {
    // Angles start at the right and, as y grows downwards, a positive sweep turns clockwise on the
    // screen: 0 to 90 is the lower right quarter, and a sweep of -90 the upper right one.
    const sf::Image clockwise = render([](sf::RenderTarget& t) { fillPie(100, 100, 50, 0, 90, t); });
    EXPECT_TRUE(covered(clockwise, 120, 120));
    EXPECT_FALSE(covered(clockwise, 80, 120));
    EXPECT_FALSE(covered(clockwise, 120, 80));

    const sf::Image counter = render([](sf::RenderTarget& t) { fillPie(100, 100, 50, 0, -90, t); });
    EXPECT_TRUE(covered(counter, 120, 80));
    EXPECT_FALSE(covered(counter, 120, 120));

    // More than half a turn still fills every part of the sector and nothing of the gap.
    const sf::Image wide = render([](sf::RenderTarget& t) { fillPie(100, 100, 50, 0, 200, t); });
    EXPECT_TRUE(covered(wide, 120, 120));
    EXPECT_TRUE(covered(wide, 80, 120));
    // Seen from the centre this pixel lies at about 189 degrees, past the half turn but within the
    // sweep of 200, where a sector filled as one convex shape would go wrong.
    EXPECT_TRUE(covered(wide, 70, 95));
    EXPECT_FALSE(covered(wide, 120, 80));

    // A full sweep reaches radius 50 on all four sides, columns and rows 50 to 149, even when it
    // starts off the axes at 10 degrees.
    const PixelBox full = coveredBox(render([](sf::RenderTarget& t) { fillPie(100, 100, 50, 10, 360, t); }));
    EXPECT_EQ(full.minX, 50);
    EXPECT_EQ(full.maxX, 149);
    EXPECT_EQ(full.minY, 50);
    EXPECT_EQ(full.maxY, 149);
}

// ---------------------------------------------------------------------------------------------
// Rectangles, rounded rectangles and panels
// ---------------------------------------------------------------------------------------------

TEST_F(KitShapes, NonPositiveSizesDrawNothing) {
    kitState.style.lineWidth = 3;
    // Each call has one size, radius or sweep that is zero or negative and is otherwise drawable.
    // A rounded rectangle of radius 0 is left out as well instead of getting square corners, so a
    // caller who wants those has to use fillRect.
    const std::function<void(sf::RenderTarget&)> draws[] = {
        [](sf::RenderTarget& t) { fillRect(10, 10, 0, 20, t); },
        [](sf::RenderTarget& t) { fillRect(10, 10, 20, -1, t); },
        [](sf::RenderTarget& t) { drawRectOutline(10, 10, 0, 20, t); },
        [](sf::RenderTarget& t) { fillCircle(50, 50, 0, t); },
        [](sf::RenderTarget& t) { drawCircleOutline(50, 50, -2, t); },
        [](sf::RenderTarget& t) { drawArc(50, 50, 0, 0, 90, t); },
        [](sf::RenderTarget& t) { drawArc(50, 50, 20, 45, 0, t); },
        [](sf::RenderTarget& t) { fillPie(50, 50, -1, 0, 90, t); },
        [](sf::RenderTarget& t) { fillPie(50, 50, 20, 45, 0, t); },
        [](sf::RenderTarget& t) { fillRoundRect(10, 10, 50, 50, 0, t); },
        [](sf::RenderTarget& t) { drawRoundRectOutline(10, 10, 50, 0, 5, t); },
    };
    for (std::size_t i = 0; i < std::size(draws); ++i)
        EXPECT_EQ(coveredBox(render(draws[i])).count, 0) << "draw " << i;
}

TEST_F(KitShapes, RectOutlineLiesOutsideAndLeavesTheInsideClear) {
    kitState.style.lineWidth = 2;
    const sf::Image image = render([](sf::RenderTarget& t) { drawRectOutline(20, 20, 10, 10, t); });
    // The inside is 20 to 29, so the 2 pixel line takes columns 18 and 19 on the left. The pixel
    // at (31, 31) is the outermost of the far corner, which shows that the corners are closed.
    EXPECT_TRUE(covered(image, 18, 25));
    EXPECT_TRUE(covered(image, 19, 25));
    EXPECT_FALSE(covered(image, 17, 25));
    EXPECT_FALSE(covered(image, 20, 25));
    EXPECT_FALSE(covered(image, 25, 25));
    EXPECT_TRUE(covered(image, 31, 31));
}

TEST_F(KitShapes, TranslucentRoundRectBlendsEvenlyWithoutSeams) {
    // Half transparent ink gives away pieces that overlap: one layer over black gives about 128 a
    // channel, two layers about 192, so a doubled strip would add a second colour.
    kitState.style.fillColor = sf::Color(255, 255, 255, 128);
    struct Case {
        float x, y, w, h, r;
    };
    // An ordinary card, a pill (w = 2r: no centre, top or bottom strips) and a card off the grid.
    for (const Case& c :
         {Case{10, 10, 150, 90, 20}, Case{20, 20, 40, 120, 20}, Case{10.5f, 20.25f, 120.3f, 70.7f, 15.5f}}) {
        const sf::Image image =
            render([&c](sf::RenderTarget& t) { fillRoundRect(c.x, c.y, c.w, c.h, c.r, t); });
        std::set<std::uint32_t> values;
        for (unsigned y = 0; y < 200; ++y) {
            for (unsigned x = 0; x < 200; ++x) {
                if (covered(image, x, y)) values.insert(pixelAt(image, x, y).toInteger());
            }
        }
        SCOPED_TRACE(c.x);
        // Exactly one colour among the covered pixels means that no pixel was blended twice or
        // only partly; an empty set, with nothing drawn, fails as well.
        ASSERT_EQ(values.size(), 1u);
        const auto cx = static_cast<unsigned>(c.x + c.w / 2);
        const auto cy = static_cast<unsigned>(c.y + c.h / 2);
        EXPECT_TRUE(covered(image, cx, cy));
        EXPECT_FALSE(covered(image, static_cast<unsigned>(c.x) + 1, static_cast<unsigned>(c.y) + 1));
    }
}

TEST_F(KitShapes, RoundRectOutlineTracesTheEdgesAndRestoresTheCap) {
    kitState.style.lineCap = LineCap::Square;
    kitState.style.lineWidth = 2;
    const sf::Image image = render([](sf::RenderTarget& t) { drawRoundRectOutline(20, 20, 100, 60, 15, t); });
    // The style belongs to the caller, so the cap set above must still be there after the outline
    // is drawn.
    EXPECT_EQ(kitState.style.lineCap, LineCap::Square);
    // Unlike drawRectOutline, this line is centred on the edge: with width 2 it covers a pixel on
    // each side, so the right edge at x 120 inks column 119, inside, and the left edge at x 20
    // inks column 19, outside.
    EXPECT_TRUE(covered(image, 70, 19));
    EXPECT_TRUE(covered(image, 119, 50));
    EXPECT_TRUE(covered(image, 70, 80));
    EXPECT_TRUE(covered(image, 19, 50));
    EXPECT_FALSE(covered(image, 70, 50));
    EXPECT_FALSE(covered(image, 21, 21));
}

TEST_F(KitShapes, PanelFillsAndOutlinesInALighterColour) {
    const sf::Image image = render(
        [](sf::RenderTarget& t) { drawPanel(20, 20, 120, 80, 16, sf::Color(200, 100, 50), 150, 2.7f, t); });
    // The panel leaves its style behind in kitState, so later shapes take it over unless they set
    // their own. The line colour agrees with the fill times 1.8, capped at 255: 200 gives 360 and
    // so 255, 100 gives 180 and 50 gives 90. The width 2.7 is cut to 2.
    EXPECT_EQ(kitState.style.fillColor, sf::Color(200, 100, 50, 150));
    EXPECT_EQ(kitState.style.lineColor, sf::Color(255, 180, 90, 255));
    EXPECT_EQ(kitState.style.lineWidth, 2.0f);

    // The fill over black: each channel scaled by 150 / 255.
    const sf::Color inside = pixelAt(image, 80, 60);
    // 200 * 150 / 255 = 117.6, 100 gives 58.8 and 50 gives 29.4; the margin of 1 allows for how
    // the graphics round.
    EXPECT_NEAR(inside.r, 118, 1);
    EXPECT_NEAR(inside.g, 59, 1);
    EXPECT_NEAR(inside.b, 29, 1);
    // The top edge at width 2 covers the rows just above and below y = 20.
    EXPECT_EQ(pixelAt(image, 80, 19), sf::Color(255, 180, 90, 255));
    EXPECT_EQ(pixelAt(image, 80, 20), sf::Color(255, 180, 90, 255));
    EXPECT_EQ(pixelAt(image, 80, 18), background);

    const sf::Color lineBefore = sf::Color(1, 2, 3, 4);
    kitState.style.lineColor = lineBefore;
    const PixelBox plain = coveredBox(render(
        [](sf::RenderTarget& t) { drawPanel(20, 20, 120, 80, 16, sf::Color(200, 100, 50), 150, 0, t); }));
    // With width 0 there is no outline: the line colour stays as the caller set it, though the
    // width is still written, and the fill starts at row 20 where the outline above began at 19.
    EXPECT_EQ(kitState.style.lineColor, lineBefore);
    EXPECT_EQ(kitState.style.lineWidth, 0.0f);
    EXPECT_EQ(plain.minY, 20);
}

// ---------------------------------------------------------------------------------------------
// Kit window
// ---------------------------------------------------------------------------------------------

// A target drawn in part issues only the shapes that reach the part, and shows in it what drawing
// every shape shows: each kind of shape drawn far from the part and beside it, where only its
// line's width, its cap or its outline reaches in, in the plain view and upside down as the
// board's scene draws.
TEST_F(KitShapes, ShapesOutsideALimitedPartAreNotIssuedAndThePartShowsTheSame) {
    const sf::IntRect part({80, 80}, {40, 40});
    const auto shapes = [](sf::RenderTarget& target) {
        // The panel leaves its colours behind.
        kitState.style.lineColor = ink;
        kitState.style.fillColor = ink;
        // drawPanel changes the line width, and this runs once for each image, so the style is set
        // here to give every run the same start.
        kitState.style.lineWidth = 8.0f;
        kitState.style.lineCap = LineCap::Round;
        for (const float far : {0.0f, 300.0f}) {
            // Half the width of 8 carries this line from y 122 up to 118, just into a part that
            // ends at 120. The round cap of the next one reaches from 78 to 82 in the same way,
            // past the edge at 80.
            drawLine(60.0f + far, 122.0f, 100.0f, 122.0f, target);
            drawLine(40.0f - far, 100.0f, 78.0f - far, 100.0f, target);
            drawCircleOutline(100.0f, 60.0f - far, 17.0f, target);
            fillCircle(100.0f, 60.0f - far, 21.0f, target);
            drawArc(139.5f + far, 100.0f, 17.0f, 90.0f, 180.0f, target);
            fillPie(100.0f, 140.0f + far, 21.0f, 180.0f, 90.0f, target);
            drawRectOutline(122.5f + far, 122.5f, 20.0f, 20.0f, target);
            fillRect(100.0f, 118.0f + far, 10.0f, 5.0f, target);
            drawPanel(30.0f - far, 30.0f, 49.0f, 49.0f, 8.0f, sf::Color(200, 100, 50), 255, 3.0f, target);
        }
    };
    for (const bool upsideDown : {false, true}) {
        SCOPED_TRACE(upsideDown ? "upside down" : "upright");
        const auto drawn = [&](bool culled) {
            return render([&](sf::RenderTarget& target) {
                // The negative height turns y round about the middle of the target, 100. The part
                // runs from 80 to 120, so it mirrors onto itself and the same shapes reach it
                // either way up.
                if (upsideDown) target.setView(sf::View(sf::FloatRect({0.0f, 200.0f}, {200.0f, -200.0f})));
                limitDrawingTo(target, part);
                // The drawing limit above clips both images alike; this is the one difference
                // between them, so a pixel that differs comes from a shape wrongly left out.
                if (culled) limitShapesTo(target, part);
                shapes(target);
                limitShapesTo(target, std::nullopt);
                limitDrawingTo(target, std::nullopt);
            });
        };
        const sf::Image every = drawn(false);
        const sf::Image culled = drawn(true);
        // Two blank images would compare equal, so the one with every shape must show something
        // first.
        ASSERT_GT(coveredBox(every).count, 0);
        EXPECT_EQ(std::memcmp(every.getPixelsPtr(), culled.getPixelsPtr(), 200u * 200u * 4u), 0);
    }
}

TEST(KitWindow, DefaultsForMissingSizeAndTitle) {
    sf::RenderWindow window;
    // A width of 0 and a height of -5 are both replaced, giving the default of 800 x 600.
    createKitWindow(window, 0, -5, "", sf::Style::Titlebar | sf::Style::Close, sf::ContextSettings());
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.getSize(), sf::Vector2u(800, 600));
    EXPECT_NE(nativeHandle(window), 0u);
    EXPECT_EQ(findWindowByTitle("VantleWindow"), nativeHandle(window));
}

TEST(KitWindow, TitleIsDecodedFromUtf8) {
    sf::RenderWindow window;
    createKitWindow(window, 320, 240, "TivSlate 设置", sf::Style::Default, sf::ContextSettings());
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.getSize(), sf::Vector2u(320, 240));
    // The lookup succeeds only if the title arrives as the same characters; UTF-8 bytes taken one
    // by one would give another title and no match.
    EXPECT_EQ(findWindowByTitle("TivSlate 设置"), nativeHandle(window));
}

TEST(KitWindow, OpensCentredOnTheScreen) {
    sf::RenderWindow window;
    createKitWindow(window, 320, 240, "centred", sf::Style::Default, sf::ContextSettings());
    ASSERT_TRUE(window.isOpen());
    // The expected place, (800, 420), holds for a screen of 1920 x 1080, so the test needs one of
    // that size.
    EXPECT_EQ(window.getPosition(), sf::Vector2i((1920 - 320) / 2, (1080 - 240) / 2));
}
