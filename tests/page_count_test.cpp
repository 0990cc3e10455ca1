// The count a reader sees on a results page, and the service's verification page and the
// redirects to it, over saved real pages and pieces made to fool the reader.
#include "lookup/page_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "lookup/verification.h"
#include "tests/real_pages.h"

namespace phrasecount {
namespace {

using testing_support::kRealPages;
using testing_support::Page;
using testing_support::PageCase;

const std::string kFound = "\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8";  // 找到相关
const std::string kPages = "\xCD\xF8\xD2\xB3\xD4\xBC";          // 网页约
const std::string kPiece = "\xC6\xAA";                          // 篇

TEST(PageCount, CountIsTheNumberOfThePagesOwnLabel) {
    for (const PageCase& c : kRealPages) EXPECT_EQ(PageCount(Page(c.file)), c.count) << c.file;

    const std::string gbk_label = kFound + "\xCD\xF8\xD2\xB3\xD4\xBC";  // 找到相关网页约
    const std::string utf8_label = "百度为您找到相关结果约";
    struct Case {
        std::string page;
        std::optional<std::uint64_t> count;
    } cases[] = {
        {"<td>" + gbk_label + " 1,234 " + kPiece + "</td>", 1234},
        {"<td>" + gbk_label + "&nbsp;5" + kPiece + "</td>", 5},
        {"<p>" + utf8_label + "0个</p>", 0},
        {"<p>" + utf8_label + "18446744073709551615个</p>", 18446744073709551615u},
        {"<p>" + utf8_label + "18446744073709551616个</p>", std::nullopt},  // past 64 bits
        {"<p>" + utf8_label + "12,,3个</p>", std::nullopt},
        {"<p>" + utf8_label + ",5个</p>", std::nullopt},
        {"<p>" + utf8_label + "5</p>", std::nullopt},    // no unit
        {"<p>" + utf8_label + "5篇</p>", std::nullopt},  // the unit of another label
        {"<p>" + gbk_label + kPiece + "</p>", std::nullopt},
        {"<p>" + kPages + "65" + kPiece + "</p>", std::nullopt},  // 网页约 alone is no label
        {"", std::nullopt},
        // Decoys: a label that does not start its text, or stands where no reader sees it.
        {"<p>snippet: " + utf8_label + "3个</p>", std::nullopt},
        {"<em>" + utf8_label + "</em>3个", std::nullopt},
        {"<script>x='<p>" + utf8_label + "3个</p>'</script>", std::nullopt},
        {"<SCRIPT type=x>" + utf8_label + "3个</Script><p>" + utf8_label + "4个</p>", 4},
        {"<style>/*" + utf8_label + "3个*/</style>", std::nullopt},
        {"<!-- " + utf8_label + "3个 -->", std::nullopt},
        {"<title>" + utf8_label + "3个</title>", std::nullopt},
        {"<textarea>" + utf8_label + "3个</textarea>", std::nullopt},
        {"<input value=\"" + utf8_label + "3个\">", std::nullopt},
        {"<a title=\"a>b\">" + utf8_label + "3个</a>", 3},
        // The first label outside the count's element, unless the page has one in it.
        {"<p>" + utf8_label + "1个</p><p>" + utf8_label + "2个</p>", 1},
        {"<p>" + utf8_label + "1个</p><div class='c nums'>" + utf8_label + "2个</div>", 2},
        {"<p>" + utf8_label + "1个</p><span class=nums_text>" + utf8_label + "2个</span>", 2},
        {"<p>" + utf8_label + "1个</p><div class=\"numsx\">" + utf8_label + "2个</div>", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(PageCount(c.page), c.count) << c.page;
}

TEST(Verification, PageIsToldByTheTitleOrWhereARedirectLeads) {
    EXPECT_TRUE(IsVerificationPage(Page("verify_2020_utf8.html")));
    EXPECT_TRUE(IsVerificationPage("<TITLE>" + std::string(kVerificationTitle) + "</TITLE>"));
    for (const PageCase& c : kRealPages) {
        if (c.count) {
            EXPECT_FALSE(IsVerificationPage(Page(c.file))) << c.file;
        }
    }
    // Named in a snippet, it is only a results page that quotes it.
    EXPECT_FALSE(IsVerificationPage("<title>x</title><p>百度安全验证</p>"));

    std::string location = Page("verify_2020_redirect.txt");
    location.pop_back();
    EXPECT_TRUE(LeadsToVerification(location));
    EXPECT_FALSE(LeadsToVerification("http://www.baidu.com/s?wd=x"));
}

}  // namespace
}  // namespace phrasecount
