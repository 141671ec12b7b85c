// welcome.cpp: the first start's update check, intro, typed welcome sentences and floaters.
//
// Called once by the start-up on a first start. Everything draws into the board's window
// through the frame driver; the start sound plays on a detached thread of its own, which
// shares nothing with this one. A missing picture pack ends in the crash screen.
#include "board/program/welcome.hpp"

#include "board/program/splash.hpp"
#include "board/records/app_state.hpp"
#include "board/services/crash.hpp"
#include "board/services/frame.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "board/update/update_installer.hpp"
#include "kit/input.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>
#include <thread>

namespace {

const sf::Color welcomeBackground(30, 30, 30, 255);

std::uint8_t scaledChannel(std::uint8_t channel, double factor) {
    return static_cast<std::uint8_t>(std::min(255.0, channel * factor));
}

// E_p: an ease-in-out of power p.
double easeInOut(double x, double p) {
    return x < 0.5 ? 0.5 * std::pow(2 * x, p) : 1.0 - 0.5 * std::pow(2 * (1 - x), p);
}

void taskbarByFocus() {
    setTaskbarVisible(app.nativeWindow, !kitState.desktop.windowFocused);
}

void coverWith(sf::RenderTarget& target, int alpha) {
    const sf::Vector2u size = target.getSize();
    kitState.style.fillColor = sf::Color(30, 30, 30, static_cast<std::uint8_t>(std::clamp(alpha, 0, 255)));
    fillRect(0, 0, static_cast<float>(size.x), static_cast<float>(size.y), target);
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Sentences and their typing

std::array<std::string, 13> welcomeSentences(const std::string& version) {
    return {"你好，欢迎使用TivSlate " + version + " 。",
            "好久不见 TivSlate。",
            "Hello，TivSlate " + version + " 。",
            "海上升明月，天涯共此时。",
            "TivSlate " + version + " 准备好啦。",
            "世界那么大，很高兴遇见你。",
            "更新至" + version + "。",
            "欢迎使用TivSlate，已更新至" + version + "。",
            "初见如旧雨，重逢似晨星。",
            "倾盖如故，白首如新。",
            "TivSlate准备就绪。",
            "我们开始吧。",
            "TivSlate " + version + "，从此开始。"};
}

std::vector<std::string> splitUtf8Characters(std::string_view text) {
    std::vector<std::string> characters;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0)
                length = 2;
            else if ((lead & 0xF0) == 0xE0)
                length = 3;
            else if ((lead & 0xF8) == 0xF0)
                length = 4;
        }
        if (at + length > text.size()) break;
        characters.emplace_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

int typingStagger(int total, int characters) {
    return std::max(1, (total - 50) / (characters + 2));
}

std::vector<TypedGlyph> layoutTypedSentence(float cx, float cy, std::string_view text,
                                            const std::vector<sf::Color>& colors, int frame, int total,
                                            unsigned size) {
    const std::vector<std::string> characters = splitUtf8Characters(text);
    const int c = static_cast<int>(characters.size());
    std::vector<TypedGlyph> glyphs;
    if (c == 0) return glyphs;

    const int e = static_cast<int>(size);
    auto isWide = [](const std::string& character) {
        return static_cast<unsigned char>(character[0]) >= 0x80;
    };
    int sum = 0;
    for (const std::string& character : characters)
        sum += isWide(character) ? e : 2 * e / 3;
    float x = cx - static_cast<float>(sum) / 2;

    const int b = frame;
    const int d = total;
    const int g = typingStagger(d, c);
    const double drop = 2.0 * e;
    for (int i = 0; i < c; ++i) {
        const std::string& character = characters[static_cast<std::size_t>(i)];
        int alpha = 0;
        double offset = 0;
        const int h = b - g * i;
        bool leavingBranch = false;
        if (h > 49) {
            if (d < b)
                leavingBranch = true;
            else
                alpha = 255;
        } else if (h >= 0) {
            const double o = h / 50.0;
            alpha = static_cast<int>(o * 255);
            const double m = o - 1;
            offset = (1 - (2.5 * m * m * m + 1 + 1.5 * m * m)) * drop;
        } else if (d < b) {
            leavingBranch = true;
        }
        if (leavingBranch) {
            const int q = b - g * (c - i - 1) - d;
            if (q < 0) {
                alpha = 255;
            } else if (q > 50) {
                alpha = 0;
            } else {
                alpha = static_cast<int>((1 - q / 50.0) * 255);
                offset = std::pow(q / 50.0, 5) * drop;
            }
        }

        sf::Color color(255, 255, 255, 255);
        if (colors.size() == 1) {
            color = colors.front();
        } else if (colors.size() > 1) {
            const double t = c > 1 ? static_cast<double>(i) / (c - 1) : 0.0;
            const double span = t * static_cast<double>(colors.size() - 1);
            const std::size_t from = std::min(static_cast<std::size_t>(span), colors.size() - 2);
            const double f = span - static_cast<double>(from);
            auto mix = [f](std::uint8_t a, std::uint8_t z) {
                return static_cast<std::uint8_t>(a + (z - a) * f);
            };
            const sf::Color a = colors[from];
            const sf::Color z = colors[from + 1];
            color = sf::Color(mix(a.r, z.r), mix(a.g, z.g), mix(a.b, z.b), 255);
        }
        color.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));

