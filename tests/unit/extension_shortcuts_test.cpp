// extension_shortcuts_test.cpp: the pinned shortcuts without a window: the first four pinned
// entries in list order, the wait after start-up and the rises one after another, the rule
// that hides a shortcut where it would reach the page navigator and shows it again, and the
// launch notice of a target that cannot be opened.
#include "board/toolbar/extension_shortcuts.hpp"
#include "board/toolbar/panel_style.hpp"

#include <gtest/gtest.h>

namespace {

// 1920 x 1080: B = 98, G = 10, bottom = 1079; shown at 971.
const PanelLayout layout = panelLayout(1920, 1080);

std::vector<ExtensionEntry> entries(const std::vector<std::pair<std::string, bool>>& names) {
    std::vector<ExtensionEntry> list(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        list[i].record.name = names[i].first;
        list[i].record.imagePath = names[i].first + ".png";
        list[i].record.applicationPath = names[i].first + ".pdf";
        list[i].record.pinned = names[i].second;
    }
    return list;
}

// Frames with the toolbar centred with the shortcuts and 5B wide.
void run(ShortcutBar& bar, int frames, std::int32_t step = 1) {
    for (int i = 0; i < frames; ++i)
        advanceExtensionShortcuts(bar, layout, centreWithShortcuts(layout, bar.shortcuts.size()),
                                  5 * layout.button, step);
}

} // namespace

TEST(ExtensionShortcuts, FirstFourPinnedEntriesInListOrder) {
    ShortcutBar bar = layoutExtensionShortcuts(
        entries({{"a", true}, {"b", false}, {"c", true}, {"d", true}, {"e", true}, {"f", true}}), layout);
    ASSERT_EQ(bar.shortcuts.size(), 4u);
    EXPECT_EQ(bar.shortcuts[0].name, "a");
    EXPECT_EQ(bar.shortcuts[1].name, "c");
    EXPECT_EQ(bar.shortcuts[3].name, "e");
    EXPECT_EQ(bar.shortcuts[1].applicationPath, "c.pdf");
    // Right of a 5B toolbar centred with them: 960 - 4 x 108 / 2 = 744, then 744 + 10 + 245.
    EXPECT_EQ(centreWithShortcuts(layout, 4), 744);
    EXPECT_EQ(bar.shortcuts[0].x, 999);
    EXPECT_EQ(bar.shortcuts[3].x, 999 + 3 * 108);
    EXPECT_EQ(bar.shortcuts[0].y.value, 1079);
    EXPECT_EQ(bar.shortcuts[0].y.to, 971);

    EXPECT_TRUE(layoutExtensionShortcuts(entries({{"a", false}}), layout).shortcuts.empty());
}

TEST(ExtensionShortcuts, WaitThenRiseOneAfterAnother) {
    ShortcutBar bar = layoutExtensionShortcuts(entries({{"a", true}, {"b", true}, {"c", true}}), layout);
    run(bar, 151);
    EXPECT_EQ(bar.frames, 151);
    EXPECT_EQ(bar.shortcuts[0].y.frame, 0) << "nothing rises in the first 150 frames";
    // The counter grows once per shortcut and frame: shortcut m starts once it passes 150 + 20m.
    run(bar, 1);
    EXPECT_EQ(bar.frames, 154);
    EXPECT_EQ(bar.shortcuts[0].y.frame, 1);
    EXPECT_EQ(bar.shortcuts[1].y.frame, 0);
    run(bar, 6);
    EXPECT_GT(bar.shortcuts[1].y.frame, 0);
    EXPECT_EQ(bar.shortcuts[2].y.frame, 0);
    run(bar, 40);
    EXPECT_EQ(bar.frames, 150 + 20 * 3 + 1);
    for (const ExtensionShortcut& shortcut : bar.shortcuts)
        EXPECT_EQ(shortcut.y.value, 971);

    // Without animations each rise takes two frames.
    ShortcutBar still = layoutExtensionShortcuts(entries({{"a", true}}), layout);
    run(still, 151, 20);
    run(still, 2, 20);
    EXPECT_EQ(still.shortcuts[0].y.value, 971);
}

TEST(ExtensionShortcuts, HiddenWhereTheyWouldReachTheNavigatorAndShownAgain) {
    ShortcutBar bar = layoutExtensionShortcuts(entries({{"a", true}, {"b", true}}), layout);
    run(bar, 200);
    ASSERT_EQ(bar.shortcuts[1].y.value, 971);
    // A toolbar far to the right: the second shortcut's right edge plus B passes the
    // navigator's left edge (1616), the first one's does not.
    const std::int32_t centre = 1200;
    EXPECT_GT(shortcutX(layout, centre, 5 * 98, 1) + 98, 1616);
    EXPECT_LE(shortcutX(layout, centre, 5 * 98, 0) + 98, 1616);
    for (int i = 0; i < 30; ++i)
        advanceExtensionShortcuts(bar, layout, centre, 5 * 98, 1);
    EXPECT_EQ(bar.shortcuts[0].y.value, 971);
    EXPECT_EQ(bar.shortcuts[1].y.value, 1079);
    run(bar, 30);
    EXPECT_EQ(bar.shortcuts[1].y.value, 971);
}

TEST(ExtensionShortcuts, TargetThatCannotOpenRaisesTheRedNotice) {
    ShortcutBar bar = layoutExtensionShortcuts(entries({{"a", true}}), layout);
    // No opener takes an empty target, nor one that would read as an option.
    for (const char* target : {"", "-x"}) {
        bar.shortcuts[0].applicationPath = target;
        launchShortcut(bar.shortcuts[0], bar.notice, layout);
        EXPECT_FALSE(bar.notice.succeeded);
        EXPECT_EQ(bar.notice.text, "无法打开：a");
    }
    EXPECT_EQ(bar.shortcuts[0].scale.from, 70);
    // It rises to bottom - 2G - bottom / 17 - B = 898 and goes down again at 330 frames.
    for (int i = 0; i < 20; ++i)
        advanceLaunchNotice(bar.notice, layout, true);
    EXPECT_EQ(bar.notice.y.value, 898);
    for (int i = 20; i < 345; ++i)
        advanceLaunchNotice(bar.notice, layout, true);
    // Its last step lands short of the bottom row, below the nine tenths where it is drawn.
    EXPECT_GE(bar.notice.y.value, 9 * 1079 / 10);
    EXPECT_EQ(bar.notice.frames, 345);
}
