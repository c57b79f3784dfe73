// The frame-rate limits the title offers, and the one a stored value means.
#pragma once

constexpr int FPS_LIMIT_COUNT = 4;
constexpr int FPS_LIMIT_VALUES[FPS_LIMIT_COUNT] = {30, 60, 120, 180};

// The index of the limit; a value outside the list counts as 60.
inline int fps_limit_index(int fps) {
    for (int i = 0; i < FPS_LIMIT_COUNT; i++)
        if (FPS_LIMIT_VALUES[i] == fps) return i;
    return 1;
}

// The limit itself, 60 for a value outside the list.
inline int fps_limit(int fps) {
    return FPS_LIMIT_VALUES[fps_limit_index(fps)];
}