        TypedGlyph glyph;
        glyph.text = character;
        glyph.alpha = alpha;
        glyph.color = color;
        glyph.x = x;
        glyph.onBaseline = !isWide(character) || character == "，" || character == "。";
        glyph.y = cy + static_cast<float>(offset) + (glyph.onBaseline ? static_cast<float>(e / 3) : 0.0f);
        glyphs.push_back(glyph);
        x += static_cast<float>(isWide(character) ? e : 2 * e / 3);
    }
    return glyphs;
}

void drawTypedSentence(float cx, float cy, std::string_view text, const std::vector<sf::Color>& colors,
                       int frame, int total, unsigned size, sf::RenderTarget& target) {
    const unsigned previousSize = kitState.sharedText.getCharacterSize();
    setTextSize(size);
    for (const TypedGlyph& glyph : layoutTypedSentence(cx, cy, text, colors, frame, total, size)) {
        if (glyph.alpha <= 0) continue;
        setTextAlign(TextAlign::Center, glyph.onBaseline ? TextAlign::Bottom : TextAlign::Center);
        drawTextColored(glyph.x, glyph.y, glyph.text, glyph.color, target);
    }
    setTextSize(previousSize);
}

sf::Color sentenceColor(sf::Color main, int k) {
    const double f = 1 + 0.25 * k;
    return sf::Color(scaledChannel(main.r, f), scaledChannel(main.g, f), scaledChannel(main.b, f), main.a);
}

std::vector<sf::Color> pickSentenceColors(sf::Color main) {
    std::vector<sf::Color> colors;
    while (colors.size() < 2) {
        const sf::Color color = sentenceColor(main, randomInt(0, 3));
        if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
    }
    return colors;
}

void startSentence(SentenceState& state, int index, const std::array<std::string, 13>& sentences) {
    state.index = index;
    state.characters = splitUtf8Characters(sentences[static_cast<std::size_t>(index)]);
    state.typeFrame = 0;
    state.typeTotal = static_cast<int>(state.characters.size()) * 10;
}

void advanceSentence(SentenceState& state, bool clicked, const std::array<std::string, 13>& sentences,
                     sf::Color main) {
    const int n = state.typeTotal;
    if (state.typeFrame > n && !state.leaving) {
        state.hold = 20;
        state.leaving = true;
    } else if (state.typeFrame >= 0 || !state.leaving) {
        if (state.hold >= 1)
            state.hold -= 1;
        else if (state.leaving)
            state.typeFrame -= 2;
        else if (state.typeFrame <= n)
            state.typeFrame += 1;
    } else if (!clicked) {
        state.hold = 30;
        state.leaving = false;
        state.colors = pickSentenceColors(main);
        int index = state.index;
        while (index == state.index)
            index = randomInt(0, 12);
        startSentence(state, index, sentences);
    }
}

// -------------------------------------------------------------------------------------------------
// Floaters

sf::Color floaterColor(sf::Color main, double k) {
    auto channel = [k](std::uint8_t c) {
        const double value = c * (1 + k);
        return static_cast<std::uint8_t>(k > 0 ? std::min(255.0, value) : value);
    };
    return sf::Color(channel(main.r), channel(main.g), channel(main.b), main.a);
}

