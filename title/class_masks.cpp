// The two masks built once per new picture from the console's per-pixel
// sprite-class map: the ring round every classed sprite (where outlines may
// go), and the holes each class encloses (which keep the true background).
#include <string.h>

#include "title/subframe.h"

namespace {

// A box needs 3 cells each way to have a middle cell that its edge can surround. GRID_SIDE adds
// one free cell on both sides of the largest box: 32 + 2 = 34.
enum { MIN_HOLE_BOX = 3, MAX_HOLE_BOX = 32, GRID_SIDE = MAX_HOLE_BOX + 2 };

struct ClassBox {
    bool seen;
    int anchor; // the first column seen; the box is measured from it, wrapping at 256
    // Inclusive offsets from the anchor; min is zero or negative, because the anchor itself has
    // offset 0.
    int min, max;
    int top, bottom;
};

// The class sits above the two colour bits of a map value. Numbers outside the table become class
// 0, so the result can index the per-class arrays.
int class_of(uint8_t map_value) {
    const int c = map_value >> 2;
    return c < SUBFRAME_CLASSES ? c : 0;
}

// Relies on rows arriving in ascending order: top is set once by the first pixel and bottom simply
// takes the latest row.
void widen(ClassBox &box, int x, int y) {
    if (!box.seen) {
        box = {true, x, 0, 0, y, y};
        return;
    }
    // Takes the shorter way round the 256 columns. With the anchor at 250, column 3 gives 9; with
    // the anchor at 2, column 254 gives 252, which becomes -4.
    int offset = (x - box.anchor) & 255;
    if (offset > 128) offset -= 256;
    if (offset < box.min) box.min = offset;
    if (offset > box.max) box.max = offset;
    box.bottom = y;
}

// The cells of the class's box that the class surrounds: free cells a fill
// from outside the box cannot reach.
void fill_enclosed_holes(const uint8_t *class_map, int c, const ClassBox &box,
                         uint8_t *hole_map) {
    const int width = box.max - box.min + 1, height = box.bottom - box.top + 1;
    // The upper limit also keeps the grid and queue below within their fixed sizes.
    if (width < MIN_HOLE_BOX || width > MAX_HOLE_BOX || height < MIN_HOLE_BOX ||
        height > MAX_HOLE_BOX)
        return;
    const int gw = width + 2, gh = height + 2;
    uint8_t grid[GRID_SIDE * GRID_SIDE] = {}; // 1 owned, 2 reached from outside
    for (int gy = 1; gy <= height; gy++)
        for (int gx = 1; gx <= width; gx++) {
            const int x = (box.anchor + box.min + gx - 1) & 255, y = box.top + gy - 1;
            if (class_of(class_map[y * SUBFRAME_WIDTH + x]) == c) grid[gy * gw + gx] = 1;
        }
    // A cell is marked when it is queued, so it enters at most once and the queue cannot outgrow
    // the grid.
    int queue[GRID_SIDE * GRID_SIDE];
    int head = 0, tail = 0;
    // The corner lies in the free border, which joins up all round the box, so one starting cell
    // reaches every side.
    grid[0] = 2;
    queue[tail++] = 0;
    while (head < tail) {
        const int cell = queue[head++], gx = cell % gw, gy = cell / gw;
        // Only straight steps count: an outline whose pixels touch just at their corners still
        // closes a hole.
        const int next[4][2] = {{gx - 1, gy}, {gx + 1, gy}, {gx, gy - 1}, {gx, gy + 1}};
        for (const auto &n : next) {
            if (n[0] < 0 || n[0] >= gw || n[1] < 0 || n[1] >= gh) continue;
            const int k = n[1] * gw + n[0];
            if (grid[k]) continue;
            grid[k] = 2;
            queue[tail++] = k;
        }
    }
    for (int gy = 1; gy <= height; gy++)
        for (int gx = 1; gx <= width; gx++)
            if (grid[gy * gw + gx] == 0) {
                const int x = (box.anchor + box.min + gx - 1) & 255, y = box.top + gy - 1;
                hole_map[y * SUBFRAME_WIDTH + x] = (uint8_t)c;
            }
}

} // namespace

// The two output masks are cleared before the inputs are checked, so a missing class map leaves
// empty masks, not those of an earlier picture.
void build_class_masks(const uint8_t *class_map, const uint8_t slot_classes[64],
                       const uint8_t *playfield, uint8_t *hole_map, uint8_t *ring) {
    if (hole_map) memset(hole_map, 0, SUBFRAME_PIXELS);
    if (ring) memset(ring, 0, SUBFRAME_PIXELS);
    if (!class_map || !slot_classes || !hole_map || !ring) return;
    int priority[SUBFRAME_CLASSES];
    subframe_class_priorities(slot_classes, priority);
    ClassBox boxes[SUBFRAME_CLASSES] = {};
    for (int y = 0; y < SUBFRAME_HEIGHT; y++) {
        for (int x = 0; x < SUBFRAME_WIDTH; x++) {
            const int p = y * SUBFRAME_WIDTH + x;
            if (!class_map[p]) continue;
            const int c = class_of(class_map[p]);
            // A sprite pixel on the playfield draws no ring but still widens its class's box
            // below.
            if (!(playfield && playfield[p])) {
                for (int ny = y - 1; ny <= y + 1; ny++) {
                    if (ny < 0 || ny >= SUBFRAME_HEIGHT) continue;
                    for (int nx = x - 1; nx <= x + 1; nx++) {
                        if (nx < 0 || nx >= SUBFRAME_WIDTH) continue;
                        const int q = ny * SUBFRAME_WIDTH + nx;
                        const uint8_t n = class_map[q];
                        // The ring may cover another class only where that class has the larger
                        // priority value, so two touching sprites are not both cut into.
                        if (n == 0 || (class_of(n) != c && priority[class_of(n)] > priority[c]))
                            ring[q] = 1;
                    }
                }
            }
            if (c >= 1) widen(boxes[c], x, y);
        }
    }
    // Classes run upwards, so where holes overlap the higher class number stays.
    for (int c = 1; c < SUBFRAME_CLASSES; c++)
        if (boxes[c].seen) fill_enclosed_holes(class_map, c, boxes[c], hole_map);
}
