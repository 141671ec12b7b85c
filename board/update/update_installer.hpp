// update_installer.hpp: the update installer and its screen.
//
// The first start's welcome calls runUpdateInstaller with "Update.dll": a pack that is there is
// extracted over the installation, and its "Update.ini" lists the pictures of a slideshow that
// runs while a timer thread walks a fixed timetable of status texts and progress figures. The
// timetable, the slideshow, the dots, the displayed progress and the status cross-fade are
// plain steps over the screen's record, so tests drive them frame by frame.
#pragma once

#include "kit/textures.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* updateListFile = "Update.ini";
inline constexpr const char* updateBusyText = "正在更新";
// The progress once the timetable has checked the files, and once it has ended.
inline constexpr int updateVerifiedProgress = 110;
inline constexpr int updateEndedProgress = 120;

// Installs the pack if it is there and shows the update screen when it lists its pictures.
// An entry that could not be installed is reported with a notice. Clears the close request when
// the screen ran; leaves it alone otherwise.
void runUpdateInstaller(const std::string& packName, sf::RenderWindow& window);

// The timer thread's body: sets app.updateProgress and the status text, sleeping between steps
// with the given sleep (milliseconds; the real one sleeps, tests record).
void runUpdateTimetable(const std::function<void(int)>& sleep);
// The status text as the timer thread last set it, copied under its lock; the screen reads it
// once per frame.
std::string updateStatus();

// Reads the picture names of an "Update.ini" stream: a count, then that many names. A count that
// is not a number reads as no pictures.
std::vector<std::string> readUpdatePictureNames(std::istream& list);
// Hands each picture name of an "Update.ini" stream to `take`, in order, then deletes that file
// whether or not it loaded, but only when the same pack carried it (`carried`, the entries its
// extraction wrote) and it is no file of the installation itself: a list that names a program, a
// pack, the font, "Repair.dll" or "User.ini" deletes nothing. A name that is absolute or climbs
// out of the installation folder is handed over empty, so its picture keeps its place, and
// nothing of that name is read or deleted.
void takeUpdatePictures(std::istream& list, const std::vector<std::string>& carried,
                        const std::function<void(const std::string& file)>& take);
// Whether a name in the installation folder is one of the installation's own files, which an
// update replaces but never deletes: the programs, every ".dll" data file (packs, images, the
// font, "Repair.dll"), "User.ini" and "Start.wav". Letter case does not count.
bool isInstallationFile(const std::string& name);
// Writes one file of an update through a temporary file beside it and a rename, so a running
// program keeps the file it opened (the board's font, a program's own file); a file that was a
// program stays one.
bool installUpdateFile(const std::filesystem::path& target, const std::string& contents);
// The notice for an update that stopped at an entry, or could not be read to its end.
std::string updateFailureText(const std::string& failedEntry);

// -------------------------------------------------------------------------------------------------
// The screen, one step per frame

// A value eased from `from` to `to` over 31 frames with an ease-in-out-back curve.
struct DotAnimation {
    float from = 0;
    float to = 0;
    float current = 0;
    int frame = 0;
};
double easeInOutBack(double x);
void retargetDot(DotAnimation& animation, float to);
void advanceDot(DotAnimation& animation);

struct UpdatePicture {
    KitTexture texture;
    bool loaded = false;
    DotAnimation dotOffset;
    DotAnimation dotSize;
};

struct UpdateScreen {
    std::vector<UpdatePicture> pictures;
    std::size_t current = 0;
    int shownFrames = 0;
    int transitionFrame = 0;
    int outgoingX = 0;
    int incomingX = 0;
    float outgoingScale = 0;
    float incomingScale = 0;
    int outgoingAlpha = 0;
    int incomingAlpha = 0;

    int displayedProgress = 0;
    int progressStart = 0;
    int progressFrame = 0;

    std::string shownStatus;
    std::string previousStatus;
    int statusFrame = 0;

    int fade = 0;
};

// Dots start from 0 towards their places: picture i at i × W/100, the first one large.
void startUpdateScreen(UpdateScreen& screen, int width);

// Which pictures a frame draws, and whether the outgoing one is still drawn.
struct SlideFrame {
    std::size_t incoming = 0;
    std::size_t outgoing = 0;
    bool drawOutgoing = false;
};
// Step 5 of the frame for a window W pixels wide: the transition and the turn to the next picture.
SlideFrame advanceSlideshow(UpdateScreen& screen, int width);
void advanceDisplayedProgress(UpdateScreen& screen, int progress);

// The status cross-fade: the old line rises and fades out while the new one rises into place.
struct StatusFade {
    int previousAlpha = 0;
    int previousLift = 0;
    int shownAlpha = 0;
    int shownDrop = 0;
};
// Takes the current status text and gives this frame's alphas and offsets (V the window height).
StatusFade advanceStatus(UpdateScreen& screen, const std::string& status, int height);

// One frame of the screen after the clear, with the progress and status of this frame.
void drawUpdateScreen(UpdateScreen& screen, int progress, const std::string& status,
                      sf::RenderTarget& target);
