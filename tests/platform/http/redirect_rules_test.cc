// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common_stowraapi/platform/http/redirect.h"

namespace stowra_test {
namespace {

using namespace ovrant::internet;  // NOLINT(google-build-using-namespace): free functions alone

TEST(RedirectRules, OriginIsSchemeHostAndPort) {
  const std::pair<const char*, const char*> kCases[] = {
      {"http://a.example", "http://a.example:80"},
      {"HTTPS://A.Example/Path?q#f", "https://a.example:443"},
      {"http://a.example:8080/", "http://a.example:8080"},
      {"http://user:password@a.example/", "http://a.example:80"},
      {"https://a.example:443", "https://a.example:443"},
      {"http://[::1]:81/", "http://[::1]:81"},
      {"http://127.0.0.1", "http://127.0.0.1:80"},
      {"ftp://a.example/", ""},
      {"file:///a", ""},
      {"a.example", ""},
      {"/path", ""},
      {"none:", ""},
      {"http://", ""},
      {"", ""}};
  for (const auto& [url, origin] : kCases) EXPECT_EQ(OriginOf(url), origin) << url;
}

TEST(RedirectRules, ResolvesLocations) {
  const struct {
    const char* url;
    const char* location;
    const char* target;
  } kCases[] = {{"http://a.example/x/y?q", "/z", "http://a.example/z"},
                {"http://a.example/x/y?q", "z", "http://a.example/x/z"},
                {"http://a.example/x/y?q", "../z", "http://a.example/z"},
                {"http://a.example/x/y?q", "../../../z", "http://a.example/z"},
                {"http://a.example/x/y?q", "?r", "http://a.example/x/y?r"},
                {"http://a.example/x/y?q", "./", "http://a.example/x/"},
                {"http://a.example/x/y", "a b", "http://a.example/x/a%20b"},
                {"http://a.example/x", "//b.example/z", "http://b.example/z"},
                {"https://a.example/x", "//b.example/z", "https://b.example/z"},
                {"http://a.example/x", "https://b.example", "https://b.example/"},
                {"http://a.example/x", "HTTP://b.example/", "http://b.example/"},
                {"http://a.example/x", "/\xC3\xA9", "http://a.example/%c3%a9"},
                // The user stays on its own origin.
                {"http://u:p@a.example/x", "/y", "http://u:p@a.example/y"},
                {"http://u:p@a.example/x", "http://A.EXAMPLE:80/y", "http://u:p@A.EXAMPLE:80/y"},
                {"http://u:p@a.example/x", "http://b.example/y", "http://b.example/y"},
                {"http://u:p@a.example/x", "http://a.example:81/y", "http://a.example:81/y"},
                {"http://u:p@a.example/x", "https://a.example/y", "https://a.example/y"},
                {"http://u:p@a.example/x", "http://v:w@a.example/y", "http://v:w@a.example/y"},
                {"http://a.example/x", "http://v:w@a.example/y", "http://v:w@a.example/y"},
                {"http://a.example/x", "http://v:w@b.example/y", "http://b.example/y"}};
  for (const auto& item : kCases) {
    std::string target;
    EXPECT_FALSE(ResolveRedirect(item.url, item.location, target)) << item.location;
    EXPECT_EQ(target, item.target) << item.url << " -> " << item.location;
  }
}

TEST(RedirectRules, RefusesLocationsAndKeepsTheTarget) {
  const struct {
    const char* url;
    const char* location;
    TransferError error;
  } kCases[] = {{"https://a.example/", "http://a.example/", TransferError::kForbiddenRedirect},
                {"https://a.example/", "HTTP://b.example/", TransferError::kForbiddenRedirect},
                {"http://a.example/", "ftp://a.example/", TransferError::kForbiddenRedirect},
                {"http://a.example/", "file:///etc/passwd", TransferError::kForbiddenRedirect},
                {"http://a.example/", "FILE:///etc/passwd", TransferError::kForbiddenRedirect},
                {"http://a.example/", "file://localhost/etc", TransferError::kForbiddenRedirect},
                {"http://a.example/", "gopher://a.example/", TransferError::kForbiddenRedirect},
                {"http://a.example/", "dict://a.example/", TransferError::kForbiddenRedirect},
                {"http://a.example/", "scp://a.example/", TransferError::kForbiddenRedirect},
                {"http://a.example/", "telnet://a.example/", TransferError::kForbiddenRedirect},
                {"http://a.example/", "http://", TransferError::kMalformed},
                {"http://a.example/", "http://a.example:99999/", TransferError::kMalformed},
                {"http://a.example/", "http://a.example:port/", TransferError::kMalformed},
                {"http://a.example/", "http://[::1/", TransferError::kMalformed}};
  for (const auto& item : kCases) {
    std::string target = "kept";
    EXPECT_EQ(ResolveRedirect(item.url, item.location, target).error, item.error) << item.location;
    EXPECT_EQ(target, "kept");
  }
}

TEST(RedirectRules, PostBecomesGetOnThreeStatuses) {
  for (const int status : {301, 302, 303}) EXPECT_TRUE(BecomesGet(status)) << status;
  for (const int status : {307, 308}) EXPECT_FALSE(BecomesGet(status)) << status;
}

TEST(RedirectRules, FourHeadersMayLeaveTheOrigin) {
  for (const char* name : {"Accept", "ACCEPT-LANGUAGE", "content-type", "User-Agent"}) {
    EXPECT_TRUE(MayLeaveOrigin(name)) << name;
  }
  for (const char* name : {"", "Accept-", "Authorization", "Cookie", "Content-Type ", "Origin",
                           "Proxy-Authorization", "Accept-Encoding", "X-Accept"}) {
    EXPECT_FALSE(MayLeaveOrigin(name)) << name;
  }
}

}  // namespace
}  // namespace stowra_test
