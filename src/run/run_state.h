// The body of state that one run owns from start to end: the options, the system record, the
// totals, the open list files and the directories found along the way. The run sequence holds
// it; every step it calls gets what it needs from here.
#ifndef QUENDRIX_RUN_RUN_STATE_H_
#define QUENDRIX_RUN_RUN_STATE_H_

#include <memory>
#include <string>

#include "host/system_record.h"
#include "list/list_options.h"
#include "maint/list_entry_refresh.h"
#include "platform/files.h"
#include "platform/run_lock.h"
#include "run/run_options.h"
#include "run/run_totals.h"
#include "web/web_output.h"

namespace qx {

class Console;

struct RunState {
  explicit RunState(Console& runConsole) : console(runConsole) {}

  Console& console;
  /// Held from before the first file is made to the end: the working directory's and the board's.
  RunLock locks;
  RunOptions options;
  SystemRecord system;
  RunTotals totals;

  TextReader configFile;
  TextReader headerFile;
  TextReader footerFile;
  TextWriter completeList;
  TextWriter newList;      ///< open only when makeNewList is 'Y'
  TextWriter requestList;  ///< okfile.lst; open only for request formats 'C', 'F', 'B'

  int runHour = 0;
  int runMinute = 0;
  std::string currentAreaDir;  ///< filePath of the area record read last
  ListArea listArea;
  std::unique_ptr<WebOutput> web;  ///< with /W only

  /// The complete list, the new-files list when one is made, and the web output when it is on.
  ListFiles lists() {
    return ListFiles{completeList, isYes(options.makeNewList) ? &newList : nullptr, web.get()};
  }
};

/// The options the list writers take, from the run's.
inline ListOptions listOptionsOf(const RunOptions& options) {
  ListOptions list;
  list.detailColumns = options.detailColumns;
  list.listOffline = isYes(options.listOffline);
  list.listNonValidated = isYes(options.listNonValidated);
  list.confirmSizes = isYes(options.confirmSizes);
  list.updateDir = isYes(options.updateDir);
  list.newDays = options.newDays;
  return list;
}

}  // namespace qx

#endif  // QUENDRIX_RUN_RUN_STATE_H_
