#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

// Where a program finds Zelt's shared data (the help book, the example programs). The
// directories are tried in this order, empty entries and repeats left out:
//   exeDir                     data unpacked beside the programs
//   exeDir/relativeDataDir     an install under any prefix, moved or not ("../share/zelt");
//                              the build tree mirrors this layout
//   installedDir               the data directory the build was configured to install into
// Paths come back with "." and ".." folded.
wxArrayString dataDirCandidates(const wxString& exeDir, const wxString& relativeDataDir,
                                const wxString& installedDir);

// The candidates for a program in exeDir, with this build's install layout.
wxArrayString dataDirCandidates(const wxString& exeDir);

// `relative` (a file or a directory, e.g. "help/zelt.hhp") in the first directory that holds
// it; empty when none does.
wxString findDataFile(const wxArrayString& dirs, const wxString& relative);

// This build's install layout: the data directory relative to the programs' directory, and
// the absolute one it was configured for.
wxString relativeDataDir();
wxString installedDataDir();
