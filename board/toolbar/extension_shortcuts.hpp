// extension_shortcuts.hpp: the pinned extensions' shortcuts beside the toolbar and the launch
// notice pill that says what a press on one opened.
//
// loadToolbarAssets lays the shortcuts out once from the first four pinned entries of the
// extension list; drawControlCentre calls drawExtensionShortcuts every frame between the
// options strip and the toolbar. Their rise, their place beside the toolbar, the rule that
// hides them where they would reach the page navigator, and the notice's timing are plain
// functions, so tests run them without a window.
#pragma once

#include "board/records/panels.hpp"
#include "board/toolbar/extensions.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/tween.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <cstdint>
#include <string>
#include <vector>

// At most this many pinned entries get a shortcut.
inline constexpr std::size_t maximumShortcuts = 4;
inline constexpr const char* openingNotice = "正在打开：";
inline constexpr const char* openFailedNotice = "无法打开：";

// The shortcuts of the first four pinned entries, in list order, hidden below the screen and
// ready to rise; the notice hidden too.
ShortcutBar layoutExtensionShortcuts(const std::vector<ExtensionEntry>& entries, const PanelLayout& layout);

// How wide a shortcut's name and the notice's text may be drawn: within the shortcut's square
// and within the pill, less their margins. Longer ones end in "…".
float shortcutNameWidth(const PanelLayout& layout);
float launchNoticeTextWidth(const PanelLayout& layout);
// The shortcut's x beside the toolbar of centre cx and width W.
std::int32_t shortcutX(const PanelLayout& layout, std::int32_t toolbarCentre, std::int32_t toolbarWidth,
                       std::size_t index);
// Where the toolbar's centre goes so that it and the n shortcuts stand centred together.
std::int32_t centreWithShortcuts(const PanelLayout& layout, std::size_t count);
// One frame of the shortcuts' counter, rises and overlap rule, with the toolbar where it is now.
void advanceExtensionShortcuts(ShortcutBar& bar, const PanelLayout& layout, std::int32_t toolbarCentre,
                               std::int32_t toolbarWidth, std::int32_t animationStep);
// One frame of the notice: its tween (easeOutBack 1.5 for 60 frames, then easeInPower 4) and
// its count, which sends it down at 330.
void advanceLaunchNotice(LaunchNotice& notice, const PanelLayout& layout, bool enableAnimation);
// A press on a shortcut: it pops, its target is opened, and the notice rises with what
// happened.
void launchShortcut(ExtensionShortcut& shortcut, LaunchNotice& notice, const PanelLayout& layout);

void drawExtensionShortcuts(sf::RenderTarget& target);
