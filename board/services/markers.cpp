// markers.cpp: the marker watch that the frame driver runs in every frame.
#include "board/services/markers.hpp"

#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "platform/platform.hpp"

#include <cstdio>

bool opensForReading(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

bool markerFilePresent() {
    return opensForReading(restoreMarker) || opensForReading(restartMarker);
}

void watchMarkers() {
    MarkerWatch& watch = app.markerWatch;
    if (!watch.armed) return;
    if (watch.frames < 60) {
        watch.frames += 1;
        return;
    }
    if (!markerFilePresent()) {
        watch.refused = false;
        return;
    }
    if (watch.refused) return;
    // The next start restores what was saved, so the backup is not deleted on this path.
    if (saveBackup()) endProcess(0);
    std::remove(restartMarker);
    std::remove(restoreMarker);
    watch.refused = markerFilePresent();
}
