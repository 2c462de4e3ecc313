// SPDX-License-Identifier: MIT
// What of a request goes along with a redirect.

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/http/end_listener.h"
#include "tests/platform/http/transport_fixture.h"

namespace stowra_test {
namespace {

// The headers that the tests set, by what sets them. Each value is its name.
constexpr const char* kCommon[] = {"Accept", "X-Common", "Cookie"};
constexpr const char* kOwn[] = {"Accept-Language", "User-Agent", "X-Own", "Authorization"};
constexpr const char* kPassed[] = {"Content-Type", "X-Passed", "X-Api-Key"};

// Those that may go to any origin.
constexpr const char* kFree[] = {"Accept", "Accept-Language", "Content-Type", "User-Agent"};
constexpr const char* kBound[] = {"X-Common",      "Cookie",   "X-Own",
                                  "Authorization", "X-Passed", "X-Api-Key"};

template <std::size_t count>
StringMap MapOf(const char* const (&names)[count]) {
  StringMap map;
  for (const char* name : names) map[name] = name;
  return map;
}

class RedirectHeadersTest : public TransportTest {
 protected:
  RedirectHeadersTest() {
    TransferDefaults defaults;
    defaults.extra_request_headers = MapOf(kCommon);
    InternetData::SetDefaults(defaults);
  }

  // Sends "data" with all those headers.
  static bool Send(const std::string& url) {
    InternetData transport(Text(url));
    for (const char* name : kOwn) transport.SetValueForHTTPSendHeaders(name, name);
    SetSendData("data", transport);
    StringMap passed = MapOf(kPassed);
    return Post(url, transport, &passed);
  }

  static bool SendInBackground(const std::string& url) {
    Background background(url);
    for (const char* name : kOwn) background.transport->SetValueForHTTPSendHeaders(name, name);
    for (const char* name : kPassed) background.transport->SetValueForHTTPSendHeaders(name, name);
    return background.Upload("data") == kReturned;
  }

  static void ExpectWhole(const RawRequest& request) {
    for (const char* name : kFree) EXPECT_EQ(request.Header(name), name);
    for (const char* name : kBound) EXPECT_EQ(request.Header(name), name);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "data");
  }

  static void ExpectStripped(const RawRequest& request, int status) {
    for (const char* name : kFree) EXPECT_EQ(request.Header(name), name);
    for (const char* name : kBound) EXPECT_FALSE(request.HasHeader(name)) << name;
    EXPECT_EQ(request.method, status < 307 ? "GET" : "POST");
    EXPECT_EQ(request.Header("Content-Length"), status < 307 ? "" : "0");
    EXPECT_EQ(request.body, "");
  }
};

TEST_F(RedirectHeadersTest, FewHeadersAndNoBodyLeaveTheOrigin) {
  for (const int status : {302, 307, 308}) {
    const RawServer other(Always(Response(200, "hello")));
    const RawServer server(Always(Redirect(status, other.Url())));
    EXPECT_TRUE(Send(server.Url()));
    EXPECT_TRUE(SendInBackground(server.Url()));
    for (const RawRequest& request : server.requests()) ExpectWhole(request);
    EXPECT_EQ(other.requests().size(), 2U);
    for (const RawRequest& request : other.requests()) ExpectStripped(request, status);
  }
}

TEST_F(RedirectHeadersTest, AnotherNameIsAnotherOrigin) {
  const RawServer server([](const RawRequest& request, RawConnection& connection) {
    const std::string port = request.Header("Host").substr(sizeof("127.0.0.1"));
    connection.Write(request.target == "/" ? Redirect(307, "http://localhost:" + port + "/to")
                                           : Response(200, "hello"));
  });
  EXPECT_TRUE(Send(server.Url()));
  EXPECT_EQ(LastRequest(server).target, "/to");
  ExpectStripped(LastRequest(server), 307);
}

TEST_F(RedirectHeadersTest, AllGoesAlongOnTheSameOrigin) {
  for (const int status : {307, 308}) {
    const RawServer server(RedirectTo("/to", status));
    EXPECT_TRUE(Send(server.Url("/from")));
    EXPECT_TRUE(SendInBackground(server.Url("/from")));
    ASSERT_EQ(server.requests().size(), 4U);
    for (const RawRequest& request : server.requests()) ExpectWhole(request);
  }
}

// A redirect makes no request complete again that has become a GET.
TEST_F(RedirectHeadersTest, AllButAGetIsWholeBackAtTheFirstOrigin) {
  for (const int status : {307, 303}) {
    std::string elsewhere;
    const RawServer server([&](const RawRequest& request, RawConnection& connection) {
      connection.Write(request.target == "/" ? Redirect(status, elsewhere)
                                             : Response(200, "hello"));
    });
    const RawServer other(Always(Redirect(307, server.Url("/back"))));
    elsewhere = other.Url();
    EXPECT_TRUE(Send(server.Url()));
    ExpectStripped(LastRequest(other), status);
    const RawRequest back = LastRequest(server);
    EXPECT_EQ(back.target, "/back");
    if (status == 307) {
      ExpectWhole(back);
    } else {
      EXPECT_EQ(back.method, "GET");
      EXPECT_EQ(back.body, "");
    }
  }
}

TEST_F(RedirectHeadersTest, UserOfTheUrlStaysOnItsOrigin) {
  const RawServer other(Always(Response(200, "hello")));
  std::string next;
  const RawServer server([&](const RawRequest& request, RawConnection& connection) {
    connection.Write(Redirect(302, request.target == "/" ? "/next" : next));
  });
  next = other.Url();
  for (const Way way : kAllWays) {
    EXPECT_EQ(ReasonOf(way, "http://user:password@" + server.Url().substr(7)),
              TransferError::kNone);
  }
  for (const RawRequest& request : server.requests()) {
    EXPECT_EQ(request.Header("Authorization"), "Basic dXNlcjpwYXNzd29yZA==");
  }
  EXPECT_EQ(server.requests().size(), 2 * std::size(kAllWays));
  EXPECT_EQ(other.requests().size(), std::size(kAllWays));
  for (const RawRequest& request : other.requests()) {
    EXPECT_FALSE(request.HasHeader("Authorization"));
  }
}

}  // namespace
}  // namespace stowra_test
