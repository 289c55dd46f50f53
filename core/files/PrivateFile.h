#pragma once
#include <string>

#include "files/ProgramSource.h"

// A file that is the user's alone, in a folder that is the user's alone (the edits kept when the
// window ended without asking). Whoever may write the folder can put a symbolic link or a file
// of their own at its name; so the folder is checked first, a link at the name is never
// followed, and a file someone else owns is neither written into nor believed.
namespace PrivateFile {

// True when `folder` belongs to the user running the program and neither its group nor others
// may write it; otherwise false, and `reason` says which ("/x/zelt belongs to another user").
bool folderIsPrivate(const std::string& folder, std::string& reason);

// Replaces the file at `path` whole (replaceOwnFile) once its folder is private. False with the
// reason in `reason`; the file is then as it was.
bool keep(const std::string& path, const std::string& bytes, std::string& reason);

// Reads the file at `path` as ProgramSource does, refusing a folder that is not private, a
// symbolic link, anything but a plain file, and a file that another user owns.
ProgramSource read(const std::string& path);

}  // namespace PrivateFile
