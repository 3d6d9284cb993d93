// The configuration file through the real binary: --config, thola.json in
// the data folder, a file that cannot be read, and tokens kept out of the log.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "../platform/test_temp_folder.h"
#include "platform/files.h"

namespace {

struct Run {
  int status = -1;
  std::string out;
};

Run thola(const std::string& args) {
  Run r;
  const std::string command = std::string(THOLA_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(ConfigFile, MissingNamedFileExitsTwo) {
  auto r = thola("--headless --config /nonexistent/thola.json");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("cannot read the configuration"), std::string::npos) << r.out;
}

TEST(ConfigFile, NamedAndDataFolderFilesAreUsedAndTokensStayOutOfTheLog) {
  platform::testing::TempFolder dir;
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  std::ofstream(data / "thola.json") << R"({"offerToken": "TopSecretOfferToken", "gameName": 5})";
  auto r = thola("--headless --offline --data-dir " + data.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("configuration: " + (data / "thola.json").string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("gameName must be"), std::string::npos) << r.out;

  const auto named = dir / "named.json";
  std::ofstream(named) << R"({"moreGamesToken": "with space secret"})";
  r = thola("--headless --offline --data-dir " + data.string() + " --config " + named.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("configuration: " + named.string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("moreGamesToken must be"), std::string::npos) << r.out;

  const auto log = platform::readFile(data / "thola.log").value_or("");
  EXPECT_EQ((r.out + log).find("Secret"), std::string::npos);
  EXPECT_EQ((r.out + log).find("secret"), std::string::npos);
}

}  // namespace
