/*
 * Keeps whole writes, newest at the back, and drops the oldest only while the rest still hold
 * keepBytes.
 */
#include "serial/RecentWrites.h"

void RecentWrites::add(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0) return;
    writes.emplace_back(bytes, bytes + size);
    keptBytes += size;
    while (writes.size() > 1 && keptBytes - writes.front().size() >= keepBytes) {
        keptBytes -= writes.front().size();
        writes.pop_front();
    }
}

std::vector<std::uint8_t> RecentWrites::restOfCut(std::size_t dropped) const {
    // Walks back from the newest write: with two writes of 8 bytes, 11 dropped gives the older
    // one's last 3, and 16 gives none.
    for (auto write = writes.rbegin(); write != writes.rend() && dropped > 0; ++write) {
        if (dropped < write->size())
            return std::vector<std::uint8_t>(write->end() - static_cast<long>(dropped),
                                             write->end());
        dropped -= write->size();
    }
    return {};
}

void RecentWrites::clear() {
    writes.clear();
    keptBytes = 0;
}
