// SPDX-License-Identifier: MIT
// What of a request goes along with a redirect.

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/http/end_listener.h"
#include "tests/platform/http/transport_fixture.h"
#include "tests/support/certificates.h"
#include "tests/support/raw_server.h"
#include "tests/support/temporary_folder.h"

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

std::string WithUser(std::string url) { return url.insert(url.find("//") + 2, "user:password@"); }

RawServer::Handler RedirectTo(const std::string& location, int status) {
  return Always(Response(status, "moved", "Location: " + location + "\r\n"));
}

class RedirectHeadersTest : public TransportTest {
 protected:
  RedirectHeadersTest() {
    const auto file = folder_.path() / "authority.pem";
    authority_.WriteTo(file);
    defaults_.ca_file = file.c_str();
    defaults_.extra_request_headers = MapOf(kCommon);
    InternetData::SetDefaults(defaults_);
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
    EXPECT_TRUE(background.StartUpload("data"));
    return background.WaitForEnd() == kReturned;
  }

  static void ExpectFreeHeaders(const RawRequest& request) {
    for (const char* name : kFree) EXPECT_EQ(request.Header(name), name);
  }
  static void ExpectAllHeaders(const RawRequest& request) {
    ExpectFreeHeaders(request);
    for (const char* name : kBound) EXPECT_EQ(request.Header(name), name);
  }
  static void ExpectNoMoreThanFreeHeaders(const RawRequest& request) {
    ExpectFreeHeaders(request);
    for (const char* name : kBound) EXPECT_FALSE(request.HasHeader(name)) << name;
  }

  static void ExpectStripped(const RawRequest& request, int status) {
    ExpectNoMoreThanFreeHeaders(request);
    EXPECT_EQ(request.method, status == 302 ? "GET" : "POST");
    EXPECT_EQ(request.Header("Content-Length"), status == 302 ? "" : "0");
    EXPECT_EQ(request.body, "");
  }

  const TemporaryFolder folder_;
  const CertificateAuthority authority_{"trusted"};
  const Certificate certificate_ = authority_.Issue("IP:127.0.0.1");
  TransferDefaults defaults_;
};

TEST_F(RedirectHeadersTest, FewHeadersAndNoBodyLeaveTheOrigin) {
  for (const int status : {302, 307, 308}) {
    const RawServer other(Always(Response(200, "hello")));
    const RawServer server(RedirectTo(other.Url(), status));
    EXPECT_TRUE(Send(server.Url()));
    EXPECT_TRUE(SendInBackground(server.Url()));
    for (const RawRequest& request : server.requests()) {
      ExpectAllHeaders(request);
      EXPECT_EQ(request.body, "data");
    }
    EXPECT_EQ(other.requests().size(), 2U);
    for (const RawRequest& request : other.requests()) ExpectStripped(request, status);
  }
}

TEST_F(RedirectHeadersTest, AnotherSchemeIsAnotherOrigin) {
  for (const int status : {302, 307}) {
    const RawServer secure(Always(Response(200, "hello")), {&certificate_, true, 0});
    const RawServer server(RedirectTo(secure.Url(), status));
    EXPECT_TRUE(Send(server.Url()));
    ExpectAllHeaders(LastRequest(server));
    ExpectStripped(LastRequest(secure), status);
  }
}

TEST_F(RedirectHeadersTest, AnotherNameIsAnotherOrigin) {
  const RawServer server([](const RawRequest& request, RawConnection& connection) {
    connection.Write(request.target == "/"
                         ? Response(307, "",
                                    "Location: http://localhost:" +
                                        request.Header("Host").substr(sizeof("127.0.0.1")) +
                                        "/to\r\n")
                         : Response(200, "hello"));
  });
  EXPECT_TRUE(Send(server.Url()));
  EXPECT_EQ(LastRequest(server).target, "/to");
  ExpectStripped(LastRequest(server), 307);
}

