#pragma once
#include <string>

// Replacing a file so that it is never seen half written.
//
// The bytes go to a new file in the same folder, which is flushed to the disk (fsync) and then
// renamed over the old name in one step. A reader, a crash or a full disk sees either the old
// file whole or the new one whole.
//
// - An existing file keeps its permission bits (and, where allowed, its owner); a new file is
//   made with 0666 less the umask, as an ordinary write would make it.
// - A path that is a symbolic link replaces the file the link points to; the link stays.
// - Returns true when `path` holds exactly `bytes`. On false, `path` is as it was before the
//   call (missing or with its old content), the temporary file is gone, and `reason` holds the
//   system's words for the first step that failed ("No space left on device").
// - Blocks for as long as the disk takes to write and sync; interrupted calls are retried.
//   Safe to call from any thread; two calls for the same path at once leave one of the two
//   contents whole.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& reason);

// The same for a file that is the user's alone: `path` is the name replaced, whatever stands
// there. A symbolic link or someone else's file at that name is replaced by the rename, never
// written through; the new file is the caller's, readable and writable by its owner only.
bool replaceOwnFile(const std::string& path, const std::string& bytes, std::string& reason);
