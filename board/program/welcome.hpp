// welcome.hpp: the first start's welcome screen, drawn into the board's window.
//
// Called by the start-up when there was no settings file, before the default file is written:
// the update installer first, then the intro with the start sound, then welcome sentences that
// type themselves in over floating pictures until the user clicks. The sentence's typing, its
// UTF-8 split, the sentence and colour choices and the floaters are plain functions and
// records, so tests check them without a window.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* welcomePicturePack = "Virodi.Starter.dll";
inline constexpr const char* welcomeErrorCode = "0x0000c01";
inline constexpr const char* welcomeErrorDescription =
    "初始化Virodi.Starter.dll失败，检查Virodi.Starter."
    "dll的路径并重新尝试，在TivSlate收集完数据后将会自动重新启动";
inline constexpr const char* startSoundFile = "Start.wav";
inline constexpr int welcomeIntroFrames = 343;

void runWelcomeScreen(sf::RenderWindow& window);
// The intro: always 343 frames, whatever the user does.
void playWelcomeIntro(sf::RenderWindow& window);
// Plays "Start.wav" on a detached thread of its own.
void playStartSound();

std::array<std::string, 13> welcomeSentences(const std::string& version);

// The text's characters: one to four bytes by the lead byte; a stray continuation byte stands
// alone, and a character cut off by the end of the text ends the split.
std::vector<std::string> splitUtf8Characters(std::string_view text);

// One character of a typed sentence as it is drawn this frame.
struct TypedGlyph {
    std::string text;
    float x = 0;
    float y = 0;
    int alpha = 0;
    sf::Color color;
    // ASCII characters, "，" and "。" sit on the line; the others are centred on it.
    bool onBaseline = false;
};
// Frames between two characters starting to type in.
int typingStagger(int total, int characters);
std::vector<TypedGlyph> layoutTypedSentence(float cx, float cy, std::string_view text,
                                            const std::vector<sf::Color>& colors, int frame, int total,
                                            unsigned size);
void drawTypedSentence(float cx, float cy, std::string_view text, const std::vector<sf::Color>& colors,
                       int frame, int total, unsigned size, sf::RenderTarget& target);

// The main colour's red, green and blue times 1 + 0.25k (k 0 to 3), capped at 255.
sf::Color sentenceColor(sf::Color main, int k);
// Two different sentence colours, drawn at random.
std::vector<sf::Color> pickSentenceColors(sf::Color main);

// The sentence being typed, held, un-typed, and the pause before the next one.
struct SentenceState {
    int index = 0;
    std::vector<std::string> characters;
    int typeFrame = 0;
    int typeTotal = 0;
    int hold = 0;
    bool leaving = false;
    std::vector<sf::Color> colors;
};
void startSentence(SentenceState& state, int index, const std::array<std::string, 13>& sentences);
// One frame; after a click no new sentence begins.
void advanceSentence(SentenceState& state, bool clicked, const std::array<std::string, 13>& sentences,
                     sf::Color main);

struct Floater {
    int x = 0;
    int y = 0;
    int picture = 0;
    int size = 100;
    int age = 0;
    int life = 600;
    sf::Color color;
};
// The main colour's red, green and blue times 1 + k, capped at 255 for a brighter one.
sf::Color floaterColor(sf::Color main, double k);
// A new place, picture, colour, size and life on a W x H screen; age starts again.
void respawnFloater(Floater& floater, int screenWidth, int screenHeight, sf::Color main);
