// Config.cfg: the first start, round trips, damaged files, saves that cannot be made or
// are cut short, the high-score table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/DXCtrl.h"
#include "gfx/Text.h"
#include "platform/Surface.h"
#include "store/Settings.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file into bytes. A missing file gives an empty vector, since the stream fails at
// once.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  // trunc makes the file exactly these bytes, with nothing left over from a longer earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A complemented string as the file holds it, built byte by byte.
void PutText(Bytes& out, const std::string& text) {
  // The length is a single byte, so 255 characters is the longest text that fits. Each character
  // is stored complemented, e.g. 'A' (0x41) as 0xBE.
  out.push_back(uint8_t(text.size()));
  for (char c : text) out.push_back(uint8_t(c) ^ 0xFF);
}
void PutScore(Bytes& out, int32_t score) {
  // Four bytes, least significant first: 1000 becomes E8 03 00 00. A negative score goes through
  // uint32_t, so -5 becomes FB FF FF FF.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(score) >> (8 * i)));
}

Bytes DefaultFile() {
  // Three switch bytes set to 1, then an empty options text as a lone length byte 0. Ten
  // "Anonymous" entries follow at 1000 down to 100, each 1 + 9 + 4 bytes, for 4 + 140 = 144 bytes
  // in all.
  Bytes b = {1, 1, 1, 0};
  for (int i = 0; i < 10; ++i) {
    PutText(b, "Anonymous");
    PutScore(b, (10 - i) * 100);
  }
  return b;
}

// Counts newline characters, so a single message line of output gives 1.
int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Options and the table are process-wide globals, so each test starts from defaults.
    // SettingsFileName points into a fresh temporary folder, so no test touches a real Config.cfg.
    Options = TOptions{};
    ResetHiScores();
    file = folder / "Config.cfg";
    SettingsFileName = file;
  }
  void TearDown() override {
    // Puts back the globals and frees the widgets that some tests create, so later tests see
    // neither.
    SettingsFileName = "Config.cfg";
    Options = TOptions{};
    ResetHiScores();
    FreeWidgets();
  }
  // Loads with stderr captured; returns what was printed.
  std::string Load() {
    // stderr is captured around the call because failures are reported there; an empty result
    // means nothing went wrong.
    testing::internal::CaptureStderr();
    LoadSettings();
    return testing::internal::GetCapturedStderr();
  }
  std::string Save() {
    testing::internal::CaptureStderr();
    SaveSettings();
    return testing::internal::GetCapturedStderr();
  }

  TempDir folder;
  std::string file;
};

TEST_F(SettingsFile, FirstStartWritesTheExactDefaultFile) {
  // With no file present, loading writes the default file byte for byte and fills memory with the
  // same values.
  ASSERT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(Load(), "");
  const Bytes bytes = ReadBytes(file);
  EXPECT_EQ(bytes.size(), 144u);
  EXPECT_EQ(bytes, DefaultFile());
  EXPECT_TRUE(Options.Windowed);
  EXPECT_TRUE(Options.MusicOn);
  EXPECT_TRUE(Options.SoundOn);
  EXPECT_EQ(Options.AddText, "");
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(HiScoreTable[size_t(i)].Name, "Anonymous");
    EXPECT_EQ(HiScoreTable[size_t(i)].Score, (10 - i) * 100);
  }
}

TEST_F(SettingsFile, SavedValuesComeBackAndTheSwitchesAreStoredWindowedMusicSound) {
  // The initializers follow TOptions' member order (Windowed, SoundOn, MusicOn), but the file
  // stores Windowed, Music, Sound. So false/false/true gives the bytes 0, 1, 0 checked below.
  Options = {.Windowed = false, .SoundOn = false, .MusicOn = true, .AddText = "HELLO"};
  HiScoreTable[0] = {"ZORRO", 123456};
  // Boundary values: an empty name, a negative score and a 255-character name must all survive a
  // save and a load.
  HiScoreTable[4] = {"", 0};                     // an empty name: the length byte alone
  HiScoreTable[9] = {"MINUS", -5};               // negative scores keep their sign
  HiScoreTable[5] = {std::string(255, 'Q'), 7};  // the longest name a length byte holds
  EXPECT_EQ(Save(), "");

  const Bytes bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 10u);
  EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2]}), (Bytes{0, 1, 0}));
  // Bytes 3 to 8 are the options text: length 5, then HELLO with each byte complemented.
  EXPECT_EQ((Bytes(bytes.begin() + 3, bytes.begin() + 9)),
            (Bytes{5, 'H' ^ 0xFF, 'E' ^ 0xFF, 'L' ^ 0xFF, 'L' ^ 0xFF, 'O' ^ 0xFF}));

  const TOptions saved = Options;
  const auto table = HiScoreTable;
  // Memory is cleared before loading, so every value compared afterwards must have come from the
  // file.
  Options = TOptions{};
  ResetHiScores();
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(Options.Windowed, saved.Windowed);
  EXPECT_EQ(Options.MusicOn, saved.MusicOn);
  EXPECT_EQ(Options.SoundOn, saved.SoundOn);
  EXPECT_EQ(Options.AddText, saved.AddText);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(HiScoreTable[i].Name, table[i].Name) << i;
    EXPECT_EQ(HiScoreTable[i].Score, table[i].Score) << i;
  }
  EXPECT_EQ(ReadBytes(file), bytes) << "loading never writes an existing file";
}

