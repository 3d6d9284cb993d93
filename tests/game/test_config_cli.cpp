// The configuration file through the real binary: --config, thola.json in
// the data folder, a file that cannot be read, and tokens kept out of the log.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include "../platform/test_temp_folder.h"
#include "platform/files.h"
#include "run_binary.h"

namespace {

using testbin::thola;

// A file named with --config has to be readable: the run stops with status 2 and says why, and
// does not carry on with defaults.
TEST(ConfigFile, MissingNamedFileExitsTwo) {
  auto r = thola("--headless --config /nonexistent/thola.json");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("cannot read the configuration"), std::string::npos) << r.out;
}

// Files that are no regular file, where the game reads its configuration and
// its picture: a FIFO is refused at once (it used to block the start for
// ever), /dev/zero is never read. A named --config ends the start with
// status 2; the data folder's own files fall back as damaged ones do.
TEST(ConfigFile, SpecialFilesAreRefusedNeverWaitedOn) {
  platform::testing::TempFolder dir;
  const auto fifo = dir / "config.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  auto r = thola("--headless --offline --data-dir " + (dir / "named").string() + " --config " + fifo.string());
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("cannot read the configuration \"" + fifo.string() + "\" (not a regular file)"),
            std::string::npos)
      << r.out;
  r = thola("--headless --offline --data-dir " + (dir / "named").string() + " --config /dev/zero");
  EXPECT_EQ(r.status, 2) << r.out;

  for (const char* special : {"fifo", "zero"}) {
    SCOPED_TRACE(special);
    const auto data = dir / special;
    ASSERT_EQ(thola("--headless --offline --data-dir " + data.string()).status, 0);  // a stored profile
    for (const char* name : {"thola.json", "profilepic.png"}) {
      std::filesystem::remove(data / name);
      if (std::string(special) == "fifo") {
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0644), 0);
      } else {
        std::filesystem::create_symlink("/dev/zero", data / name);
      }
    }
    r = thola("--headless --offline --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("thola.json cannot be read (not a regular file); the built-in defaults are used"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("profilepic.png could not be read; showing the default"), std::string::npos) << r.out;
  }
}

TEST(ConfigFile, NamedAndDataFolderFilesAreUsedAndTokensStayOutOfTheLog) {
  platform::testing::TempFolder dir;
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  // The number given for gameName draws the complaint checked below, and the token carries the
  // word the last checks search for. The temporary stream closes at the semicolon, so the file is
  // complete before the game starts.
  std::ofstream(data / "thola.json") << R"({"offerToken": "TopSecretOfferToken", "gameName": 5})";
  auto r = thola("--headless --offline --data-dir " + data.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("configuration: " + (data / "thola.json").string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("gameName must be"), std::string::npos) << r.out;

  const auto named = dir / "named.json";
  std::ofstream(named) << R"({"moreGamesToken": "with space secret"})";
  // The data folder still holds its own thola.json, so this run shows that the named file is the
  // one reported.
  r = thola("--headless --offline --data-dir " + data.string() + " --config " + named.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("configuration: " + named.string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("moreGamesToken must be"), std::string::npos) << r.out;

  const auto log = platform::readFile(data / "thola.log").value_or("");
  // The search is case-sensitive, hence two checks: "Secret" comes from the first token, "secret"
  // from the second.
  EXPECT_EQ((r.out + log).find("Secret"), std::string::npos);
  EXPECT_EQ((r.out + log).find("secret"), std::string::npos);
}

}  // namespace
