#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>

#include "platform/files.h"
#include "platform/log.h"
#include "test_temp_folder.h"
#include "watchdog.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Writes straight to the path, past the store's own save, so a test can plant broken content.
// Binary mode keeps the bytes exact, and the stream closes on return, before the next load reads
// the file.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class PrefsTest : public ::testing::Test {
 protected:
  // Quiet or not, the log must still record its lines, because the tests search them with
  // contains.
  PrefsTest() { log.setQuiet(true); }

  // A store loaded from the folder, as the game does at start.
  Prefs reopen() {
    // Each call builds a new object, so what it returns can come only from disk, not from values
    // another store still holds in memory.
    Prefs prefs(log);
    prefs.load(file);
    return prefs;
  }

  Log log;
  testing::TempFolder folder;
  // Built from folder, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path file = folder / Prefs::kFileName;
};

TEST_F(PrefsTest, RoundTripKeepsEveryKeyWithItsKind) {
  {
    Prefs prefs = reopen();
    EXPECT_TRUE(prefs.keys().empty());
    prefs.setInt("sound", 1);
    // The smallest 32-bit integer, written as a subtraction because 2147483648 alone does not fit
    // an int.
    prefs.setInt("showCount", -2147483647 - 1);
    prefs.setString("playerInfo", R"({"myInfo":{"username":"Zoë \"Z\""}})");
    prefs.setString("CurrentLevelChips", "42");
    prefs.setString("empty", "");
    ASSERT_TRUE(prefs.save());
    EXPECT_FALSE(prefs.unsaved());
  }
  Prefs prefs = reopen();
  // Keys come back sorted by byte, not in the order they were set, so the capital C goes before
  // the small letters.
  EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"CurrentLevelChips", "empty", "playerInfo", "showCount", "sound"}));
  EXPECT_EQ(prefs.getInt("sound"), 1);
  EXPECT_EQ(prefs.getInt("showCount"), -2147483647 - 1);
  EXPECT_EQ(prefs.getString("playerInfo"), R"({"myInfo":{"username":"Zoë \"Z\""}})");
  // A decimal text stays a text: it is not read back as an integer.
  EXPECT_EQ(prefs.getString("CurrentLevelChips"), "42");
  // The default of 7 shows that asking for the wrong kind counts as missing; a conversion would
  // have given 42.
  EXPECT_EQ(prefs.getInt("CurrentLevelChips", 7), 7);
  EXPECT_TRUE(prefs.hasKey("empty"));
  // This also covers the first load, when no file existed yet: a fresh start is not worth a
  // warning.
  EXPECT_FALSE(log.contains("WARN"));
  EXPECT_FALSE(log.contains("ERROR"));
}

TEST_F(PrefsTest, FileIsSortedReadableJson) {
  Prefs prefs = reopen();
  // Set in reverse order, so that the sorted output below cannot be mere insertion order.
  prefs.setString("b", "text");
  prefs.setInt("a", 3);
  ASSERT_TRUE(prefs.save());
  EXPECT_EQ(readFile(file).value(), "{\n  \"a\": 3,\n  \"b\": \"text\"\n}\n");
  EXPECT_EQ(toText(prefs.toJson()), R"({"a":3,"b":"text"})");
}

// The file holds exactly the bytes the JSON library's pretty dump of the store
// gives (as every earlier build wrote them), for a large store of awkward texts.
TEST_F(PrefsTest, FileIsByteForByteThePrettyDumpOfTheStore) {
  const auto written = [&](Prefs& prefs) {
    EXPECT_TRUE(prefs.save());
    return readFile(file).value_or("");
  };
  const auto dumped = [](const Prefs& prefs) {
    return prefs.toJson().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  };
  Prefs prefs = reopen();
  EXPECT_EQ(written(prefs), dumped(prefs));  // the empty store

  const std::string texts[] = {
      "",
      "plain",
      "quote \" backslash \\ slash /",
      std::string("controls \b\f\n\r\t \x01\x1f\x7f and a nul: ") + std::string(1, '\0') + "!",
      "caf\xc3\xa9 \xe2\x99\xa0 \xf0\x9f\x83\x8f",    // UTF-8
      "bad \xc3 \xff \xed\xa0\x80 end",                  // not UTF-8: mended by the library
      R"({"DailyQuest":[{"title":"Play \"10\" matches","progress":3}]})",
  };
  for (int i = 0; i < 400; ++i) {
    const std::string& text = texts[static_cast<size_t>(i) % std::size(texts)];
    prefs.setString("key \"" + std::to_string(i) + "\"\t", text + std::string(static_cast<size_t>(i) * 5, 'x') + text);
    prefs.setInt("n" + std::to_string(i), i % 3 == 0 ? -i * 1000003 : i);
  }
  prefs.setInt("min", std::numeric_limits<int32_t>::min());
  prefs.setInt("max", std::numeric_limits<int32_t>::max());
  prefs.setString("caf\xc3\xa9", std::string(1 << 20, 'L'));  // a megabyte-sized record
  const std::string text = written(prefs);
  EXPECT_GT(text.size(), size_t{1} << 20);
  EXPECT_EQ(text, dumped(prefs));
  EXPECT_EQ(reopen().keys(), prefs.keys());
}

