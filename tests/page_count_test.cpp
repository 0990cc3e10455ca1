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
        {"<p>" + kPages + "65" + kPiece + "</p>", 65},  // the log's own cut: 网页约 N 篇
        {"<p>" + kPages + "1,234" + kPiece + "\xA3\xAC\xD3\xC3\xCA\xB1</p>", 1234},  // ，用时
        {"<p>网页约65篇</p>", 65},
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

// The page's own sentences carry labels inside them; snippets that quote one do not count.
TEST(PageCount, ALabelCountsWhereASentenceOrClauseOfThePageStartsWithIt) {
    const std::string
        returned =  // 您刚刚使用关键字“中国联通 smsc”进行检索，返回了约8509篇相关网页。
        "\xC4\xFA\xB8\xD5\xB8\xD5\xCA\xB9\xD3\xC3\xB9\xD8\xBC\xFC\xD7\xD6\xA1\xB0\xD6\xD0\xB9\xFA"
        "\xC1\xAA\xCD\xA8 smsc\xA1\xB1\xBD\xF8\xD0\xD0\xBC\xEC\xCB\xF7\xA3\xAC\xB7\xB5\xBB\xD8\xC1"
        "\xCB\xD4\xBC"
        "8509\xC6\xAA\xCF\xE0\xB9\xD8\xCD\xF8\xD2\xB3\xA1\xA3";
    struct Case {
        std::string page;
        std::optional<std::uint64_t> count;
    } cases[] = {
        {"<p>" + returned + "</p>", 8509},
        {"<p>您刚刚使用关键字“中国联通 smsc”进行检索，返回了约8509篇相关网页。</p>", 8509},
        {"<td>百度一下，找到相关网页约12篇，用时0.1秒</td>", 12},
        {"<td>结果： 12 条。 找到相关网页约12篇</td>", 12},
        {"<p>找到了！百度为您找到相关结果约7个</p>", 7},
        // Snippets: in mid-sentence, in quotation marks, or after the highlighted words.
        {"<p>snippet: 百度为您找到相关结果约3个</p>", std::nullopt},
        {"<p>他说“据说，百度为您找到相关结果约3个”</p><p>找到相关结果约4个</p>", 4},
        {"<p>…称<em>abc</em>百度为您找到相关结果约1234个</p>", std::nullopt},
        {"<p>…称<em>abc</em>的文章。百度为您找到相关结果约1234个</p>", std::nullopt},
        {"<p><font color=#C60A00>abc</font>，找到相关网页约9篇</p>", std::nullopt},
        {"<div>…称<em>abc</em></div><div>百度为您找到相关结果约5个</div>", 5},
        {"<p><b>abc</b>百度为您找到相关结果约6个</p>", 6},
        {"<p><em>百度为您找到相关结果约3个</em></p>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PageCount(c.page), c.count) << c.page;
}

// A page that says it found nothing states its count: 0.
TEST(PageCount, NoResultsIsACountOfZero) {
    const std::string sorry =
        "\xB1\xA7\xC7\xB8\xA3\xAC\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xD3\xEB"
        "\xA1\xB0";  // 抱歉，没有找到与“
    const std::string related =
        "\xA1\xB1\xCF\xE0\xB9\xD8\xB5\xC4\xCD\xF8\xD2\xB3\xA1\xA3";  // ”相关的网页。
    struct Case {
        std::string page;
        std::optional<std::uint64_t> count;
    } cases[] = {
        {"<p>" + sorry + "<font color=#c60a00>xyz</font>" + related + "</p>", 0},
        {"<p>" + sorry + "xyz" + related + "</p>", 0},
        {"<div "
         "class=\"nors\"><p>很抱歉，没有找到与<span>“</span><em>xyz</em><span>”</span>相关的网页。"
         "</p></div>",
         0},
        {"<p>抱歉没有找到“xyz”相关的结果</p>", 0},
        {"<div>没有找到<em>xyz</em>相关的结果。</div>", 0},
        // The count the page states for what it searched instead is its count.
        {"<p>很抱歉，没有找到与“xyz”相关的网页。</p><div "
         "class=nums>百度为您找到相关结果约4,710个</div>",
         4710},
        // Not one statement, or not the page's own.
        {"<p>没有找到与</p><p>xyz相关的网页</p>", std::nullopt},
        {"<p>snippet 没有找到与xyz相关的网页</p>", std::nullopt},
        {"<p>没有找到与“" + std::string(500, 'x') + "”相关的网页</p>", std::nullopt},
        {"<script>x='抱歉，没有找到与“xyz”相关的网页。'</script>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PageCount(c.page), c.count) << c.page;
}

// Pages made to fool the reader: a label no reader sees, before the one the page shows.
TEST(PageCount, OnlyTextAReaderSeesCounts) {
    const std::string label = "百度为您找到相关结果约";
    const std::string seen = "<p>" + label + "5个</p>";
    const std::string hiders[] = {
        "<noscript><p>" + label + "222个</p></noscript>",
        "<template><p>" + label + "333个</p></template>",
        "<iframe><p>" + label + "1600个</p></iframe>",
        "<svg><desc>" + label + "1700个</desc></svg>",
        "<svg><title>" + label + "1701个</title><rect/></svg>",
        "<div hidden><p>" + label + "998个</p></div>",
        "<div HIDDEN=hidden><p>" + label + "997个</p></div>",
        "<div style=\"display:none\"><p>" + label + "999个</p></div>",
        "<div style=\"color:red; DISPLAY: none\"><div><p>" + label + "996个</p></div></div>",
        "<span style='visibility:hidden'>" + label + "995个</span>",
        "<p hidden>x<div>" + label + "994个</div></p>",  // the div ends the p: shown
    };
    for (const std::string& hider : hiders) {
        const std::optional<std::uint64_t> expected =
            hider.starts_with("<p hidden>") ? std::optional<std::uint64_t>(994) : 5;
        EXPECT_EQ(PageCount(hider + seen), expected) << hider;
    }

    // The count element holds until its own end tag, and no further.
    struct Case {
        std::string page;
        std::optional<std::uint64_t> count;
    } cases[] = {
        {"<p>" + label + "1个</p><div class=nums>x</div>" + label + "2个", 1},
        {"<p>" + label + "1个</p><div class=nums><span>tools</span>" + label + "3个</div>", 3},
        {"<p>" + label + "1个</p><div class=nums><div>x</div>" + label + "3个</div>", 3},
        {"<table><tr><td class=nums>x<td>" + label + "7个</table><p>" + label + "8个</p>", 7},
        {"<ul><li class=nums>x<li><p>" + label + "7个</p><li class=nums>" + label + "9个</ul>", 9},
        {"<div hidden></div><p>" + label + "5个</p>", 5},
        {"<div hidden><br><img src=x></div><p>" + label + "5个</p>", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(PageCount(c.page), c.count) << c.page;
}

TEST(PageCount, SeparatorsStandBetweenGroupsOfThree) {
    struct Case {
        const char* number;
        std::optional<std::uint64_t> count;
    } cases[] = {
        {"1,234,567", 1234567}, {"12,345", 12345},        {"123", 123},
        {"1234567", 1234567},   {"1,2,3", std::nullopt},  {"1234,567", std::nullopt},
        {"1,23", std::nullopt}, {"1,2345", std::nullopt}, {"5,", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageCount("<p>百度为您找到相关结果约" + std::string(c.number) + "个</p>"),
                  c.count)
            << c.number;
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

// A results page's title repeats the phrase: a phrase that names the verification page
// does not make its results page one, nor does a title no browser takes as the page's.
TEST(Verification, OnlyThePagesOwnTitleWithNoResultsMakesAVerificationPage) {
    const std::string count = "<div class=nums>百度为您找到相关结果约1,234个</div>";
    struct Case {
        std::string page;
        bool verification;
    } cases[] = {
        {"<title>\n  百度安全验证 </title><p>请完成下方验证后继续操作</p>", true},
        {"<!-- <title>x</title> --><title>百度安全验证</title>", true},
        {"<title>百度安全验证码_百度搜索</title>" + count, false},
        {"<title>百度安全验证怎么关闭_百度搜索</title>" + count, false},
        {"<title>百度安全验证</title>" + count, false},
        {"<script>document.write('<title>百度安全验证</title>')</script><title>x</title>", false},
        {"<script>x='<title>百度安全验证</title>'</script>", false},
        {"<!-- <title>百度安全验证</title> -->", false},
        {"<svg><title>百度安全验证</title></svg>", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsVerificationPage(c.page), c.verification) << c.page;
}

TEST(Verification, ARedirectLeadsThereByItsHostAndPathNotItsQuery) {
    struct Case {
        const char* location;
        bool leads;
    } cases[] = {
        {"https://wappass.baidu.com/static/captcha/tuxing.html?&ak=1", true},
        {"HTTPS://WAPPASS.BAIDU.COM/", true},
        {"http://verify.baidu.com:80/x", true},
        {"//wappass.baidu.com/x", true},
        {"/static/captcha/tuxing.html", true},
        {"http://www.baidu.com/s?wd=captcha", false},
        {"/s?wd=captcha", false},
        {"http://www.baidu.com/s?wd=wappass.baidu.com", false},
        {"http://www.baidu.com/s#captcha", false},
        {"http://wappass.baidu.com.example/", false},
        {"http://www.baidu.com/s?wd=http://wappass.baidu.com/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadsToVerification(c.location), c.leads) << c.location;
}

}  // namespace
}  // namespace phrasecount
