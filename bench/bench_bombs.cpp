// Bombs: the game started on a data folder holding a hostile file, once per
// case, each in a process of its own: pictures whose headers or chunks claim
// huge sizes (every chunk type that carries a length), cut-off and empty
// files, a JPEG under the PNG name, a progressive JPEG of 220,000 scans (a
// "scan bomb"), stored texts nested 100,000 deep, FIFOs and links to
// /dev/zero in the place of the files the game reads; and a real 12-megapixel
// photo, which loads scaled down. For each: the game must reach the lobby
// within 20 s, log a line about the file, and stay under 64 MB of peak memory
// (the process's maximum resident size). Each start's time is printed.
// Usage: bench_bombs   (exit 1 when a case fails)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "app/game_app.h"
#include "bench_options.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/screens.h"
#include "tests/platform/jpeg_scan_bomb.h"

namespace fs = std::filesystem;

namespace {

constexpr double kLimitMb = 64;
constexpr unsigned kLimitSeconds = 20;

uint32_t crc32Of(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put32(std::string& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>(v >> shift));
}

void chunk(std::string& b, const char* type, const std::string& data, uint32_t stated) {
  put32(b, stated);
  const size_t start = b.size();
  b.append(type, 4);
  b += data;
  put32(b, crc32Of(reinterpret_cast<const uint8_t*>(b.data() + start), b.size() - start));
}

std::string pngStart(uint32_t width, uint32_t height) {
  std::string b = "\x89PNG\r\n\x1A\n";
  std::string ihdr;
  put32(ihdr, width);
  put32(ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  chunk(b, "IHDR", ihdr, 13);
  return b;
}

std::string claiming(const char* type, uint32_t stated) {
  std::string b = pngStart(4, 4);
  put32(b, stated);
  b.append(type, 4);
  b += "abc";
  return b;
}

std::string statedSize(uint32_t width, uint32_t height) {
  std::string b = pngStart(width, height);
  chunk(b, "IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8), 8);
  chunk(b, "IEND", "", 0);
  return b;
}

// A flat-colour baseline JPEG of the given size, as a phone camera would hand over.
std::string jpegPhoto(int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3, 120);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

std::string nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

struct Case {
  std::string name;
  std::function<void(const fs::path& data)> plant;  // puts the bomb into a folder of an earlier run
  std::string logged;                              // a fragment the log must hold
};

void startOnce(const fs::path& data) {
  GameApp app(BenchOptions(platform::PlatformOptions::Backend::Headless, data));
  auto& p = app.platform();
  for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
  p.quit();
}

// The child: one start on the planted folder; exit 0 when the lobby showed.
int child(const fs::path& data) {
  ::alarm(kLimitSeconds);  // a start that blocks (on a FIFO, a bomb) ends here, as a failure
  GameApp app(BenchOptions(platform::PlatformOptions::Backend::Headless, data));
  auto& p = app.platform();
  for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
  p.advance(1.0);
  return p.screens().current() == "Dashboard" ? 0 : 1;
}

void setKey(const fs::path& data, const std::string& key, const std::string& text) {
  platform::Log log;
  log.setQuiet(true);
  platform::Prefs prefs(log);
  prefs.load(data / platform::Prefs::kFileName);
  prefs.setString(key, text);
  prefs.save();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--child") return child(argv[2]);
  std::vector<Case> cases;
  auto picture = [&](std::string name, std::string bytes, std::string logged) {
    cases.push_back({name, [bytes](const fs::path& data) { platform::writeFileAtomic(data / "profilepic.png", std::string_view(bytes)); },
                     logged});
  };
  cases.push_back({"nothing planted", [](const fs::path&) {}, ""});
  for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "PLTE", "tRNS", "IDAT", "eXIf", "pHYs", "prVt"})
    picture(std::string(type) + " claiming 2 GB", claiming(type, 0x7FFFFFFF), "claims");
  picture("header 8192 x 8192", statedSize(8192, 8192), "too large");
  picture("header 65535 x 65535", statedSize(65535, 65535), "Invalid IHDR data");
  {
    std::string png = statedSize(4, 4);
    picture("cut-off PNG", png.substr(0, png.size() - 6), "cut off");
  }
  picture("zero bytes", {}, "neither PNG nor JPEG");
  {
    // A baseline JPEG frame claiming 65500 x 65500 (no scan follows).
    std::string jpeg = "\xFF\xD8\xFF\xC0";
    jpeg += std::string("\x00\x11\x08\xFF\xDC\xFF\xDC\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 17);
    jpeg += "\xFF\xD9";
    picture("JPEG claiming 65500 x 65500 under the PNG name", jpeg, "holds a JPEG, not a PNG");
  }
  picture("12-megapixel JPEG photo (loads, scaled)", jpegPhoto(4000, 3000), "scaled down to fit 256");
  picture("progressive JPEG of 220,000 scans (3.8 MB)", platform::testing::jpegScanBomb(2048, 220000),
          "more than 100 scans");
  for (const char* name : {"prefs.json", "profilepic.png", "thola.json"}) {
    cases.push_back({std::string("FIFO as ") + name, [name](const fs::path& data) {
                       fs::remove(data / name);
                       ::mkfifo((data / name).c_str(), 0644);
                     },
                     std::string(name) == "thola.json" ? "not a regular file" : ""});
    cases.push_back({std::string("/dev/zero as ") + name, [name](const fs::path& data) {
                       fs::remove(data / name);
                       fs::create_symlink("/dev/zero", data / name);
                     },
                     std::string(name) == "thola.json" ? "not a regular file" : ""});
  }
  cases.push_back({"/dev/zero as prefs.json.bak with a FIFO as prefs.json", [](const fs::path& data) {
                     fs::remove(data / "prefs.json");
                     fs::remove(data / "prefs.json.bak");
                     ::mkfifo((data / "prefs.json").c_str(), 0644);
                     fs::create_symlink("/dev/zero", data / "prefs.json.bak");
                   },
                   "the last good copy is damaged too"});
  for (const char* key : {"playerInfo", "Quest", "currentLevel", "CurrentLevelChips", "version", "LaunchDate", "rateDate"}) {
    cases.push_back({std::string(key) + " nested 100,000 deep",
                     [key](const fs::path& data) { setKey(data, key, "{\"a\":" + nested(100000) + "}"); }, ""});
  }
  cases.push_back({"prefs.json with a value nested 100,000 deep", [](const fs::path& data) {
                     platform::writeFileAtomic(data / platform::Prefs::kFileName,
                                               std::string_view("{\"sound\":1,\"x\":" + nested(100000) + "}"));
                   },
                   "damaged"});

  const fs::path root = fs::temp_directory_path() / ("thola-bench-bombs-" + std::to_string(::getpid()));
  int failures = 0;
  std::printf("%-55s %8s %8s  %s\n", "case", "peak MB", "seconds", "result");
  for (const auto& c : cases) {
    const fs::path data = root / "data";
    fs::remove_all(root);
    fs::create_directories(data);
    startOnce(data);
    c.plant(data);
    const fs::path log = data / "thola.log";
    fs::remove(log);
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(argv[0], argv[0], "--child", data.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto text = platform::readFile(log).value_or("");
    const bool ranOn = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool said = c.logged.empty() || text.find(c.logged) != std::string::npos;
    const bool ok = ranOn && said && peak < kLimitMb;
    failures += ok ? 0 : 1;
    std::printf("%-55s %8.1f %8.2f  %s%s%s\n", c.name.c_str(), peak, seconds, ok ? "ok" : "FAILED",
                ranOn ? "" : " (did not reach the lobby)", said ? "" : (" (no log line with \"" + c.logged + "\")").c_str());
  }
  fs::remove_all(root);
  std::printf("%d of %zu cases failed (limit %.0f MB)\n", failures, cases.size(), kLimitMb);
  return failures == 0 ? 0 : 1;
}
