// Open Example: the installed examples with their descriptions; the chosen one opens as its
// file, and Save asks where to keep it, since the examples folder is not the user's.
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/menu.h>

#include "FrameFixture.h"
#include "document/ExampleList.h"
#include "window/CommandIds.h"

namespace {

// The fixture makes an empty examples folder under appDir, and each window test fills or removes
// it before openFrame. The command then runs against scripted dialogs that record what they were
// asked, so the tests can check the questions as well as the editor, the document's path and the
// files on disk. The rule for descriptions is tested by itself, without a window.
class OpenExampleTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        writeSettings({{"port", "COM1"}});
        examples = appDir + "/examples";
        ASSERT_TRUE(wxMkdir(examples));
    }
    wxString addExample(const wxString& name, const wxString& text) const {
        const wxString path = examples + "/" + name;
        // The temporary file object closes at the end of this statement, so the text is on disk
        // before the path is returned.
        wxFFile(path, "w").Write(text);
        return path;
    }

    wxString examples;
};

}  // namespace

TEST(FirstCommentLine, IsTheFirstLineThatBeginsWithTheMark) {
    // The first marked line decides even when it holds nothing: "#" followed by "# second" gives
    // an empty description, not "second".
    const std::pair<const char*, const char*> cases[] = {
        {"# Demo: a minute of tones\n# more\n1000\n", "Demo: a minute of tones"},
        {"\n  #   indented   \n", "indented"},
        {"program a\n# later\n", "later"},
        {"1000\n2000\n", ""},
        {"", ""},
        {"#\n# second\n", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(firstCommentLine(text), expected) << text;
}

TEST_F(OpenExampleTest, TheInstalledExamplesAreOfferedByNameWithTheirDescription) {
    // Written in reverse order of name, so that the order checked below cannot come from the order
    // of creation.
    addExample("sweeps.frq", "# Sweeps up and down\n1000\n");
    addExample("demo.frq", "# Demo: a minute of tones\n1000\n");
    addExample("notes.txt", "# not a program\n");
    // A folder whose name ends like a program's must stay out of the list, as must the text file:
    // four entries, two offers.
    ASSERT_TRUE(wxMkdir(examples + "/folder.frq"));
    openFrame();
    command(ID_OpenExample);
    ASSERT_EQ(dialogs.exampleQuestions.size(), 1u);
    const std::vector<ExampleProgram>& offered = dialogs.exampleQuestions[0];
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].name, "demo.frq");
    EXPECT_EQ(offered[0].path, examples + "/demo.frq");
    EXPECT_EQ(offered[0].description, "Demo: a minute of tones");
    EXPECT_EQ(offered[1].name, "sweeps.frq");
    EXPECT_EQ(offered[1].description, "Sweeps up and down");
    EXPECT_TRUE(peer().editor()->IsEmpty()) << "cancelled: nothing opens";
}

TEST_F(OpenExampleTest, TheChosenExampleOpensAndSaveAsksWhereToKeepIt) {
    const wxString example = addExample("demo.frq", "# Demo\n1000\n");
    writeSettings({{"dir", dataDir}});
    openFrame();
    dialogs.answerExample("demo.frq");
    command(ID_OpenExample);
    EXPECT_EQ(peer().editor()->GetValue(), "# Demo\n1000\n");
    EXPECT_EQ(peer().document().path(), example);
    EXPECT_EQ(peer().document().folder(), dataDir) << "the remembered folder stays the user's";
    EXPECT_FALSE(hasSetting("path"));

    // The added line tells the two files apart after saving: the example keeps its two lines, the
    // copy has three.
    peer().editor()->AppendText("2000\n");
    const wxString copy = dataDir + "/my-demo.frq";
    dialogs.answerFile(copy);
    command(ID_Save);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].defaultFile, "demo.frq");
    EXPECT_EQ(dialogs.fileRequests[0].defaultDir, dataDir);
    EXPECT_EQ(readFile(example), "# Demo\n1000\n");
    EXPECT_EQ(readFile(copy), "# Demo\n1000\n2000\n");
    EXPECT_EQ(peer().document().path(), copy);

    // Once the user's own file, Save writes it without a question.
    peer().editor()->AppendText("3000\n");
    command(ID_Save);
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(readFile(copy), "# Demo\n1000\n2000\n3000\n");
}

TEST_F(OpenExampleTest, WithoutExamplesItSaysSo) {
    // wxRmdir removes only an empty folder, so this works because no example was added first.
    ASSERT_TRUE(wxRmdir(examples));
    openFrame();
    command(ID_OpenExample);
    EXPECT_TRUE(dialogs.exampleQuestions.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "No example programs are installed.");
    EXPECT_EQ(dialogs.messages[0].caption, "Open Example");
}

TEST_F(OpenExampleTest, TheFileMenuOffersItAfterOpenRecent) {
    openFrame();
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_OpenExample);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "Open Exa&mple...");
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    // Starting at -1 makes a missing example entry fail: with neither found, -1 is compared with
    // 0. Separators count as entries too, so one between the two items would also fail.
    int recentAt = -1, exampleAt = -1, index = 0;
    for (wxMenuItem* entry : file->GetMenuItems()) {
        if (entry->GetId() == ID_Recent) recentAt = index;
        if (entry->GetId() == ID_OpenExample) exampleAt = index;
        ++index;
    }
    EXPECT_EQ(exampleAt, recentAt + 1);
}
