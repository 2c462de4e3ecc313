// SPDX-License-Identifier: MIT
#include "emulator/http_fields.h"

#include "emulator/replay/credentials.h"
#include "tests/emulator/emulator_test.h"

namespace stowra_emulator {
namespace {

TEST(HttpFieldsTest, ReadsFieldsInOrder) {
  EXPECT_THAT(
      ParseFields("GET /a:b HTTP/1.1\r\nB: 1\r\na:2 \r\nno colon\r\nB:\t \r\nC: x: y\r\n\r\n"),
      ElementsAre(Pair("B", "1"), Pair("a", "2"), Pair("B", ""), Pair("C", "x: y")));
  EXPECT_THAT(ParseFields("GET / HTTP/1.1\r\n\r\n"), ElementsAre());
  EXPECT_THAT(ParseFields(""), ElementsAre());
}

TEST(HttpFieldsTest, FindsFieldWhateverItsCase) {
  const HttpFields fields = {{"content-TYPE", "a"}, {"Content-Type", "b"}};
  EXPECT_EQ(FieldValue(fields, "Content-Type"), "a");
  EXPECT_EQ(FieldValue(fields, "Content"), "");
}

TEST(HttpFieldsTest, HidesFieldWhateverItsCase) {
  std::string head = "GET /range: HTTP/1.1\r\nrange: bytes=0-1\r\nX-Range: 1\r\nRANGE: x\r\n\r\n";
  HideField(head, "Range");
  EXPECT_EQ(head,
            "GET /range: HTTP/1.1\r\nEmulator-range: bytes=0-1\r\nX-Range: 1\r\n"
            "Emulator-RANGE: x\r\n\r\n");
}

TEST(CredentialsTest, BlanksFieldsThatHoldCredentials) {
  for (const char* name :
       {"Authorization", "Proxy-Authorization", "cookie", "SET-COOKIE", "X-Api-Key", "Api_Key",
        "X-Auth-Token", "X-Amz-Security-Token", "Client-Secret", "X-Session-Id"}) {
    const HttpFields fields = WithoutCredentials(HttpFields{{name, "hunter2"}});
    EXPECT_EQ(fields.at(0).first, name);
    EXPECT_EQ(fields.at(0).second, "blanked") << name;
  }
}

TEST(CredentialsTest, KeepsOtherFields) {
  const HttpFields fields = {{"Content-Type", "text/plain"}, {"Accept", "*/*"}, {"Key", "1"}};
  EXPECT_EQ(WithoutCredentials(fields), fields);
}

TEST(CredentialsTest, BlanksUserInfoInAddresses) {
  const auto blank = [](const char* text) { return WithoutCredentials(std::string(text)); };
  EXPECT_EQ(blank("https://zoe:hunter2@example.com/a@b"), "https://blanked@example.com/a@b");
  EXPECT_EQ(blank("http://zoe@h"), "http://blanked@h");
  EXPECT_EQ(blank("http://a:b@c@h/"), "http://blanked@h/");
  EXPECT_EQ(blank("see <http://a:b@h> and http://c@d?x"),
            "see <http://blanked@h> and http://blanked@d?x");
  EXPECT_EQ(blank("http://h/a@b?c=d@e"), "http://h/a@b?c=d@e");
  EXPECT_EQ(blank("zoe@example.com"), "zoe@example.com");
  EXPECT_EQ(blank("://"), "://");
  const HttpFields location = {{"Location", "http://a:b@h/"}};
  EXPECT_EQ(WithoutCredentials(location).at(0).second, "http://blanked@h/");
}

TEST(CredentialsTest, BlanksSecretParameters) {
  const auto blank = [](const char* text) { return WithoutCredentials(std::string(text)); };
  EXPECT_EQ(blank("/a?token=1&q=2&api_key=3#x"), "/a?token=blanked&q=2&api_key=blanked#x");
  EXPECT_EQ(blank("/a?access-token="), "/a?access-token=blanked");
  EXPECT_EQ(blank("/token=1?q=2&tokens"), "/token=1?q=2&tokens");
  EXPECT_EQ(blank("/a?"), "/a?");
}

}  // namespace
}  // namespace stowra_emulator
