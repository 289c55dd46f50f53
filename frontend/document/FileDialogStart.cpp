/*
 * Derives the file dialogs' starting folder and suggested name from what the document remembers.
 */
#include "document/FileDialogStart.h"

#include <wx/filehistory.h>
#include <wx/filename.h>

#include "document/ExampleList.h"
#include "document/ProgramFile.h"

namespace {

const char* const untitledName = "untitled";
const char* const processFolder = "./";

}  // namespace

wxString suggestedSaveName(const wxString& fileName) {
    return fileName.empty() ? withProgramExtension(untitledName) : fileName;
}

wxString openStartDir(const wxString& currentDir, const wxFileHistory& recent,
                      const wxString& appDir) {
    if (recent.GetCount() > 0) {
        const wxString lastFolder = wxFileName(recent.GetHistoryFile(0)).GetPath();
        if (wxFileName::DirExists(lastFolder)) return lastFolder;
    }
    // ProgramDocument sets "./" for a program started to run, so it does not count as a remembered
    // folder and gives way to the examples when they are installed.
    if (!currentDir.empty() && currentDir != processFolder) return currentDir;
    const wxString examples = examplesFolder(appDir);
    return examples.empty() ? currentDir : examples;
}