TEST_F(SettingsFile, DamagedFilesGiveWhatIsThereAndDefaultsForTheRestAndStayUntouched) {
  // A whole file with a few values that differ from the defaults.
  Bytes whole = {0, 0, 1};
  PutText(whole, "TXT");
  for (int i = 0; i < 10; ++i) {
    PutText(whole, "P" + std::to_string(i));
    PutScore(whole, 5000 - i);
  }
  // 3 switch bytes plus 4 bytes of "TXT" put the first entry at offset 7. Each entry is a length
  // byte, two name characters and four score bytes.
  const size_t entry0 = 3 + 4;  // first name's length byte
  const size_t entrySize = 3 + 4;
  struct Case {
    const char* what;
    Bytes bytes;
    bool complains;
    std::function<void()> check;
  };
  auto cut = [&](size_t n) { return Bytes(whole.begin(), whole.begin() + ptrdiff_t(n)); };
  Bytes switches = whole;
  // Switch bytes 2 and 255 read as off, so only exactly 1 turns a switch on. Such a file is not a
  // complaint.
  switches[0] = 2;
  switches[1] = 255;
  switches[2] = 1;
  Bytes longer = whole;
  // 50 extra bytes after the last score are ignored without a complaint.
  for (int i = 0; i < 50; ++i) longer.push_back(uint8_t(i));

  const Case cases[] = {
      {"empty",
       {},
       true,
       [] {
         EXPECT_TRUE(Options.Windowed);
         EXPECT_TRUE(Options.MusicOn);
         EXPECT_EQ(HiScoreTable[0].Name, "Anonymous");
       }},
      {"cut inside the options text", cut(5), true,
       [] {
         EXPECT_FALSE(Options.Windowed);
         EXPECT_FALSE(Options.MusicOn);
         EXPECT_TRUE(Options.SoundOn);
         EXPECT_EQ(Options.AddText, "");
         EXPECT_EQ(HiScoreTable[0].Name, "Anonymous");
         EXPECT_EQ(HiScoreTable[0].Score, 1000);
       }},
      {"cut inside the third name", cut(entry0 + 2 * entrySize + 2), true,
       [] {
         EXPECT_EQ(Options.AddText, "TXT");
         EXPECT_EQ(HiScoreTable[1].Name, "P1");
         EXPECT_EQ(HiScoreTable[1].Score, 4999);
         EXPECT_EQ(HiScoreTable[2].Name, "Anonymous");
         EXPECT_EQ(HiScoreTable[2].Score, 800);
         EXPECT_EQ(HiScoreTable[9].Score, 100);
       }},
      {"cut inside the fourth score", cut(entry0 + 3 * entrySize + 3 + 2), true,
       [] {
         EXPECT_EQ(HiScoreTable[2].Score, 4998);
         EXPECT_EQ(HiScoreTable[3].Name, "P3") << "the name is whole, so it is read";
         EXPECT_EQ(HiScoreTable[3].Score, 700);
         EXPECT_EQ(HiScoreTable[4].Name, "Anonymous");
       }},
      {"cut before the last score's last byte", cut(whole.size() - 1), true,
       [] {
         EXPECT_EQ(HiScoreTable[8].Score, 4992);
         EXPECT_EQ(HiScoreTable[9].Name, "P9");
         EXPECT_EQ(HiScoreTable[9].Score, 100);
       }},
      {"switch bytes 2 and 255", switches, false,
       [] {
         EXPECT_FALSE(Options.Windowed);
         EXPECT_FALSE(Options.MusicOn);
         EXPECT_TRUE(Options.SoundOn);
         EXPECT_EQ(HiScoreTable[9].Score, 4991);
       }},
      {"longer than its fields", longer, false,
       [] {
         EXPECT_EQ(Options.AddText, "TXT");
         EXPECT_EQ(HiScoreTable[9].Name, "P9");
         EXPECT_EQ(HiScoreTable[9].Score, 4991);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, c.bytes);
    // Memory is set to values that differ from both the file and the defaults. Every check then
    // shows where a value came from: "OLD" and "MEMORY" must never survive a load.
    Options = {.Windowed = true, .SoundOn = false, .MusicOn = true, .AddText = "OLD"};
    HiScoreTable[0] = {"MEMORY", 1};
    const std::string err = Load();
    // A damaged file gives exactly one stderr line, naming the file. A file that is merely odd
    // gives none.
    if (c.complains) {
      EXPECT_EQ(Lines(err), 1) << err;
      EXPECT_NE(err.find(file), std::string::npos) << "the line names the file: " << err;
    } else {
      EXPECT_EQ(err, "");
    }
    c.check();
    // Even an empty file is left as it is rather than treated as a first start.
    EXPECT_EQ(ReadBytes(file), c.bytes) << "the file is not rewritten by loading";
  }
}

TEST_F(SettingsFile, AFileThatCannotBeOpenedGivesTheDefaultsAndOneLine) {
  // A directory at the settings path cannot be read as the file. Loading gives the defaults and
  // one line, and leaves the directory alone.
  std::filesystem::create_directory(file);  // a folder where the file should be
  Options.Windowed = false;
  const std::string err = Load();
  EXPECT_EQ(Lines(err), 1) << err;
  EXPECT_NE(err.find(file), std::string::npos);
  EXPECT_TRUE(Options.Windowed);
  EXPECT_EQ(HiScoreTable[0].Score, 1000);
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SettingsFile, ASaveOverALongerFileKeepsItsTail) {
  Options.AddText = std::string(200, 'A');
  Save();
  const Bytes old = ReadBytes(file);
  // The 200-character text makes the file 144 + 200 = 344 bytes.
  ASSERT_EQ(old.size(), 144u + 200u);

  Options.AddText = "B";
  HiScoreTable[3] = {"NEW", 777};
  EXPECT_EQ(Save(), "");
  const Bytes now = ReadBytes(file);
  ASSERT_EQ(now.size(), old.size());
  // The second save needs only 145 bytes and does not shorten the file, so bytes from offset 145
  // on stay as the first save wrote them. Loading reads only its fields, so the tail is harmless.
  EXPECT_TRUE(std::equal(now.begin() + 145, now.end(), old.begin() + 145));

  Options = TOptions{};
  ResetHiScores();
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(Options.AddText, "B");
  EXPECT_EQ(HiScoreTable[3].Name, "NEW");
  EXPECT_EQ(HiScoreTable[3].Score, 777);
}

TEST_F(SettingsFile, AnUnwritableFolderKeepsPlayingWithTheTableInMemory) {
  // A folder that is a file: no program, not even root's, can create anything in it.
  WriteBytes(folder / "notafolder", {1, 2, 3});
  // Creating Config.cfg inside a regular file fails whoever runs the test. Loading therefore tries
  // its first-start save, which fails and says so once.
  SettingsFileName = folder / "notafolder/Config.cfg";
  std::string err = Load();
  EXPECT_EQ(Lines(err), 1) << "the failed first save says so, and reading adds nothing: " << err;
  EXPECT_NE(err.find("Config.cfg"), std::string::npos);
  EXPECT_EQ(HiScoreTable[0].Score, 1000);

  HiScoreTable[9] = {"KEPT", 50};
  Options.MusicOn = false;
  // Each failed save prints exactly one line and leaves the table and options in memory unchanged.
  // The file standing in for the folder is never altered.
  for (int save = 0; save < 2; ++save) {
    err = Save();
    EXPECT_EQ(Lines(err), 1) << "one line per failed save: " << err;
  }
  EXPECT_EQ(HiScoreTable[9].Name, "KEPT");
  EXPECT_FALSE(Options.MusicOn);
  EXPECT_EQ(ReadBytes(folder / "notafolder"), (Bytes{1, 2, 3}));
}

// Runs body in a child process and returns its wait status.
int InChild(const std::function<void()>& body) {
  // The child runs the body and leaves with _exit, so gtest's and the program's exit handlers do
  // not run a second time in the child. The wait status goes back to the caller for WIFSIGNALED or
  // WIFEXITED.
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(SettingsFile, ACrashOrAFullDiskWhileSavingLeavesTheOldFileWholeAndLoadable) {
  HiScoreTable[0] = {"OLD", 4242};
  Save();
  const Bytes old = ReadBytes(file);

  // The new file may grow to 100 bytes only; the new values need more.
  auto saveBigger = [] {
    // With RLIMIT_FSIZE at 100 bytes, a file of 144 + 100 bytes cannot be written. Going past the
    // limit raises SIGXFSZ, which by default kills the process.
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    HiScoreTable[0] = {"NEW", 1};
    Options.AddText = std::string(100, 'X');
    SaveSettings();
  };
  // A crash: the process is killed in the middle of writing the new file.
  const int crashed = InChild(saveBigger);
  ASSERT_TRUE(WIFSIGNALED(crashed));
  EXPECT_EQ(WTERMSIG(crashed), SIGXFSZ);
  // The old file is byte for byte intact after the kill, so the save must write somewhere else
  // before it replaces the settings file.
  EXPECT_EQ(ReadBytes(file), old);

  // A full disk: the write is refused, the save says so (on a pipe: the file size limit
  // holds for a captured stderr too) and removes its new file.
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const int refused = InChild([&] {
    // With SIGXFSZ ignored, the oversized write fails instead of killing the child. The save then
    // reports it and cleans up.
    std::signal(SIGXFSZ, SIG_IGN);
    dup2(err[1], 2);
    saveBigger();
  });
  // The parent closes its copy of the write end, and the child has already ended, so read returns
  // whatever was written instead of blocking. One byte is kept back so text stays null-terminated.
  close(err[1]);
  char text[1024] = {};
  const ssize_t got = read(err[0], text, sizeof text - 1);
  close(err[0]);
  ASSERT_TRUE(WIFEXITED(refused));
  ASSERT_GT(got, 0);
  EXPECT_EQ(Lines(text), 1) << text;
  EXPECT_NE(std::string(text).find(file), std::string::npos) << text;
  EXPECT_EQ(ReadBytes(file), old);
  int leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    leftovers += entry.path().filename().string().starts_with("Config.cfg.new.");
  EXPECT_EQ(leftovers, 1) << "only the killed save leaves its unfinished new file behind";

  ResetHiScores();
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(HiScoreTable[0].Name, "OLD");
  EXPECT_EQ(HiScoreTable[0].Score, 4242);

  // The next save is made whole and leaves only the settings file (a leftover of the
  // crashed save aside).
  HiScoreTable[1] = {"LATER", 999};
  EXPECT_EQ(Save(), "");
  ResetHiScores();
  Load();
  EXPECT_EQ(HiScoreTable[1].Name, "LATER");
}

// A child holds an exclusive flock on the settings file for 400 ms. The save must wait for it, so
// it has to take a lock that conflicts with flock. 300 ms leaves a margin below the 400.
TEST_F(SettingsFile, ASaveWaitsForAnotherProgramsLock) {
  Save();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open(file.c_str(), O_RDONLY);
    flock(fd, LOCK_EX);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    usleep(400 * 1000);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  HiScoreTable[0].Name = "AFTER";
  EXPECT_EQ(Save(), "");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(300)) << "the save waited for the lock";
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  ResetHiScores();
  Load();
  EXPECT_EQ(HiScoreTable[0].Name, "AFTER");
}

TEST_F(SettingsFile, TheOptionsFieldIsSavedAndARemovedFileIsRecreatedFromMemory) {
  // With the widgets present, the save takes the options text from OptionButtons->Edit, and
  // loading writes it back into the field.
  CreateWidgets();
  Load();
  OptionButtons->Edit->Text = "TYPED";
  HiScoreTable[0] = {"BEST", 5555};
  // The file is removed after loading. The save recreates it from memory, keeping the table in
  // memory rather than falling back to defaults.
  std::filesystem::remove(file);
  EXPECT_EQ(Save(), "");
  Options = TOptions{};
  ResetHiScores();
  Load();
  EXPECT_EQ(Options.AddText, "TYPED");
  EXPECT_EQ(HiScoreTable[0].Name, "BEST") << "the table in memory is never replaced by defaults";
  EXPECT_EQ(OptionButtons->Edit->Text, "TYPED") << "applying the settings fills the field";
  EXPECT_EQ(OptionButtons->Edit->TextLength, 5);
}

TEST_F(SettingsFile, ApplyingSetsTheOptionRows) {
  // Toggles 0 to 2 follow the file's order of Windowed, Music and Sound. The bytes 0, 1, 0 give
  // off, on, off, and SoundOn follows the byte.
  CreateWidgets();
  Bytes bytes = {0, 1, 0};
  PutText(bytes, "AB");
  WriteBytes(file, bytes);
  Load();
  EXPECT_FALSE(OptionButtons->Toggles[0]->Checked);
  EXPECT_TRUE(OptionButtons->Toggles[1]->Checked);
  EXPECT_FALSE(OptionButtons->Toggles[2]->Checked);
  EXPECT_FALSE(Options.SoundOn);
  EXPECT_EQ(OptionButtons->Edit->Text, "AB");
}

TEST_F(SettingsFile, ANewResultGoesBelowEqualScoresAndIsSaved) {
  CreateWidgets();
  Load();
  struct Case {
    int32_t score;
    const char* name;
    int place;  // where it lands
  } cases[] = {
      {800, "THIRD", 3},  // equal to the third entry: below it
      {5000, "TOP", 0},
      {101, "LAST", 9},  // one point above the old tenth
  };
  for (const Case& c : cases) {
    // InsertHiScore takes the name from NameEdit. The cases run one after another on the same
    // table.
    NameEdit->Text = c.name;
    // The new entry replaces the tenth and moves up only past strictly lower scores. Starting from
    // 1000 ... 100, 800 stops below the existing 800 at place 3, and 5000 rises to place 0. By
    // then the tenth is 300, so 101 replaces it at place 9.
    InsertHiScore(c.score);
    EXPECT_EQ(HiScoreTable[size_t(c.place)].Name, c.name);
    EXPECT_EQ(HiScoreTable[size_t(c.place)].Score, c.score);
    for (size_t i = 1; i < 10; ++i) EXPECT_GE(HiScoreTable[i - 1].Score, HiScoreTable[i].Score);
  }
  const auto table = HiScoreTable;
  ResetHiScores();
  Load();
  // Inserting also saves, so a reload gives the same names.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(HiScoreTable[i].Name, table[i].Name) << i;
}

// Equal scores are never swapped: older entries with the same score keep their order among
// themselves, and the new entry, put in place of the tenth, ends below every one of them.
TEST_F(SettingsFile, EqualScoresKeepTheirOrderAndTheNewEntryGoesBelowThem) {
  CreateWidgets();
  Load();
  const int32_t scores[10] = {900, 800, 800, 800, 500, 500, 300, 200, 100, 100};
  struct Row {
    int32_t score;
    const char* order;  // names from the best entry down; N is the new one
  } rows[] = {
      {800, "ABCDNEFGHI"},  // below the three 800s
      {500, "ABCDEFNGHI"}, {901, "NABCDEFGHI"},
      {101, "ABCDEFGHNI"}, {100, "ABCDEFGHIN"},  // equal to the tenth: stays last
  };
  for (const Row& r : rows) {
    // The table is rebuilt before each row because InsertHiScore changes it and drops the old
    // tenth.
    for (size_t i = 0; i < 10; ++i) HiScoreTable[i] = {std::string(1, char('A' + i)), scores[i]};
    NameEdit->Text = "N";
    InsertHiScore(r.score);
    std::string order;
    for (const THiScores& e : HiScoreTable) order += e.Name;
    EXPECT_EQ(order, r.order) << "a new " << r.score;
  }
}

TEST_F(SettingsFile, TheTableIsDrawnBestRowInOrangeTheOthersInDarkBlue) {
  platform::Surface surface(800, 600);
  HiScoreTable[1].Name = "";
  DrawHiScores(&surface);
  // Counts pixels in the rectangle [x0, x1) by [y0, y1) that exactly match the color once
  // converted to the surface's pixel format.
  auto count = [&](int x0, int y0, int x1, int y1, COLORREF c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += surface.Pixel(x, y) == ColorToPixel(c);
    return n;
  };
  // Row i starts at y = 224 + 26 * i and is 24 pixels tall, so row 9 starts at 458.
  EXPECT_GT(count(60, 224, 600, 248, kOrange), 50) << "row 0";
  EXPECT_EQ(count(60, 250, 600, 274, kOrange), 0) << "row 1";
  EXPECT_GT(count(60, 250, 120, 274, kDarkBlue), 5) << "row 1's place";
  // Row 1's name is empty, so only its place number at the left is drawn. The name and score area
  // from x 126 to 420 stays free of dark blue.
  EXPECT_EQ(count(126, 250, 420, 274, kDarkBlue), 0) << "an empty name draws nothing";
  EXPECT_GT(count(60, 224 + 26 * 9, 600, 224 + 26 * 9 + 24, kDarkBlue), 20) << "row 9";
}

}  // namespace
