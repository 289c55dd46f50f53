#include <wx/app.h>

#include "MyFrame.h"

class MyApp : public wxApp {
  public:
    ~MyApp() override = default;
    // The window does the rest; a batch run (-r) starts before it is first shown.
    bool OnInit() override {
        auto* frame = new MyFrame("Zelt", wxPoint(50, 50), wxSize(640, 480));
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(MyApp);
