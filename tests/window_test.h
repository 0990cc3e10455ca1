#pragma once

// The main window as the window's tests drive it: a fetch and a pause the test scripts, the
// tests' search host, shown. A test's own members that the window must find at its start (a
// working folder, a state folder) come first, since the window is made in SetUp.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "engine_fakes.h"
#include "ui/Unit1.h"

namespace phrasecount::testing_support {

class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->SetPauseForTesting(&pause);
        form->SetFetcherForTesting(&fetch);
        form->SetSearchHostForTesting(std::string(kFakeHost));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Before the test's own members go.
    void TearDown() override { form.reset(); }

    void SetPhrases(const std::vector<std::string>& phrases) {
        for (const std::string& phrase : phrases) form->ListBox1->Add(phrase);
    }

    std::unique_ptr<TForm1> form;
    ScriptedPause pause;
    FakeFetcher fetch;
};

}  // namespace phrasecount::testing_support