TEST_F(RedirectHeadersTest, AllGoesAlongOnTheSameOrigin) {
  for (const int status : {307, 308}) {
    const RawServer server([status](const RawRequest& request, RawConnection& connection) {
      connection.Write(request.target == "/" ? Response(status, "", "Location: /to\r\n")
                                             : Response(200, "hello"));
    });
    EXPECT_TRUE(Send(server.Url()));
    EXPECT_TRUE(SendInBackground(server.Url()));
    ASSERT_EQ(server.requests().size(), 4U);
    for (const RawRequest& request : server.requests()) {
      ExpectAllHeaders(request);
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(request.body, "data");
    }
  }
}

TEST_F(RedirectHeadersTest, AllGoesAlongBackAtTheFirstOrigin) {
  std::string elsewhere;
  const RawServer server([&](const RawRequest& request, RawConnection& connection) {
    connection.Write(request.target == "/" ? Response(307, "", "Location: " + elsewhere + "\r\n")
                                           : Response(200, "hello"));
  });
  const RawServer other(RedirectTo(server.Url("/back"), 307));
  elsewhere = other.Url();
  EXPECT_TRUE(Send(server.Url()));
  ExpectStripped(LastRequest(other), 307);
  const RawRequest back = LastRequest(server);
  EXPECT_EQ(back.target, "/back");
  ExpectAllHeaders(back);
  EXPECT_EQ(back.method, "POST");
  EXPECT_EQ(back.body, "data");
}

// A redirect makes no request complete again that has become a GET.
TEST_F(RedirectHeadersTest, GetStaysAGetBackAtTheFirstOrigin) {
  std::string elsewhere;
  const RawServer server([&](const RawRequest& request, RawConnection& connection) {
    connection.Write(request.target == "/" ? Response(303, "", "Location: " + elsewhere + "\r\n")
                                           : Response(200, "hello"));
  });
  const RawServer other(RedirectTo(server.Url("/back"), 307));
  elsewhere = other.Url();
  EXPECT_TRUE(Send(server.Url()));
  EXPECT_EQ(LastRequest(server).method, "GET");
  EXPECT_EQ(LastRequest(server).body, "");
}

TEST_F(RedirectHeadersTest, UserOfTheUrlStaysOnItsOrigin) {
  InternetData::SetDefaults(TransferDefaults());
  const RawServer other(Always(Response(200, "hello")));
  std::string next;
  const RawServer server([&](const RawRequest& request, RawConnection& connection) {
    connection.Write(
        Response(302, "", "Location: " + (request.target == "/" ? "/next" : next) + "\r\n"));
  });
  next = other.Url();
  for (const Way way : kAllWays) {
    EXPECT_EQ(ReasonOf(way, WithUser(server.Url())), TransferError::kNone);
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

TEST_F(RedirectHeadersTest, UserOfALocationIsUsedOnItsOwnOrigin) {
  InternetData::SetDefaults(TransferDefaults());
  const RawServer server([](const RawRequest& request, RawConnection& connection) {
    const std::string origin = "http://user:password@" + request.Header("Host");
    connection.Write(request.target == "/" ? Response(302, "", "Location: " + origin + "/to\r\n")
                                           : Response(200, "hello"));
  });
  InternetData transport(Text(server.Url()));
  EXPECT_TRUE(transport.Download());
  EXPECT_FALSE(server.requests().at(0).HasHeader("Authorization"));
  EXPECT_EQ(LastRequest(server).Header("Authorization"), "Basic dXNlcjpwYXNzd29yZA==");
}

TEST_F(RedirectHeadersTest, UserOfALocationElsewhereIsDropped) {
  InternetData::SetDefaults(TransferDefaults());
  const RawServer other(Always(Response(200, "hello")));
  const RawServer server(RedirectTo(WithUser(other.Url()), 302));
  InternetData transport(Text(server.Url()));
  EXPECT_TRUE(transport.Download());
  EXPECT_FALSE(LastRequest(other).HasHeader("Authorization"));
}

}  // namespace
}  // namespace stowra_test
