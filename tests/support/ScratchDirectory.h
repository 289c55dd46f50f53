#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/ffile.h>
#include <wx/filename.h>

// A fresh directory under /tmp for each test, removed with everything in it afterwards.
class ScratchDirectory : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zelt-scratch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE); }

    // A small file at `relative`, its directories made as needed.
    void touch(const wxString& relative) {
        makeParent(relative);
        ASSERT_TRUE(wxFFile(root + "/" + relative, "w").Write("x"));
    }
    // A symbolic link at `relative` to `target`.
    void link(const wxString& relative, const wxString& target) {
        makeParent(relative);
        ASSERT_EQ(symlink(target.fn_str(), (root + "/" + relative).fn_str()), 0);
    }

    wxString root;

  private:
    void makeParent(const wxString& relative) {
        wxFileName::Mkdir(wxFileName(root + "/" + relative).GetPath(), wxS_DIR_DEFAULT,
                          wxPATH_MKDIR_FULL);
    }
};
