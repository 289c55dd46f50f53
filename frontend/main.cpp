#include <wx/wx.h>

// Placeholder window until the main window lands.
class MyApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Zelt", wxPoint(50, 50), wxSize(640, 480));
        frame->Show(true);
        return true;
    }
};
wxIMPLEMENT_APP(MyApp);
