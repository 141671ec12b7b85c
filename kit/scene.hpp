// scene.hpp: the board's frames drawn multisampled off screen and resolved into its window only
// where they changed. Called by the board's start-up (its window and the window's scene), by every
// screen that draws a frame of that window (drawingTarget), by the frame driver (the presents) and
// by the kit's captures.
//
// The software renderer resolves a multisampled window's whole back buffer whenever any part of it
// is shown, about 30 core-ms at full screen however small the part. So the window itself does not
// multisample: its frames are drawn into the scene, a multisampled render texture of the window's
// size, and a frame's changed part alone is resolved into the window's back buffer (a framebuffer
// blit) before that part is shown.
#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Opens the window as createKitWindow does, its frames smoothed at `antialiasing` samples: drawn
// into a scene where the graphics resolve a part of a multisampled framebuffer into a window, or
// else (and at 0, or with TIVSLATE_WINDOW_MULTISAMPLES set) by the window's own multisampling.
void createSceneWindow(sf::RenderWindow& window, int width, int height, std::string_view titleUtf8,
                       std::uint32_t style, int antialiasing);

// createSceneWindow in two steps, so that a first frame that needs no smoothing reaches the screen
// before the scene's trial, whose first blits make the renderer compile its first programs. The
// window as createSceneWindow opens it, its scene not tried yet: true when there is one to try
// (openSceneOf), false when the window smooths its frames itself as it will.
bool createWindowBeforeScene(sf::RenderWindow& window, int width, int height, std::string_view titleUtf8,
                             std::uint32_t style, int antialiasing);
// Gives a window opened by createWindowBeforeScene its scene, tried at once; false where the graphics
// cannot resolve one into it: the window is then to be opened anew to multisample itself
// (createKitWindow with the antialiasing in its context).
bool openSceneOf(sf::RenderWindow& window, int antialiasing);

// Lets go of the scene: the window that had it draws its frames itself from then on.
void closeScene();

// While held, the frames of `window` are drawn into the window itself and the scene is not made
// anew for each size the window takes; drawingAntialiasing still tells the scene's.
void holdScene(const sf::Window& window, bool held);

// While the scene of `window` is held: makes it at `size`, the size the window is growing to, one
// of its two textures a call (each takes a good part of a frame at the full screen), so that the
// first frame at that size finds it made. True once nothing is left to make.
bool makeSceneAhead(const sf::Window& window, sf::Vector2u size);

// The scene of `window` while it is held, to draw into ahead of the frames that will use it (the
// next whole frame clears it); none where the window has no scene or it is not held.
sf::RenderTarget* heldScene(const sf::Window& window);

// Whether the frames of `window` are drawn into a scene.
bool hasScene(const sf::Window& window);

// What a frame of `window` draws into: its scene, at the window's size, or the window itself.
// The target stays the same object for as long as the window is open, so a screen may hold it
// from frame to frame.
sf::RenderTarget& drawingTarget(sf::RenderWindow& window);

// Makes the scene of `window` anew where the window's size changed since it was made (a frame of
// the window draws into it then). The frame driver calls it after the window's events.
void fitSceneToWindow(const sf::Window& window);

// The samples a pixel of `window`'s frames is drawn with.
unsigned drawingAntialiasing(const sf::RenderWindow& window);

// What has been drawn into the scene of `window` so far, resolved whole: copied into `texture`
// (made at the scene's size), false when the window has no scene; or as an image, none then.
bool copyScene(const sf::Window& window, sf::Texture& texture);
std::optional<sf::Image> sceneImage(const sf::Window& window);

// A frame that shows mostly pixels already resolved (the last frame's picture, moved) takes them
// by plain copies instead of passes over the scene's samples: `texture` (the window's size,
// upright, as copyFrame gives it) is copied into the frame, moved by `shift` (window pixels),
// and the present then resolves only the areas given to resolveAtPresent. False where the
// window has no scene or the texture is of another size; the frame then draws as any other.
bool copyIntoFrame(sf::RenderWindow& window, const sf::Texture& texture, sf::Vector2i shift);
// What the frame drew into the scene since copyIntoFrame, and draws until it is shown: the
// areas that the present resolves over the copy (and copyFrame, copyScene and sceneImage too).
void resolveAtPresent(const sf::Window& window, const std::vector<sf::IntRect>& areas);
// Resolves `areas` of the scene into the frame at once: what copyFrame copies next.
bool resolveSceneAreas(sf::RenderWindow& window, const std::vector<sf::IntRect>& areas);
// The frame as resolved so far (by resolveSceneAreas, the present of a frame copied into, the
// captures: any other present resolves its part straight into the window), copied into `texture`
// (made at the window's size), without resolving anything: false where the window has no scene.
bool copyFrame(sf::RenderWindow& window, sf::Texture& texture);
// The frame copied into is not shown: its next frame resolves its scene whole again.
void discardCopiedFrame(const sf::Window& window);

// Shows `area` (window pixels) of the frame drawn for `window`, its scene's part resolved first,
// and keeps the rest of the screen as it is; false where the system cannot show a part of a
// window, and then nothing was shown.
bool presentFrameArea(sf::RenderWindow& window, const sf::IntRect& area);
// The same for several parts at once.
bool presentFrameAreas(sf::RenderWindow& window, std::span<const sf::IntRect> areas);

// Shows the whole frame drawn for `window`: its scene resolved whole, then swapped.
void presentFrame(sf::RenderWindow& window);
