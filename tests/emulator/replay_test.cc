// SPDX-License-Identifier: MIT
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "emulator/replay/player.h"
#include "emulator/replay/recorder.h"
#include "tests/emulator/child_program.h"
#include "tests/emulator/raw_client.h"
#include "tests/support/closed_port.h"
#include "tests/support/corpora.h"
#include "tests/support/temporary_folder.h"

namespace stowra_emulator {
namespace {

using nlohmann::json;
using stowra_test::ReadFile;

std::string Post(const std::string& target, const std::string& type, const std::string& body,
                 const std::string& fields = "") {
  return "POST " + target + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: " + type + "\r\n" +
         fields + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// What a client does in a session: every service, errors, a compressed answer, an upload.
std::vector<std::string> Session() {
  const std::string part = "--b\r\nContent-Disposition: form-data; name=";
  const std::string form =
      part + "\"name\"\r\n\r\nStool\r\n" + part + "\"subjectId\"\r\n\r\nm42\r\n" + part +
      "\"subjectClass\"\r\n\r\nentity\r\n" + part + "\"binary\"; filename=\"s.qmf\"\r\n\r\n" +
      std::string("\xFF\0", 2) + "\r\n--b--\r\n";
  return {GetRequest("/user-info"),
          GetRequest("/update"),
          Post("/extensions", "application/json", kExtensions),
          "GET /update HTTP/1.1\r\nHost: localhost\r\nAccept-Encoding: gzip\r\n\r\n",
          GetRequest("/search?q=chair"),
          GetRequest("/thumbnail?mid=m-1001"),
          GetRequest("/nope?a=%20b"),
          Post("/upload", "multipart/form-data; boundary=b", form),
          GetRequest("/download?mid=m-1001&rtyp=k2"),
          GetRequest("/update")};
}

// All bytes of the answers to these requests, in turn on one connection.
std::vector<std::string> AnswersTo(std::uint16_t port, const std::vector<std::string>& requests) {
  RawClient client(port);
  std::vector<std::string> answers;
  for (const std::string& request : requests) {
    const RawResponse response = client.Ask(request);
    answers.push_back(response.head + response.body);
  }
  return answers;
}

class ReplayTest : public testing::Test {
 protected:
  EmulatorOptions Recording(const std::string& upstream, std::uint64_t max_body = 8 << 20) {
    EmulatorOptions options;
    options.source = std::make_shared<Recorder>(file_, upstream, max_body);
    return options;
  }

  // The answers while a session with this upstream is recorded.
  std::vector<std::string> Record(const std::string& upstream,
                                  const std::vector<std::string>& requests) {
    return AnswersTo(Emulator(Recording(upstream)).port(), requests);
  }

  EmulatorOptions Replaying(ReplayOrder order = ReplayOrder::kRecorded, double speed = 0) {
    EmulatorOptions options;
    options.source = std::make_shared<Player>(ReadRecording(file_), order, speed);
    return options;
  }

  // A recording of these answers, as a browser saves it.
  void Write(const std::vector<std::pair<std::string, std::string>>& answers, int time = 0) {
    json entries = json::array();
    for (const auto& [url, text] : answers) {
      entries.push_back({{"time", time},
                         {"request", {{"method", "GET"}, {"url", url}, {"headers", json::array()}}},
                         {"response",
                          {{"status", 200},
                           {"statusText", "OK"},
                           {"headers", {{{"name", "Content-Type"}, {"value", "text/plain"}}}},
                           {"content", {{"text", text}}}}}});
    }
    std::ofstream(file_) << json{{"log", {{"version", "1.2"}, {"entries", entries}}}};
  }

  const stowra_test::TemporaryFolder folder_;
  const std::string file_ = (folder_.path() / "session.har").string();
};

std::string BodyAt(const Emulator& emulator, const std::string& target) {
  return RawGet(emulator.port(), target).body;
}

TEST_F(ReplayTest, RecordedSessionComesBackByteForByte) {
  for (const bool use_tls : {false, true}) {
    SCOPED_TRACE(use_tls);
    EmulatorOptions options;
    options.use_tls = use_tls;
    const Emulator service(options);
    if (use_tls) ::setenv("SSL_CERT_FILE", service.ca_file().c_str(), 1);
    const std::vector<std::string> answers = Record(service.url(), Session());
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_THAT(answers[0], AllOf(StartsWith("HTTP/1.1 200 OK\r\n"), HasSubstr("u-1001")));
    EXPECT_THAT(answers[3], HasSubstr("Content-Encoding: gzip"));
    EXPECT_THAT(answers[6], StartsWith("HTTP/1.1 404 "));
    EXPECT_THAT(answers[7], StartsWith("HTTP/1.1 201 "));
    const Emulator replay(Replaying());
    EXPECT_EQ(AnswersTo(replay.port(), Session()), answers);
  }
}

TEST_F(ReplayTest, MatchedOrderGoesByMethodAndTarget) {
  const Emulator service;
  std::vector<std::string> requests = Session();
  // Only the first of the requests for /update, because equal ones come in the recorded order.
  requests.erase(requests.begin() + 3);
  requests.pop_back();
  std::vector<std::string> answers = Record(service.url(), requests);
  std::reverse(requests.begin(), requests.end());
  std::reverse(answers.begin(), answers.end());
  const Emulator replay(Replaying(ReplayOrder::kMatched));
  EXPECT_EQ(AnswersTo(replay.port(), requests), answers);
}

TEST_F(ReplayTest, ServiceLinksToTheRecorder) {
  const Emulator service;
  const Emulator recording(Recording(service.url()));
  const std::string body = BodyAt(recording, "/search?q=chair&count=3");
  EXPECT_THAT(body, HasSubstr(recording.url() + "/search?q=chair&amp;start=4&amp;count=3"));
  EXPECT_THAT(body, Not(HasSubstr(service.url())));
}

TEST_F(ReplayTest, RecordingHasNoCredentials) {
  const Emulator service;
  const std::string upstream = "http://zoe:hunter2@127.0.0.1:" + std::to_string(service.port());
  const std::string fields =
      "Authorization: Bearer hunter2\r\nCookie: sid=hunter2\r\nX-Api-Key: hunter2\r\n"
      "Proxy-Authorization: Basic hunter2\r\nReferer: http://me:hunter2@h/\r\n";
  Record(upstream, {Post("/extensions?token=hunter2", "application/json", "{}", fields)});
  EXPECT_THAT(ReadFile(file_), AllOf(HasSubstr("\"Authorization\""), HasSubstr("\"blanked\""),
                                     HasSubstr("token=blanked"), Not(HasSubstr("hunter2"))));
  const Emulator replay(Replaying(ReplayOrder::kMatched));
  EXPECT_THAT(AnswersTo(replay.port(), {Post("/extensions?token=other", "a/b", "{}")})[0],
              StartsWith("HTTP/1.1 400 "));
}

TEST_F(ReplayTest, CredentialsOfTheUpstreamReachItOnly) {
  const Emulator service;
  EmulatorOptions first;
  const std::string inner_file = file_ + ".inner";
  // The second recorder sees what the first one sends.
  first.source = std::make_shared<Recorder>(inner_file, service.url(), 8 << 20);
  const Emulator seen(first);
  Record("http://zoe:hun%20ter2@127.0.0.1:" + std::to_string(seen.port()), {GetRequest("/update")});
  const auto fields = ReadRecording(inner_file).at(0).request.fields;
  EXPECT_EQ(FieldValue(fields, "Authorization"), "blanked");
  EXPECT_EQ(FieldValue(ReadRecording(file_).at(0).request.fields, "Authorization"), "");
}

TEST_F(ReplayTest, RecordingIsAnArchiveAfterEachExchange) {
  const Emulator service;
  const Emulator recording(Recording(service.url()));
  for (std::size_t count = 0; count < 3; ++count) {
    const json archive = json::parse(ReadFile(file_));
    EXPECT_EQ(archive.at("log").at("version"), "1.2");
    EXPECT_EQ(archive.at("log").at("entries").size(), count);
    BodyAt(recording, "/update");
  }
}

TEST_F(ReplayTest, UnreachableServiceIsBadGatewayAndNotKept) {
  const stowra_test::ClosedPort closed;
  EXPECT_THAT(Record(closed.Url(""), {GetRequest("/update")})[0], StartsWith("HTTP/1.1 502 "));
  EXPECT_THROW(ReadRecording(file_), std::runtime_error) << "it is empty";
}

TEST_F(ReplayTest, RefusesAnswersBeyondTheLimit) {
  const Emulator service;
  const std::size_t size = BodyAt(service, "/user-info").size();
  const auto answer = [&](std::uint64_t max_body) {
    const Emulator recording(Recording(service.url(), max_body));
    return AnswersTo(recording.port(), {GetRequest("/user-info")})[0];
  };
  EXPECT_THAT(answer(size), StartsWith("HTTP/1.1 200 "));
  EXPECT_EQ(ReadRecording(file_).size(), 1u);
  EXPECT_THAT(answer(size - 1), StartsWith("HTTP/1.1 502 "));
  EXPECT_THROW(ReadRecording(file_), std::runtime_error) << "it is empty";
}

TEST_F(ReplayTest, MatchedResponsesComeInTurnAndTheLastRepeats) {
  Write({{"https://h/a?x=1", "one"},
         {"https://h/b", "b"},
         {"https://h/a?x=1", "two"},
         {"https://h/a?x=2", "three"}});
  const Emulator replay(Replaying(ReplayOrder::kMatched));
  EXPECT_EQ(BodyAt(replay, "/a?x=1"), "one");
  EXPECT_EQ(BodyAt(replay, "/a?x=1"), "two");
  EXPECT_EQ(BodyAt(replay, "/a?x=1"), "two");
  EXPECT_EQ(BodyAt(replay, "/a?x=9"), "three") << "the next for this path";
  EXPECT_EQ(BodyAt(replay, "/b"), "b");
  EXPECT_THAT(BodyAt(replay, "/c"), HasSubstr("the recording has no GET /c"));
}

TEST_F(ReplayTest, RecordedOrderIgnoresTheTargetAndEnds) {
  Write({{"https://h/a", "one"}, {"https://h/b", "two"}});
  const Emulator replay(Replaying());
  EXPECT_EQ(BodyAt(replay, "/b"), "one");
  EXPECT_EQ(BodyAt(replay, "/x?fault=bogus"), "two");
  EXPECT_THAT(GetFrom(replay.url(), "/a", 410).body, HasSubstr("the recording has ended"));
}

TEST_F(ReplayTest, SpeedDecidesHowLongAResponseTakes) {
  const auto time = [this](double speed) {
    const Emulator replay(Replaying(ReplayOrder::kMatched, speed));
    return TimeOf([&replay] { EXPECT_EQ(BodyAt(replay, "/a"), "x"); });
  };
  Write({{"https://h/a", "x"}}, 600);
  EXPECT_GE(time(1), milliseconds(600));
  EXPECT_GE(time(2), milliseconds(300));
  Write({{"https://h/a", "x"}}, 60'000);
  EXPECT_LT(time(0), kPatience);
}

TEST_F(ReplayTest, FaultsPlayOnTopOfARecording) {
  Write({{"https://h/a", "0123456789"}});
  EmulatorOptions options = Replaying(ReplayOrder::kMatched);
  options.faults = {ParseFaultRule("/a=truncate", options.source->Paths())};
  EXPECT_THROW(ParseFaultRule("/b=reset", options.source->Paths()), std::invalid_argument);
  const Emulator replay(options);
  const RawResponse response = RawGet(replay.port(), "/a");
  EXPECT_EQ(response.Header("Content-Length"), "10");
  EXPECT_EQ(response.body, "01234");
}

TEST_F(ReplayTest, ProgramRecordsAndReplays) {
  const Emulator service;
  ChildProgram recorder({"--record", file_, "--upstream", service.url(), "--quiet"});
  const std::string recorded = GetFrom(recorder.ReadLine(), "/update").body;
  EXPECT_EQ(recorder.EndBy(SIGTERM), 0);
  ChildProgram player({"--replay", file_, "--replay-order", "matched", "--replay-speed", "0.5",
                       "--fault", "/update=drip:0", "--quiet"});
  EXPECT_EQ(GetFrom(player.ReadLine(), "/update").body, recorded);
}

TEST_F(ReplayTest, ProgramRefusesOptionsThatDoNotFit) {
  Write({{"https://h/a", "x"}});
  const std::pair<std::vector<std::string>, int> rows[] = {
      {{"--record", file_}, 2},
      {{"--upstream", "http://h"}, 2},
      {{"--replay-order", "matched"}, 2},
      {{"--replay", file_, "--replay-order", "other"}, 2},
      {{"--replay", file_, "--replay-speed", "-1"}, 2},
      {{"--replay", file_, "--fault", "/update=reset"}, 2},
      {{"--replay", file_, "--record", file_, "--upstream", "http://h"}, 2},
      {{"--replay", file_ + ".none"}, 1},
      {{"--replay", STOWRA_EMULATOR_PROGRAM}, 1},
      {{"--record", (folder_.path() / "no/folder").string(), "--upstream", "http://h"}, 1},
      {{"--record", file_, "--upstream", "h"}, 1},
      {{"--record", file_, "--upstream", "http://h/path"}, 1}};
  for (const auto& [arguments, status] : rows) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ChildProgram program(arguments);
    EXPECT_EQ(program.Wait(), status);
    EXPECT_THAT(program.ReadErrors(),
                MatchesRegex(status == 1 ? "stowra-emulator: [^\n]+\n" : "(.|\n)+"));
  }
}

}  // namespace
}  // namespace stowra_emulator
