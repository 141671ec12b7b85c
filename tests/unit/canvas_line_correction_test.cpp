// canvas_line_correction_test.cpp: when a stroke is straightened (segment count, length and
// outlier quota, the settings' switch), what the straightened stroke keeps, the highlight
// colours, and the fading highlight drawn into a texture.
#include "board/canvas/line_correction.hpp"
#include "board/records/app_state.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Sample {
    std::int32_t x;
    std::int32_t y;
};

// A chain of segments through the samples, as the pen builds it.
std::vector<Segment> strokeThrough(const std::vector<Sample>& samples) {
    std::vector<Segment> stroke;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        Segment segment;
        segment.x0 = samples[i - 1].x;
        segment.y0 = samples[i - 1].y;
        segment.x1 = samples[i].x;
        segment.y1 = samples[i].y;
        segment.red = 10;
        segment.width = 3.5f + static_cast<float>(i);
        segment.layer = 4;
        stroke.push_back(segment);
    }
    return stroke;
}

// A horizontal stroke of `segments` segments from (100, 300) to (100 + length, 300), with the
// start points of the listed inner segments raised by `off`.
std::vector<Segment> horizontalStroke(std::size_t segments, std::int32_t length,
                                      std::vector<std::size_t> raised = {}, std::int32_t off = 11) {
    std::vector<Sample> samples;
    for (std::size_t i = 0; i <= segments; ++i)
        samples.push_back(
            {100 + static_cast<std::int32_t>(i) * length / static_cast<std::int32_t>(segments), 300});
    for (std::size_t k : raised)
        samples[k].y -= off;
    return strokeThrough(samples);
}

} // namespace

TEST(LineCorrection, WhichStrokesAreStraightened) {
    struct Case {
        const char* name;
        std::vector<Segment> stroke;
        bool straightened;
    };
    const Case cases[] = {
        {"four segments, however long", horizontalStroke(4, 900), false},
        {"five segments of 200 units", horizontalStroke(5, 200), true},
        {"five segments of 199 units", horizontalStroke(5, 199), false},
        {"two of eight inner points 11 off", horizontalStroke(10, 400, {2, 6}), true},
        {"three of eight inner points 11 off", horizontalStroke(10, 400, {2, 5, 6}), false},
        {"three of eight inner points 10 off", horizontalStroke(10, 400, {2, 5, 6}, 10), true},
        // The last segment's start point is sample 9; sample 10 is the stroke's end, B.
        {"the ends never count", horizontalStroke(10, 400, {1, 2, 9}), true},
        {"diagonal with noise",
         strokeThrough({{0, 0}, {50, 52}, {100, 96}, {150, 155}, {200, 200}, {250, 247}}), true},
    };
    for (const Case& c : cases) {
        std::vector<Segment> stroke = c.stroke;
        EXPECT_EQ(straightenStroke(stroke, 200.0f), c.straightened) << c.name;
        if (!c.straightened) {
            EXPECT_EQ(stroke.size(), c.stroke.size());
            for (std::size_t i = 0; i < stroke.size(); ++i)
                EXPECT_EQ(stroke[i].y0, c.stroke[i].y0) << c.name;
        }
    }
    // The length limit follows the screen scale: 200 × 1.5 at a 2880-pixel screen.
    std::vector<Segment> stroke = horizontalStroke(5, 299);
    EXPECT_FALSE(straightenStroke(stroke, 300.0f));
}

TEST(LineCorrection, StraightenedStrokeLiesOnTheChordAndKeepsEverythingElse) {
    const std::vector<Segment> original =
        strokeThrough({{0, 0}, {50, 52}, {100, 96}, {150, 155}, {200, 200}, {251, 247}, {300, 301}});
    std::vector<Segment> stroke = original;
    ASSERT_TRUE(straightenStroke(stroke, 200.0f));
    ASSERT_EQ(stroke.size(), original.size());
    // The chord from (0, 0) to (300, 301); every point is projected and truncated.
    for (std::size_t i = 0; i < stroke.size(); ++i) {
        for (auto [x, y] : {std::pair{stroke[i].x0, stroke[i].y0}, std::pair{stroke[i].x1, stroke[i].y1}}) {
            const double distance = std::fabs(x * 301.0 - y * 300.0) / std::hypot(300.0, 301.0);
            EXPECT_LT(distance, 1.5) << i;
        }
        EXPECT_EQ(stroke[i].width, original[i].width);
        EXPECT_EQ(stroke[i].red, original[i].red);
        EXPECT_EQ(stroke[i].layer, original[i].layer);
        EXPECT_EQ(stroke[i].fanX, original[i].fanX);
    }
    // Consecutive segments still join.
    for (std::size_t i = 1; i < stroke.size(); ++i) {
        EXPECT_EQ(stroke[i].x0, stroke[i - 1].x1);
        EXPECT_EQ(stroke[i].y0, stroke[i - 1].y1);
    }
    // (50, 52): t = (50·300 + 52·301) / (300² + 301²) = 0.1698..., so (50.94.., 51.11..) → (50, 51).
    EXPECT_EQ(stroke[1].x0, 50);
    EXPECT_EQ(stroke[1].y0, 51);
    EXPECT_EQ(stroke.back().x1, 299); // (300, 301) itself, projected with the tiny D term: 299.99...
}

