#include "run/PlayedLineView.h"

#include <algorithm>

std::optional<int> firstLineToShow(int played, const EditorView& view,
                                   std::optional<long> msSinceUserScroll) {
    if (played < 0) return std::nullopt;
    if (msSinceUserScroll && *msSinceUserScroll < userScrollHoldMs) return std::nullopt;
    const int lines = std::max(1, view.linesOnScreen);
    if (played >= view.firstVisible && played < view.firstVisible + lines) return std::nullopt;
    // Some lines above it show where the run came from; the rest shows what comes next.
    const int lastTop = std::max(0, view.lineCount - lines);
    return std::clamp(played - lines / 3, 0, lastTop);
}
