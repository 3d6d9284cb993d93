// libjpeg is opened by the first JPEG decoded; without it (or with a library
// that is not libjpeg) opening says why instead of failing later.
#include <gtest/gtest.h>

#include <string>

#include "platform/jpeg_library.h"

namespace {

TEST(JpegLibrary, AMissingOrWrongLibrarySaysWhy) {
  const struct {
    const char* file;
    const char* why;
  } cases[] = {
      {"libjpeg-not-installed.so.62", "libjpeg-not-installed.so.62"},
      {"libz.so.1", "has no jpeg_std_error"},  // loads, but is not libjpeg
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string why;
    EXPECT_FALSE(platform::JpegLibrary::open(c.file, why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  std::string why;
  EXPECT_TRUE(platform::JpegLibrary::open(platform::kJpegLibrary, why)) << why;
}

}  // namespace
