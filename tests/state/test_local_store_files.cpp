// The local store's own files when they are not what the store wrote: one
// over its cap or a FIFO is never read (nor waited on); the store says so in
// the log and goes on with its default catalogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../platform/test_temp_folder.h"
#include "../platform/watchdog.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "services/billing/local_store.h"

namespace {

namespace fs = std::filesystem;

TEST(LocalStoreFiles, AFileItCannotReadIsLoggedAndTheCatalogueIsTheDefault) {
  struct Case {
    const char* what;
    const char* file;
    const char* logged;
  };
  for (const Case& c : {Case{"an oversized catalogue", "catalogue.json",
                             "catalogue.json cannot be read (over the cap of 4194304 bytes); replaced by the default"},
                        Case{"a FIFO as the catalogue", "catalogue.json",
                             "catalogue.json cannot be read (not a regular file); replaced by the default"},
                        Case{"a FIFO as the inventory", "inventory.json",
                             "inventory.json cannot be read (not a regular file); no owned purchases read"}}) {
    SCOPED_TRACE(c.what);
    platform::testing::TempFolder folder;
    const fs::path file = folder / c.file;
    if (std::string(c.what).find("FIFO") != std::string::npos) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    } else {
      ASSERT_TRUE(platform::writeFileAtomic(file, std::string(4 * 1024 * 1024 + 1, ' ')));
    }
    platform::Scheduler scheduler;
    platform::Log log;
    log.setQuiet(true);
    platform::DateClock clock(platform::LocalDateTime::parse("2026-03-14 09:00:00"));
    const platform::testing::Watchdog watchdog(std::string("opening the store with ") + c.what);
    billing::LocalStore store(folder.path(), scheduler, log, clock);
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_EQ(store.catalogue().size(), billing::LocalStore::DefaultCatalogue().size());
    EXPECT_TRUE(store.owned().empty());
  }
}

}  // namespace