void respawnFloater(Floater& floater, int screenWidth, int screenHeight, sf::Color main) {
    const int W = screenWidth;
    const int H = screenHeight;
    floater.age = 0;
    floater.life = randomInt(600, 1500);
    floater.picture = randomInt(0, 2);
    floater.color = floaterColor(main, randomInt(-7, 7) / 10.0);
    floater.x = randomInt(W / 5, 4 * W / 5);
    floater.y = randomInt(-H / 5, 4 * H / 5);
    floater.size = randomInt(100, W / 5);
}

// -------------------------------------------------------------------------------------------------
// Intro

void playStartSound() {
    try {
        std::thread([] {
            try {
                playSoundFile(startSoundFile);
            } catch (...) {
                // A sound that fails leaves the intro silent, as a missing sound does.
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread for the sound: the intro runs silent.
    }
}

void playWelcomeIntro(sf::RenderWindow& window) {
    const ScreenSize screen = screenSize();
    const float s = app.screenScale;
    const float cx = static_cast<float>(screen.width / 2);
    const float cy = static_cast<float>(screen.height / 2);
    const sf::Color main = app.settings.mainColor;

    // Without its icon the intro still runs, with the flying icons and the name alone.
    KitTexture icon;
    const bool iconLoaded = loadTexture(icon, programIconFile);
    playStartSound();

    static constexpr const char* iconNames[] = {"pen.png", "erase.png", "move.png", "back.png", "more.png"};
    KitTexture icons[5];
    if (!loadPackTextures(toolbarPackFile, iconNames, icons, 5)) reportFatal(toolbarPackFile, window);
    for (KitTexture& flying : icons)
        flying.tint = main;

    constexpr double angleOffsets[] = {0, 0.35, -0.28, 0.55, -0.42};
    constexpr double radiusFactors[] = {0.75, 1.18, 0.82, 1.2, 0.93};
    auto direction = [&](int j) {
        return angleOffsets[j] + j * 2 * std::numbers::pi / 5 - std::numbers::pi / 2;
    };
    auto orbit = [&](int j, double radius) {
        const double theta = direction(j);
        return sf::Vector2f(static_cast<float>(static_cast<int>(cx + std::cos(theta) * radius)),
                            static_cast<float>(static_cast<int>(cy + std::sin(theta) * radius)));
    };
    auto drawIcon = [&](float x, float y, float scale, int alpha) {
        if (!iconLoaded) return;
        icon.tint.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
        drawTextureScaled(icon, x, y, scale, scale, window, 0.5f, 0.5f);
    };
    auto beginFrame = [&] {
        taskbarByFocus();
        runFrame(60, window);
        window.clear(welcomeBackground);
    };

    // The icons fly out around the program's icon as it fades in.
    for (int k = 0; k <= 150; ++k) {
        beginFrame();
        const double x = k / 150.0;
        drawIcon(cx, cy, static_cast<float>(std::trunc(100 * s - 50 * s * easeInOut(x, 25)) / 100),
                 static_cast<int>(easeInOut(x, 4) * 255));
        for (int j = 0; j < 5; ++j) {
            const sf::Vector2f at = orbit(j, 500 * s * easeInOut(x, 25) * radiusFactors[j]);
            const float scale = static_cast<float>(std::trunc(30 * s * easeInOut(x, 30)) / 100);
            drawTextureRotated(icons[j], at.x, at.y, static_cast<float>(j * 10), scale, scale, window, 0.5f,
                               0.5f);
        }
    }
    // ... and back into it.
    for (int i = 0; i <= 40; ++i) {
        beginFrame();
        const double x = i / 40.0;
        const double f = 3 * x * x * x - 2 * x * x;
        drawIcon(cx, cy, s / 2, 255);
        for (int j = 0; j < 5; ++j) {
            const sf::Vector2f from = orbit(j, 500 * s * radiusFactors[j]);
            const float scale = static_cast<float>(std::trunc(30 * s - 30 * s * f) / 100);
            drawTextureRotated(icons[j], static_cast<float>(from.x + (cx - from.x) * f),
                               static_cast<float>(from.y + (cy - from.y) * f), static_cast<float>(j * 10),
                               scale, scale, window, 0.5f, 0.5f);
        }
    }
    // The icon rises, the name fades in below it, and the whole fades to the background.
    for (int j = 0; j <= 150; ++j) {
        beginFrame();
        const int n = std::min(j, 40);
        const double q = std::pow(1 - n / 40.0, 15);
        const double percent = std::trunc((70 * s - 50 * s) * (1 - q) + 50 * s);
        const int lift = static_cast<int>(screen.height / 20 * (1 - q));
        const int nameAlpha = static_cast<int>((1 - std::pow(1 - n / 40.0, 3)) * 255);
        drawIcon(cx, cy - static_cast<float>(lift), static_cast<float>(percent / 100), 255);
        setTextAlign(TextAlign::Center, TextAlign::Top);
        setTextColorAndSize(sf::Color(main.r, main.g, main.b, static_cast<std::uint8_t>(nameAlpha)),
                            static_cast<unsigned>(static_cast<float>(lift / 10) + 40 * s));
        drawText(cx, cy + static_cast<float>(5 * lift), "TivSlate " + app.version, window);
        if (j >= 91) coverWith(window, (j - 90) * 255 / 60);
    }
}

// -------------------------------------------------------------------------------------------------
// The welcome

void runWelcomeScreen(sf::RenderWindow& window) {
    runUpdateInstaller("Update.dll", window);
    const std::array<std::string, 13> sentences = welcomeSentences(app.version);

    static constexpr const char* pictureNames[] = {"start1.png", "start2.png", "start3.png"};
    KitTexture pictures[3];
    if (!loadPackTextures(welcomePicturePack, pictureNames, pictures, 3))
        showCrashScreen(welcomePicturePack, welcomeErrorCode, welcomeErrorDescription, window);

    window.requestFocus();
    playWelcomeIntro(window);

    const ScreenSize screen = screenSize();
    const int W = screen.width;
    const int H = screen.height;
    const float s = app.screenScale;
    const sf::Color main = app.settings.mainColor;

    Floater floaters[15];
    for (Floater& floater : floaters) {
        respawnFloater(floater, W, H, main);
        floater.life = randomInt(600, 1500);
        floater.age = randomInt(0, floater.life);
    }

    SentenceState sentence;
    sentence.colors = pickSentenceColors(main);
    startSentence(sentence, randomInt(0, 12), sentences);
    int veil = 255;
    bool clicked = false;

    while (!kitState.exitRequested && !(clicked && veil >= 255)) {
        if (veil > 0) veil -= 5;
        taskbarByFocus();
        runFrame(60, window);
        window.clear(welcomeBackground);
        const sf::Vector2u size = window.getSize();

        for (Floater& floater : floaters) {
            if (floater.age > floater.life) {
                respawnFloater(floater, W, H, main);
                continue;
            }
            const double p = static_cast<double>(floater.age) / floater.life;
            const double g = p < 0.5 ? 2 * p : 2 * (1 - p);
            KitTexture& picture = pictures[floater.picture];
            picture.tint = floater.color;
            picture.tint.a = static_cast<std::uint8_t>(g * 255);
            const float scale = static_cast<float>(std::max(0.0, g * floater.size / 100));
            drawTextureScaled(picture, static_cast<float>(floater.x), static_cast<float>(floater.y), scale,
                              scale, window, 0.5f, 0.5f);
            floater.age += 1;
        }

        if (kitState.input.leftPressed) clicked = true;
        coverWith(window, 200);

        advanceSentence(sentence, clicked, sentences, main);
        drawTypedSentence(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2),
                          sentences[static_cast<std::size_t>(sentence.index)], sentence.colors,
                          sentence.typeFrame, sentence.typeTotal, static_cast<unsigned>(W / 40), window);

        setTextAlign(TextAlign::Center, TextAlign::Top);
        setTextColorAndSize(main, static_cast<unsigned>(s * 25));
        drawText(static_cast<float>(W / 2), static_cast<float>(H / 2) + s * 300, "点击任意区域继续", window);

        if (clicked) {
            veil = std::min(veil + 10, 255);
            coverWith(window, veil);
            sentence.hold = 0;
        } else {
            veil = std::clamp(veil - 5, 0, 255);
            if (veil > 0) coverWith(window, veil);
        }
    }
    kitState.exitRequested = false;
}
