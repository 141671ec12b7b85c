// canberra_sound.cpp: sound files through libcanberra, which reaches whatever sound server the
// desktop runs (PulseAudio, PipeWire, ALSA). Without one a play fails at once and the caller
// stays silent.
#include "platform/platform.hpp"

#include <canberra.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace {

struct PlayWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void onFinished(ca_context*, std::uint32_t, int, void* userData) {
    auto* wait = static_cast<PlayWait*>(userData);
    const std::lock_guard lock(wait->mutex);
    wait->done = true;
    wait->ended.notify_all();
}

} // namespace

bool playSoundFile(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error || !std::filesystem::is_regular_file(full, error)) return false;

    // A context of its own per play: the call runs on whichever thread wants the sound.
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) return false;
    ca_proplist* properties = nullptr;
    bool played = false;
    if (ca_proplist_create(&properties) == CA_SUCCESS) {
        ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, full.c_str());
        PlayWait wait;
        if (ca_context_play_full(context, 0, properties, onFinished, &wait) == CA_SUCCESS) {
            std::unique_lock lock(wait.mutex);
            wait.ended.wait(lock, [&] { return wait.done; });
            played = true;
        }
        ca_proplist_destroy(properties);
    }
    ca_context_destroy(context);
    return played;
}
