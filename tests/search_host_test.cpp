#include "lookup/search_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "environment.h"
#include "reason_of.h"

namespace phrasecount {
namespace {

using testing_support::ReasonOf;

TEST(SearchHostTest, AcceptsHostNamesAndAddressesWithOptionalPort) {
    for (const char* value :
         {"www.baidu.com", "127.0.0.1", "localhost:8080", "a-b.example:1", "host:65535", "[::1]",
          "[::1]:8080", "[fe80::1:2]", "[::ffff:1.2.3.4]:80", "[::ffff:1.2.3.4]", "[2001:db8::1]",
          "[2001:DB8:0:0:0:0:0:1]:443", "[1:2:3:4:5:6:7::]", "[::]"}) {
        const auto setting = ParseSearchHost(value);
        ASSERT_TRUE(setting) << value << ": " << ReasonOf(setting);
        EXPECT_EQ(*setting, value);
    }
}

TEST(SearchHostTest, RefusesAnythingThatCouldChangeTheRequest) {
    const std::vector<std::string> refused = {"",
                                              "host:",
                                              ":80",
                                              "host:0",
                                              "host:65536",
                                              "host:99999999",
                                              "host:8o",
                                              "a b",
                                              "host/evil",
                                              "user@host",
                                              "host\r\nX-Injected: 1",
                                              "host?x",
                                              "host#x",
                                              "..",
                                              ".host",
                                              "host:80:81",
                                              std::string("ho\0st", 5),
                                              "[::1",
                                              "[::1]x",
                                              "[::1]:",
                                              "[]",
                                              "[1.2.3.4]",
                                              "[::1%eth0]",
                                              "[::1]/x",
                                              "[1:2]",
                                              "[:::]",
                                              "[1:]",
                                              "[::1.2.3]",
                                              "[1::2::3]",
                                              "[12345::1]",
                                              "[1:2:3:4:5:6:7:8:9]",
                                              "[::1.2.3.256]",
                                              "[::g]"};
    for (const std::string& value : refused) {
        const auto setting = ParseSearchHost(value);
        ASSERT_FALSE(setting) << value;
        EXPECT_NE(setting.error().find("SEARCH_HOST"), std::string::npos) << setting.error();
    }
}

TEST(SearchHostTest, TheMessageNamesTheValueWithControlBytesMadeVisible) {
    EXPECT_EQ(ReasonOf(ParseSearchHost("a\r\nb")),
              "SEARCH_HOST \"a\\x0D\\x0Ab\" is not a host name with an optional :port (only "
              "letters, digits, '-' and '.' may name a host)");
}

TEST(SearchHostTest, ComesFromTheEnvironmentOrDefaults) {
    testing_support::EnvironmentVariable variable("SEARCH_HOST", nullptr);
    EXPECT_EQ(SearchHost().value(), "www.baidu.com");
    variable.Set("127.0.0.1:5000");
    EXPECT_EQ(SearchHost().value(), "127.0.0.1:5000");
    variable.Set("bad host");
    EXPECT_FALSE(SearchHost());
    variable.Set("");  // set but empty: as if unset
    EXPECT_EQ(SearchHost().value(), "www.baidu.com");
}

}  // namespace
}  // namespace phrasecount
