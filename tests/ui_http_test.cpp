#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "lookup/count_fragment.h"
#include "lookup/pane_text.h"
#include "lookup/query_address.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"
#include "ui/Unit1.h"
#include "ui_test_support.h"

namespace phrasecount {
namespace {

// The window's own HTTP client against the stand-in search service on loopback.
TEST(GoOverHttp, EachPhraseIsFetchedShownAndLogged) {
    const std::string big = "ab c";  // its page is 1 MB on one line
    auto options_for = [&](const std::string& phrase) {
        standin::PageOptions options;
        if (phrase == big) {
            options.page_bytes = 1 << 20;
            options.one_line = true;
        }
        return options;
    };
    standin::StandIn server([&](const standin::Request& request) {
        return standin::SearchAnswer(request,
                                     options_for(standin::PhraseOf(request.Target()).value_or("")));
    });
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    const std::vector<std::string> phrases{"\xCD\xAC\xB3\xF0", big};

    TForm1 form;
    testing_support::ScriptedPause pause;
    form.SetPauseForTesting(&pause);
    form.SetSearchHostForTesting(host);
    for (const std::string& phrase : phrases) form.ListBox1->Add(phrase);
    form.show();
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    std::string log = "Memo1\r\n";
    for (const std::string& phrase : phrases) {
        log += phrase + ":" + CountFragment(standin::ResultsPage(phrase, options_for(phrase)));
        log += "\r\n";
    }
    EXPECT_EQ(form.Memo1->GetText(), log);
    EXPECT_EQ(form.Memo2->GetText(), PaneText(standin::ResultsPage(big, options_for(big))));
    EXPECT_EQ(form.Edit1->GetText(), big);

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET " + std::string(kQueryPathAndPrefix) + EncodePhrase(phrases[0]) +
                               " HTTP/1.1\r\nHost: " + host +
                               "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
                               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n");
    // The service's cookie goes back with the next request.
    EXPECT_NE(requests[1].find("\r\nCookie: BAIDUID="), std::string::npos) << requests[1];
}

// Failed fetches between good pages: the failed phrases' lines carry no count, although
// the result pane still shows the page before them.
TEST(GoOverHttp, AFailedFetchIsLoggedWithoutTheCountThePaneStillShows) {
    const std::string pages = std::string(PagesMarker);
    auto page = [&](const std::string& count) {
        return "<html>" + pages + " " + count + std::string(TimeMarker) + "0.1</html>";
    };
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // By phrase, so that a request the client retries gets the same answer again.
    standin::StandIn server([&](const standin::Request& request) {
        const std::string phrase = standin::PhraseOf(request.Target()).value_or("");
        if (phrase == "alpha") return standin::Answer(standin::WithLength(ok, page("111,000")));
        if (phrase == "bravo") {
            return standin::Answer(standin::WithLength("HTTP/1.1 503 Busy\r\n", page("222,000")));
        }
        if (phrase == "charlie") return standin::Answer().Reset();
        return standin::Answer(standin::WithLength(ok, page("444,000")));
    });

    TForm1 form;
    testing_support::ScriptedPause pause;
    std::vector<std::string> shown_at_pause;
    for (int n = 1; n <= 4; ++n) {
        pause.at[n] = [&] { shown_at_pause.push_back(form.Memo2->GetText()); };
    }
    form.SetPauseForTesting(&pause);
    form.SetSearchHostForTesting("127.0.0.1:" + std::to_string(server.port()));
    for (const char* phrase : {"alpha", "bravo", "charlie", "delta"}) form.ListBox1->Add(phrase);
    form.show();
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    EXPECT_EQ(form.Memo1->GetText(), "Memo1\r\nalpha:" + pages +
                                         " 111,000\r\nbravo:\r\n"
                                         "charlie:\r\ndelta:" +
                                         pages + " 444,000\r\n");
    EXPECT_EQ(shown_at_pause, (std::vector<std::string>{page("111,000"), page("111,000"),
                                                        page("111,000"), page("444,000")}));
    EXPECT_EQ(form.Edit1->GetText(), "delta");
}

}  // namespace
}  // namespace phrasecount
