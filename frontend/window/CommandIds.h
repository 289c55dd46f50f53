#pragma once
#include <wx/defs.h>

// Menu items and tools share these identifiers; a tool click arrives as the menu command.
enum {
    ID_Quit = 1,
    ID_Help = 2,
    ID_New = 3,
    ID_Open = 4,
    ID_Run = 5,
    ID_Save = 6,
    ID_SaveAs = 7,
    ID_Stop = 8,
    ID_Hold = 9,
    ID_Skip = 10,
    ID_ExportPalm = 11,
    ID_Export = 12,
    ID_Pause = 13,
    ID_Properties = 14,
    ID_Recent = 15,  // the submenu of recent files; its entries are wxID_FILE1 to wxID_FILE9
    ID_FindNext = 16,
    ID_GoToLine = 17,
    ID_Resume = 18,       // from where the last run ended early
    ID_RunFromHere = 19,  // from the line of the editor's cursor
    ID_OpenExample = 20,
    // The View menu: the editor's zoom and one item per page of the notebook, in page order.
    ID_ZoomIn = wxID_ZOOM_IN,
    ID_ZoomOut = wxID_ZOOM_OUT,
    ID_ZoomReset = wxID_ZOOM_100,
    ID_ShowGeneratorPage = 21,
    ID_ShowErrorPage = 22,
    ID_ShowTimelinePage = 23,
    ID_About = wxID_ABOUT,
    // The Edit menu's common commands carry the toolkit's standard identifiers.
    ID_Undo = wxID_UNDO,
    ID_Redo = wxID_REDO,
    ID_Cut = wxID_CUT,
    ID_Copy = wxID_COPY,
    ID_Paste = wxID_PASTE,
    ID_SelectAll = wxID_SELECTALL,
    ID_Find = wxID_FIND,
    ID_Replace = wxID_REPLACE
};