// A save writes long texts from the JSON form the last save made of them:
// every way a text can change since then must be written anew, and setting
// the same text again must not lose it.
TEST_F(PrefsTest, EveryChangeToALongTextSinceTheLastSaveIsWritten) {
  const std::string ledger = R"([{"orderId":"GPA.1","note":"a \"quote\""}])" + std::string(600, 'x');
  std::string sameLength = ledger;
  sameLength[3] = 'Q';
  const struct {
    const char* change;
    std::function<void(Prefs&)> apply;
  } cases[] = {
      {"the same text set again", [&](Prefs& p) { p.setString("ledger", ledger); }},
      {"another text of the same length", [&](Prefs& p) { p.setString("ledger", sameLength); }},
      {"a short text", [&](Prefs& p) { p.setString("ledger", "[]"); }},
      {"an integer", [&](Prefs& p) { p.setInt("ledger", 5); }},
      {"deleted, then set to another", [&](Prefs& p) { p.deleteKey("ledger"), p.setString("ledger", sameLength); }},
      {"cleared, then set to another", [&](Prefs& p) { p.clear(), p.setString("ledger", sameLength); }},
      {"loaded again from a file another build wrote", [&](Prefs& p) {
         writeText(file, "{\"ledger\": \"" + std::string(700, 'y') + "\"}");
         p.load(file);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    fs::remove(file);
    Prefs prefs = reopen();
    prefs.setString("ledger", ledger);
    prefs.setString("note", std::string(300, 'n'));
    ASSERT_TRUE(prefs.save());
    c.apply(prefs);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(readFile(file).value_or(""), prefs.toJson().dump(2) + "\n");
  }
}

TEST_F(PrefsTest, KindsAndDefaults) {
  Prefs prefs = reopen();
  EXPECT_EQ(prefs.getInt("missing"), 0);
  EXPECT_EQ(prefs.getInt("missing", 5), 5);
  EXPECT_EQ(prefs.getString("missing"), "");
  EXPECT_EQ(prefs.getString("missing", "x"), "x");

  prefs.setInt("k", 9);
  EXPECT_EQ(prefs.getString("k", "def"), "def");
  prefs.setString("k", "now text");  // a set replaces the kind as well
  EXPECT_EQ(prefs.getInt("k", -1), -1);
  EXPECT_EQ(prefs.getString("k"), "now text");

  prefs.deleteKey("k");
  // Deleting an absent key is allowed and changes nothing.
  prefs.deleteKey("never there");
  EXPECT_FALSE(prefs.hasKey("k"));
  EXPECT_EQ(prefs.getString("k", "gone"), "gone");
}

TEST_F(PrefsTest, ValuesStayInMemoryUntilSave) {
  {
    Prefs prefs = reopen();
    prefs.setInt("a", 1);
    ASSERT_TRUE(prefs.save());
    prefs.setInt("a", 2);
    prefs.setInt("b", 3);
    EXPECT_TRUE(prefs.unsaved());
  }  // dropped without saving, like a killed process
  Prefs prefs = reopen();
  EXPECT_EQ(prefs.getInt("a"), 1);
  EXPECT_FALSE(prefs.hasKey("b"));
}

TEST_F(PrefsTest, SaveKeepsThePreviousStoreAsBackup) {
  Prefs prefs = reopen();
  prefs.setInt("a", 1);
  ASSERT_TRUE(prefs.save());
  prefs.setInt("a", 2);
  ASSERT_TRUE(prefs.save());
  // The second save turned the store holding a = 1 into the backup, so the two files are one save
  // apart.
  EXPECT_EQ(readFile(Prefs::backupPath(file)).value(), "{\n  \"a\": 1\n}\n");
  EXPECT_EQ(readFile(file).value(), "{\n  \"a\": 2\n}\n");
  EXPECT_FALSE(fs::exists(atomicTempPath(file)));
}

// A store file damaged after it was written (same size or not) never becomes
// the last good copy at the next save.
TEST_F(PrefsTest, StoreDamagedSinceWrittenIsNotKeptAsBackup) {
  for (const bool sameSize : {true, false}) {
    SCOPED_TRACE(sameSize ? "same size" : "other size");
    fs::remove_all(folder.path());
    fs::create_directories(folder.path());
    Prefs prefs = reopen();
    prefs.setString("a", std::string(5000, 'a'));
    ASSERT_TRUE(prefs.save());
    const std::string good = readFile(file).value_or("");
    ASSERT_TRUE(prefs.save());
    std::string damaged = good;
    damaged[0] = '[';
    if (!sameSize) damaged += "x";
    writeText(file, damaged);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(readFile(Prefs::backupPath(file)).value_or(""), good);
    EXPECT_EQ(readFile(Prefs::damagedPath(file, 1)).value_or(""), damaged);
  }
}

TEST_F(PrefsTest, DamagedStoreFallsBackToBackupAndIsKeptAside) {
  {
    Prefs prefs = reopen();
    prefs.setInt("a", 1);
    prefs.setString("playerInfo", "good");
    ASSERT_TRUE(prefs.save());
    prefs.setInt("a", 2);
    ASSERT_TRUE(prefs.save());  // .bak now holds a = 1
  }
  writeText(file, "{\"a\": 2, \"playerInfo\": \"tru");  // cut short

  Prefs prefs = reopen();
  EXPECT_EQ(prefs.getInt("a"), 1);
  EXPECT_EQ(prefs.getString("playerInfo"), "good");
  EXPECT_TRUE(log.contains("damaged"));
  // The damaged bytes are kept exactly as found, under the first free number.
  EXPECT_EQ(readFile(Prefs::damagedPath(file, 1)).value(), "{\"a\": 2, \"playerInfo\": \"tru");

  // The next save writes a whole store again and leaves the damaged copy alone.
  prefs.setInt("a", 3);
  ASSERT_TRUE(prefs.save());
  EXPECT_EQ(reopen().getInt("a"), 3);
  EXPECT_TRUE(fs::exists(Prefs::damagedPath(file, 1)));

  // A second damage gets its own name; nothing is overwritten.
  writeText(file, "not json");
  // The result is 1, not 3: the save of a = 3 left the backup alone, and it still holds a = 1 from
  // the start.
  EXPECT_EQ(reopen().getInt("a"), 1);
  EXPECT_EQ(readFile(Prefs::damagedPath(file, 2)).value(), "not json");
  EXPECT_TRUE(fs::exists(Prefs::damagedPath(file, 1)));
}

// A store that is no regular file (a FIFO would block the start for ever, a
// link to /dev/zero would be read without end) is damaged: moved aside, the
// last good copy used. Its .bak as such a file gives empty settings.
TEST_F(PrefsTest, SpecialFilesAreDamagedNeverWaitedOnOrReadWhole) {
  writeText(Prefs::backupPath(file), R"({"a": 1})");
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  {
    const testing::Watchdog watchdog("loading a FIFO prefs.json");
    EXPECT_EQ(reopen().getInt("a"), 0 + 1);
  }
  EXPECT_TRUE(log.contains("is damaged or unreadable"));
  EXPECT_EQ(fs::status(Prefs::damagedPath(file, 1)).type(), fs::file_type::fifo);

  fs::create_symlink("/dev/zero", file);
  {
    const testing::Watchdog watchdog("loading /dev/zero as prefs.json");
    EXPECT_EQ(reopen().getInt("a"), 1);
  }
  fs::remove(Prefs::backupPath(file));
  fs::create_symlink("/dev/zero", Prefs::backupPath(file));
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  const testing::Watchdog watchdog("loading a FIFO store with /dev/zero as its .bak");
  Prefs prefs = reopen();
  EXPECT_FALSE(prefs.hasKey("a"));
  EXPECT_TRUE(log.contains("the last good copy is damaged too"));
}

TEST_F(PrefsTest, InterruptedSaveLoadsCleanly) {
  // What a crash in the middle of a save can leave: a temp file cut short, and
  // (on a file system that reordered writes) a truncated store with its .bak.
  writeText(Prefs::backupPath(file), R"({"a": 1, "s": "old"})");
  writeText(file, R"({"a": 2, "s": "ne)");
  writeText(atomicTempPath(file), R"({"a": 3)");

  Prefs prefs = reopen();
  // Each file carries a different number, so 1 proves the backup was read, not the cut store (2)
  // or the temp file (3).
  EXPECT_EQ(prefs.getInt("a"), 1);
  EXPECT_EQ(prefs.getString("s"), "old");
  // Loading also clears away the leftover temp file.
  EXPECT_FALSE(fs::exists(atomicTempPath(file)));
  ASSERT_TRUE(prefs.save());
  EXPECT_EQ(reopen().getString("s"), "old");
}

TEST_F(PrefsTest, MissingStoreWithBackupUsesBackup) {
  writeText(Prefs::backupPath(file), R"({"a": 4})");
  EXPECT_EQ(reopen().getInt("a"), 4);
}

TEST_F(PrefsTest, BothCopiesDamagedGivesEmptyStoreAndKeepsBoth) {
  writeText(file, "[1,2");
  writeText(Prefs::backupPath(file), "{oops");
  Prefs prefs = reopen();
  EXPECT_TRUE(prefs.keys().empty());
  // Store and backup share one numbering: the store is set aside first as 1, then the backup as 2.
  EXPECT_EQ(readFile(Prefs::damagedPath(file, 1)).value(), "[1,2");
  EXPECT_EQ(readFile(Prefs::damagedPath(file, 2)).value(), "{oops");
}

TEST_F(PrefsTest, StoreThatIsNotAnObjectCountsAsDamaged) {
  // Valid JSON, but the top level must be an object to hold keys.
  writeText(file, "[]");
  EXPECT_TRUE(reopen().keys().empty());
  EXPECT_TRUE(fs::exists(Prefs::damagedPath(file, 1)));
}

TEST_F(PrefsTest, WrongKindEntriesAreIgnoredWithALogLine) {
  // Integers must fit 32 bits: big is 2^32, and neg is one below the minimum of -2147483648. A
  // flag is not taken as 0 or 1, nor is 1.5 rounded.
  writeText(file, R"({"ok": 5, "text": "t", "flag": true, "frac": 1.5, "big": 4294967296,
                      "neg": -2147483649, "list": [1], "obj": {}, "nothing": null})");
  Prefs prefs = reopen();
  EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"ok", "text"}));
  for (const char* key : {"flag", "frac", "big", "neg", "list", "obj", "nothing"}) {
    EXPECT_TRUE(log.contains(std::string("\"") + key + "\"")) << key;
  }
  EXPECT_FALSE(fs::exists(Prefs::damagedPath(file, 1)));  // the file itself is fine
}