TEST(LineCorrection, HighlightColours) {
    const sf::Color theme(160, 200, 255, 255);
    struct Case {
        sf::Color pen;
        bool whiteBoard;
        sf::Color highlight;
    };
    const Case cases[] = {
        {sf::Color(255, 255, 255, 255), false, theme},
        {sf::Color(255, 255, 255, 255), true, theme},
        {sf::Color(255, 0, 0, 255), false, sf::Color(233, 80, 80, 255)},
        {sf::Color(255, 0, 0, 255), true, sf::Color(133, 0, 0, 255)},
        {sf::Color(255, 255, 255, 200), false, sf::Color(255, 255, 255, 200)}, // not exactly white
        {sf::Color(0, 0, 0, 255), false, sf::Color(50, 50, 50, 255)},
    };
    for (const Case& c : cases) {
        const sf::Color got = correctionHighlight(c.pen, theme, c.whiteBoard);
        EXPECT_EQ(got, c.highlight) << int(c.pen.r) << "," << int(c.pen.g) << "," << int(c.pen.b) << ","
                                    << int(c.pen.a) << " white board " << c.whiteBoard << ": " << int(got.r)
                                    << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

TEST(LineCorrection, CorrectedStrokeLeavesAHighlightThatFadesInFiftyOneFrames) {
    app.book.pages = {Page{}};
    app.book.current = 0;
    app.lineCorrection.fadeLines.clear();
    app.lineCorrection.minLength = 200.0f;
    app.tools.penColor = sf::Color(255, 0, 0, 255);
    app.settings.whiteBoard = false;
    app.screenWidth = 1000; // a line 5 pixels wide

    app.pen.liveStroke = horizontalStroke(4, 400);
    correctLine();
    EXPECT_TRUE(app.lineCorrection.fadeLines.empty());

    app.pen.liveStroke = horizontalStroke(8, 400, {3}, 6);
    correctLine();
    ASSERT_EQ(app.lineCorrection.fadeLines.size(), 1u);
    const FadeLine line = app.lineCorrection.fadeLines[0];
    EXPECT_EQ(line.color, sf::Color(233, 80, 80, 255));
    EXPECT_EQ(line.ax, 100);
    EXPECT_EQ(line.ay, 300);
    EXPECT_EQ(line.bx, 500);
    EXPECT_EQ(line.by, 300);
    EXPECT_EQ(app.pen.liveStroke[3].y0, 300);

    // The highlight follows the page: at offset (0, -140) and zoom 50 % it runs from (50, 10)
    // to (250, 10) on screen.
    currentPage().offX = 0;
    currentPage().offY = -140;
    currentPage().zoom = 50;
    sf::RenderTexture target;
    ASSERT_TRUE(createRenderTexture(target, 300, 40));
    int frames = 0;
    while (!app.lineCorrection.fadeLines.empty() && frames < 100) {
        target.clear(sf::Color(30, 30, 30, 255));
        drawFadeLines(target);
        target.display();
        if (frames == 0) {
            const sf::Image image = target.getTexture().copyToImage();
            EXPECT_EQ(pixelAt(image, 150, 10), sf::Color(233, 80, 80, 255));
            EXPECT_EQ(pixelAt(image, 150, 20), sf::Color(30, 30, 30, 255));
            EXPECT_EQ(pixelAt(image, 280, 10), sf::Color(30, 30, 30, 255));
        }
        ++frames;
    }
    // Drawn at 255, 250, ..., 5 and removed on the frame its alpha is 0.
    EXPECT_EQ(frames, 52);
    app.screenWidth = 0;
}

TEST(LineCorrection, SwitchedOffInTheSettingsNoStrokeIsStraightened) {
    app.lineCorrection.fadeLines.clear();
    app.lineCorrection.minLength = 200.0f;
    app.settings = UserSettings{};
    app.settings.fixLine = false;
    // Long and nearly straight: one inner point 6 units off the chord.
    const std::vector<Segment> drawn = horizontalStroke(8, 400, {3}, 6);
    app.pen.liveStroke = drawn;
    correctLine();
    EXPECT_EQ(app.pen.liveStroke[3].y0, 294);
    EXPECT_EQ(app.pen.liveStroke.size(), drawn.size());
    EXPECT_TRUE(app.lineCorrection.fadeLines.empty());

    app.settings.fixLine = true;
    correctLine();
    EXPECT_EQ(app.pen.liveStroke[3].y0, 300);
    EXPECT_EQ(app.lineCorrection.fadeLines.size(), 1u);
    app.lineCorrection.fadeLines.clear();
    app.pen.liveStroke.clear();
}
