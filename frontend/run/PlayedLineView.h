#pragma once
#include <optional>

// Keeps the line being played in the editor's view without fighting the user: the view moves
// only when the line has left it, and not for a while after the user scrolled by hand.
struct EditorView {
    int firstVisible = 0;  // 0-based line at the top of the view
    int linesOnScreen = 1;
    int lineCount = 1;
};

// How long the view stays where the user scrolled it before it follows the run again.
constexpr long userScrollHoldMs = 3000;

// The line to put at the top of the view so that `played` (0-based) shows a third of the way
// down, or none when the view may stay: the line is in view, none is played, or the user
// scrolled less than userScrollHoldMs ago (`msSinceUserScroll` none: never).
std::optional<int> firstLineToShow(int played, const EditorView& view,
                                   std::optional<long> msSinceUserScroll);