TEST_F(PrefsTest, DeeplyNestedValueMakesTheStoreDamagedAndTheBackupLoads) {
  writeText(Prefs::backupPath(file), R"({"sound": 0})");
  writeText(file, R"({"sound": 1, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
  Prefs prefs = reopen();
  // Three outcomes can be told apart: 1 would mean the nested store was accepted, 7 that nothing
  // loaded, and 0 that the backup did.
  EXPECT_EQ(prefs.getInt("sound", 7), 0);
  EXPECT_TRUE(log.contains("damaged"));
  EXPECT_TRUE(fs::exists(Prefs::damagedPath(file, 1)));
}

TEST_F(PrefsTest, IgnoredValuesAreDescribedNotPrinted) {
  writeText(file, R"({"ok": 5, "list": [[["hidden-value"]]]})");
  Prefs prefs = reopen();
  EXPECT_EQ(prefs.getInt("ok"), 5);
  // The count is of the outermost array, which has one element however deep the nesting goes.
  EXPECT_TRUE(log.contains("an array of 1"));
  EXPECT_FALSE(log.contains("hidden-value"));
}

TEST_F(PrefsTest, SaveWithoutFileFailsAndSaysSo) {
  // Built without a load, so it has no path to save to; the value set stays readable in memory.
  Prefs prefs(log);
  prefs.setInt("a", 1);
  EXPECT_FALSE(prefs.save());
  EXPECT_TRUE(log.contains("without a file"));
  EXPECT_EQ(prefs.getInt("a"), 1);
}

TEST_F(PrefsTest, FailedSaveLeavesOldStore) {
  Prefs prefs = reopen();
  prefs.setInt("a", 1);
  ASSERT_TRUE(prefs.save());
  // A folder where the temp file would go makes the write fail.
  fs::create_directory(atomicTempPath(file));
  prefs.setInt("a", 2);
  EXPECT_FALSE(prefs.save());
  // A failed save must leave the changes marked as unsaved, so that a later save still knows there
  // is something to write.
  EXPECT_TRUE(prefs.unsaved());
  fs::remove(atomicTempPath(file));
  EXPECT_EQ(reopen().getInt("a"), 1);
}

}  // namespace
}  // namespace platform
