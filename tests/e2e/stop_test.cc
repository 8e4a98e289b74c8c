// Whole runs stopped from outside, as a dropped session (SIGHUP), a schedule's time limit
// (SIGTERM) and Ctrl-C (SIGINT) stop them, and runs whose console has gone: what the run leaves
// behind and the status it ends with. Each signal is sent while the run is held still at a moment
// seen in its files, so it surely comes in the middle of the work.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/board_fixture.h"
#include "support/needed_tool.h"
#include "support/stopped_process.h"

namespace qx::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct StopSignal {
  const char* name;
  int number;
};
// The usual three, and those that would otherwise end the run where it stands: Ctrl-\, a
// supervisor's alarm or user signal, a processor-time limit.
constexpr StopSignal kStopSignals[] = {{"TERM", 15}, {"HUP", 1},  {"INT", 2},   {"QUIT", 3},
                                       {"ALRM", 14}, {"USR1", 10}, {"USR2", 12}, {"XCPU", 24}};

class StoppedRuns : public BoardFixture {
 protected:
  StoppedRuns() { layOutStandardBoard(); }

  /// Runs the program in a thread of its own and sends it `signal` once `isAtWork` says the run
  /// is where the signal should find it, holding it still meanwhile; gives the run's result.
  WholeRun runSignalled(const StopSignal& signal, const std::function<bool()>& isAtWork) {
    pidFile = root_.file(std::string("pid-") + signal.name);
    WholeRun result;
    std::jthread runner([&] { result = run(); });
    const int pid = pidFrom(pidFile);
    bool atWork = false;
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         pid > 0 && !atWork && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(200us))
      atWork = isAtWork();
    if (atWork) {
      StoppedProcess held(pid);
      EXPECT_TRUE(held.stopped()) << "the run was over before it was held";
      std::system(("kill -" + std::string(signal.name) + " " + std::to_string(pid)).c_str());
      EXPECT_TRUE(held.waitForPendingSignal(signal.number));
    }
    EXPECT_TRUE(atWork) << "the run was never seen at work";
    runner.join();
    pidFile.clear();
    return result;
  }
};

// The lists and the request list are written through buffers, over last night's. A stopped run
// writes out what it has and closes them, each ending with a whole line, as the same run would
// have had them at that point, with nothing of last night's behind; it ends with 128 + the signal
// and says nothing more, and no .DIR file changes.
TEST_F(StoppedRuns, ASignalLeavesEveryOutputWholeAndEndsWithItsStatus) {
  config.line(10) = "C";
  writeDir("Files/Util/Util.Dir", entriesWithoutFiles(60000));
  const std::string dirBefore = board::readText(bbs("Files/Util/Util.Dir"));
  const std::vector<std::string> outputs = {"FILES.lst", "NEWFILES.lst", "okfile.lst"};

  WholeRun whole = run();
  ASSERT_EQ(whole.exitCode, 0) << whole.standardError;
  std::vector<std::string> complete;
  for (const std::string& name : outputs) complete.push_back(board::readText(work(name)));

  for (const StopSignal& signal : kStopSignals) {
    SCOPED_TRACE(signal.name);
    // Last night's outputs, longer than tonight's; the first buffer of the list has reached the
    // disk once the list no longer starts with them: the area pass is under way.
    for (size_t i = 0; i < outputs.size(); ++i)
      board::writeFile(work(outputs[i]), std::string(complete[i].size() + 100000, 'x'));
    WholeRun result = runSignalled(signal, [&] {
      std::ifstream in(work("FILES.lst"), std::ios::binary);
      return in.get() != 'x';
    });
    EXPECT_EQ(result.exitCode, 128 + signal.number);
    EXPECT_EQ(result.standardError, "");
    for (size_t i = 0; i < outputs.size(); ++i) {
      std::string written = board::readText(work(outputs[i]));
      EXPECT_FALSE(written.empty()) << outputs[i];
      EXPECT_TRUE(written.ends_with("\r\n")) << outputs[i];
      EXPECT_LT(written.size(), complete[i].size()) << outputs[i];
      EXPECT_EQ(written, complete[i].substr(0, written.size())) << outputs[i];
    }
    EXPECT_EQ(board::readText(bbs("Files/Util/Util.Dir")), dirBefore);
  }
}

/// The session and the terminal of a process, from /proc/PID/stat: "session tty_nr", or "" when
/// the process is gone.
std::string sessionAndTerminal(const std::string& pid) {
  // Read as a stream: a file of /proc has no length to seek to.
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(stat.substr(close + 2));
  std::string state, parent, group, session, terminal;
  fields >> state >> parent >> group >> session >> terminal;
  return session + " " + terminal;
}

// The archiver runs in a session of its own, with no controlling terminal. A run stopped while
// it works stops it and waits for it: when the run has ended, the archiver is gone too, and the
// next night's run cannot overlap it.
TEST_F(StoppedRuns, AStoppedRunStopsItsArchiverAndWaitsForIt) {
  config.line(15) = "ZIP";
  board::writeFile(work("pkzip"),
                   "#!/bin/sh\necho $$ >child.new && mv child.new child.pid\nexec sleep 600\n");
  fs::permissions(work("pkzip"), fs::perms::owner_all);
  for (const StopSignal& signal : kStopSignals) {
    SCOPED_TRACE(signal.name);
    fs::remove(work("child.pid"));
    std::string child;
    std::string session;
    WholeRun result = runSignalled(signal, [&] {
      if (!fs::exists(work("child.pid"))) return false;
      child = board::readText(work("child.pid"));
      child.pop_back();
      session = sessionAndTerminal(child);
      return true;
    });
    EXPECT_EQ(session, child + " 0");
    EXPECT_EQ(result.exitCode, 128 + signal.number);
    EXPECT_EQ(result.standardError, "");
    EXPECT_FALSE(fs::exists("/proc/" + child)) << "the archiver outlived the run";
    EXPECT_TRUE(board::readText(work("FILES.lst")).ends_with(std::string(79, '*') + "\r\n"));
  }
}

// A console whose reader has gone (`quendrix 2>&1 | head -c5`, the reader closed before the run
// begins, so every message meets a broken pipe): the messages are dropped, and the run goes on to
// its end, the archive made and moved.
TEST_F(StoppedRuns, AConsoleWithoutAReaderNeverEndsTheRun) {
  QX_NEEDS_PROGRAM("zip");
  config.line(15) = "ZIP";
  config.line(19) = "Y";  // the comment file is missing: an alarm, a message on the console
  const std::string pipe = shellQuote(root_.file("console"));
  WholeRun result = runScript("mkfifo " + pipe + " && exec 3<>" + pipe + " 4>" + pipe +
                              " 3<&- && exec " + programCommand() + " </dev/null >&4 2>&4");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(board::readText(work("FILES.lst")).ends_with(std::string(79, '*') + "\r\n"));
  EXPECT_EQ(entriesNamed(root_.path() / "bbs" / "Files" / "Lists", "FILES.zip").size(), 1u);
  EXPECT_TRUE(entriesNamed(root_.path() / "work", "FILES.zip").empty());
}

}  // namespace
}  // namespace qx::testing
